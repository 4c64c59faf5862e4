#pragma once

#include <QString>

class QWidget;

// Tells assistive technology that `window` is now named `name`. Qt's own event for it reaches AT-SPI (Linux's
// accessibility bus) with the window itself where the new name belongs, and a screen reader such as Orca, which
// speaks that datum, then says nothing, this time and at every later change: on Linux with Qt before 6.8 the event
// is sent as AT-SPI defines it, on Qt's own connection to the bus, when there is one; with Qt 6.8 and later an
// announcement of the name is made instead (window_name_event_announced.cpp tells why). On Windows Qt's event is
// sent, and with Qt 6.8 and later also an announcement of the name.
void TellWindowNameChanged(QWidget* window, const QString& name);
