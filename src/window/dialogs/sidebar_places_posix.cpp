#include <QDir>

#include "sidebar_places.h"

QStringList MediaRootsOfThisUser() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = QDir::home().dirName();
    }
    return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
}

QList<QUrl> DrivesOfThisMachine() {
    return {};  // one tree of folders; media come mounted into it
}
