#include "drop_path_rule.h"

std::optional<QByteArray> SystemPathOfFileUri(const QByteArray& otherHost, const QByteArray& encodedLower,
                                              QByteArray path) {
    // "\\" separates folders here too: encoded inside a name, decoded it would name another file.
    if (encodedLower.contains("%5c")) {
        return std::nullopt;
    }
    // Another machine's share is a name of this one: \\host\share\...
    if (!otherHost.isEmpty()) {
        path.prepend("//" + QByteArray::fromPercentEncoding(otherHost));
    }
    // "file:///C:/x" names C:/x.
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':') {
        path.remove(0, 1);
    }
    return path;
}
