#pragma once

#include <QStringList>

// The files a dialog chose, in the order of `selectedInView` (what its view has selected, as the view shows it)
// when each of them is among those: a choice made in the view comes in the view's order, whatever order the
// dialog itself reports. A choice with a name that is not selected there, or a name twice (typed), stays in its
// own order.
QStringList InViewOrder(const QStringList& chosen, const QStringList& selectedInView);
