/*
 * The event carries no name, so the window must already have the new one.
 */
#include <QAccessible>
#include <QWidget>

#include "window_name_event.h"

void TellWindowNameChanged(QWidget* window, const QString&) {
    QAccessibleEvent changed(window, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}
