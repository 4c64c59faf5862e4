// The side bar on Windows: every drive.

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include "sidebar_places.h"
#include "window_suite.h"

// The side bar where media come as drives.
class Win32SideBarTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void everyDriveComesAfterTheKnownFolders();
};

// Every drive, after the known folders; nothing of a POSIX system's media folders.
void Win32SideBarTest::everyDriveComesAfterTheKnownFolders() {
    const QList<QUrl> places = SidebarPlaces(MediaRootsOfThisUser());
    QList<QUrl> drives;
    for (const QFileInfo& drive : QDir::drives()) {
        drives << QUrl::fromLocalFile(drive.absolutePath());
    }
    QVERIFY(!drives.isEmpty());
    QCOMPARE(places.mid(places.size() - drives.size()), drives);
    for (const QUrl& place : places) {
        QVERIFY2(!place.toLocalFile().contains(QStringLiteral("/media")), qPrintable(place.toString()));
    }
}

QTEST_MAIN(Win32SideBarTest)
#include "test_side_bar_win32.moc"
