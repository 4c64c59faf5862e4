/*
 * Builds the startup notification message that ends a launch sequence.
 */
#include "come_forward.h"

QByteArray StartupCompleteMessage(const QByteArray& startupId) {
    if (!startupId.contains(' ') && !startupId.contains('"') && !startupId.contains('\\')) {
        return "remove: ID=" + startupId;
    }
    // Quotes and backslashes are escaped inside the quotes: a"b becomes "a\"b".
    QByteArray quoted = "\"";
    for (const char c : startupId) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return "remove: ID=" + quoted + '"';
}
