#include <QAccessible>
#include <QWidget>

#include "window_name_event.h"

// From Qt 6.8 on, Qt's own name event reaches AT-SPI as it should and Orca speaks it; but Orca handles a window's
// name events like its other property changes: one still queued is dropped for a later one, and a name equal to
// the last one it handled is not said. So a join shorter than Orca's queue ended in silence when the last join
// had ended with the same "Fertig!". An announcement is spoken each time, in order, and is never dropped for a
// later one; Orca then says each state once, and nothing else tells the name.
void TellWindowNameChanged(QWidget* window, const QString& name) {
    QAccessibleAnnouncementEvent announcement(window, name);
    QAccessible::updateAccessibility(&announcement);
}
