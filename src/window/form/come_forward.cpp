/*
 * Restores and raises a window, and builds startup messages; neither function keeps state.
 */
#include "come_forward.h"

#include <QWidget>

void ShowInFront(QWidget& window) {
    // Only when minimized, since showNormal would also undo a maximized state.
    if (window.isMinimized()) {
        window.showNormal();
    }
    window.raise();
    window.activateWindow();
}

QByteArray StartupCompleteMessage(const QByteArray& startupId) {
    if (!startupId.contains(' ') && !startupId.contains('"') && !startupId.contains('\\')) {
        return "remove: ID=" + startupId;
    }
    QByteArray quoted = "\"";
    for (const char c : startupId) {
        // A backslash goes before each of these, so a"b becomes "a\"b".
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return "remove: ID=" + quoted + '"';
}
