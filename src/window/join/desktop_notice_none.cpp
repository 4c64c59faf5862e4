#include "desktop_notice.h"

// The taskbar button flashes until the window is activated: on Windows that is how a program tells it.
void DesktopNotice::Tell(const QString&) {}
