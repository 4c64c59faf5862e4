#pragma once

#include <QByteArray>

class QWidget;

// Brings the window to the front for a later start that handed it files, with the launcher's tokens that start
// was given: Wayland lets a window come forward only with an activation token (XDG_ACTIVATION_TOKEN), and an X11
// launcher shows its busy feedback until the start it made is said to be complete (DESKTOP_STARTUP_ID). Either
// may be empty.
void ComeForward(QWidget& window, const QByteArray& activationToken, const QByteArray& startupId);

// What bringing forward is on every system: a minimized window shown again, raised and activated.
void ShowInFront(QWidget& window);

// The startup notification message that says the start of startupId is complete: "remove: ID=…", the value
// quoted where it holds a space, a quote or a backslash.
QByteArray StartupCompleteMessage(const QByteArray& startupId);
