#include <QAccessible>
#include <QWidget>

#include "window_name_event.h"

void TellWindowNameChanged(QWidget* window, const QString& name) {
    QAccessibleEvent changed(window, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Windows' screen readers speak a window's announcements (UI Automation notifications) wherever the focus is,
    // and not every one of them speaks a change of the window's name.
    QAccessibleAnnouncementEvent announcement(window, name);
    QAccessible::updateAccessibility(&announcement);
#else
    (void)name;
#endif
}
