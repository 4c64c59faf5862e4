// The side bar on Windows: every drive.

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include "no_window_left.h"
#include "sidebar_places.h"
#include "window_watch.h"

using kettwerk::testing::NoWindowLeftOpen;

// The side bar where media come as drives.
class Win32SideBarTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void everyDriveComesAfterTheKnownFolders();

private:
    kettwerk::testing::UnansweredWindows unanswered_;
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

void Win32SideBarTest::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

QTEST_MAIN(Win32SideBarTest)
#include "test_side_bar_win32.moc"
