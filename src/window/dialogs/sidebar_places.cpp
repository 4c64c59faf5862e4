/*
 * Builds the side bar's places in a fixed order: the computer, home, the standard folders that
 * exist, the drives, then what lies under each media root, by name.
 */
#include "sidebar_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

QList<QUrl> SidebarPlaces(const QStringList& mediaRoots) {
    const QString home = QDir::homePath();
    QList<QUrl> places = {QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(home)};
    for (const auto location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
          QStandardPaths::MusicLocation, QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation}) {
        // Compared cleaned, so that "/home/a/" counts as "/home/a" and home is not listed twice.
        const QString folder = QStandardPaths::writableLocation(location);
        // An unset XDG folder falls back to the home folder, which is there already.
        if (!folder.isEmpty() && QDir::cleanPath(folder) != QDir::cleanPath(home) && QFileInfo(folder).isDir()) {
            places << QUrl::fromLocalFile(folder);
        }
    }
    places << DrivesOfThisMachine();
    for (const QString& root : mediaRoots) {
        // A root that does not exist lists nothing and adds no place.
        for (const QFileInfo& medium : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            places << QUrl::fromLocalFile(medium.absoluteFilePath());
        }
    }
    // Removes neighbouring repeats and keeps the order: A, A, B becomes A, B, while A, B, A stays.
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}
