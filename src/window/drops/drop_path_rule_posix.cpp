#include "drop_path_rule.h"

// Another machine's file is no name here: there is no way to reach it by path.
std::optional<QByteArray> SystemPathOfFileUri(const QByteArray& otherHost, const QByteArray&, QByteArray path) {
    if (!otherHost.isEmpty()) {
        return std::nullopt;
    }
    return path;
}
