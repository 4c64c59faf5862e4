#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// The places the dialogs' side bar offers: the computer, the home folder, the user's folders that exist (desktop,
// documents, downloads, music, pictures, videos: the XDG folders, on Windows the known folders), on Windows
// every drive, and the media mounted in each of mediaRoots (on POSIX systems /media/$USER and /run/media/$USER,
// where removable media are mounted).
QList<QUrl> SidebarPlaces(const QStringList& mediaRoots);

// The folders in which this system mounts the user's removable media, each medium a folder in it.
QStringList MediaRootsOfThisUser();

// The machine's drives, where the system has drives.
QList<QUrl> DrivesOfThisMachine();
