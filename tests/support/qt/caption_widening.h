#pragma once

#include <QRect>

class QWidget;

// Where a control with a caption stands in the offscreen platform's drawing, when it is laid out for `place`. The
// offscreen platform on Windows draws with FreeType's full hinting, which no Windows window uses and which widens
// small text: there a caption may widen its control to the right, all else stays (the real window's metrics are
// checked end to end under wine). Elsewhere the place is the place.
QRect PlaceWithCaptionWidening(const QWidget* control, QRect place);
