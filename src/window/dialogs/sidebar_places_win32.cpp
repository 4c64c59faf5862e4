#include <QDir>
#include <QFileInfo>

#include "sidebar_places.h"

QStringList MediaRootsOfThisUser() {
    return {};  // Windows gives each medium a drive of its own
}

QList<QUrl> DrivesOfThisMachine() {
    QList<QUrl> drives;
    for (const QFileInfo& drive : QDir::drives()) {
        drives << QUrl::fromLocalFile(drive.absolutePath());
    }
    return drives;
}
