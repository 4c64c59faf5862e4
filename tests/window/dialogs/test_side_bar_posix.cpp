// The side bar on POSIX systems: the XDG folders and the mounted media that exist.

#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QUrl>

#include "shown_form.h"
#include "sidebar_places.h"
#include "temp_dir.h"
#include "verkettieren_form.h"
#include "window_suite.h"

using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// The side bar where media are mounted into folders.
class PosixSideBarTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void sideBarShowsTheFoldersAndMediaThatExist();
};

void PosixSideBarTest::sideBarShowsTheFoldersAndMediaThatExist() {
    TempDir home, media;
    // Only these three folders are made, so the exact list checked below also proves that a user
    // folder which does not exist gets no place.
    for (const char* folder : {"Desktop", "Music", "Videos"}) {
        QDir(QString::fromStdString(home.Path(""))).mkdir(QString::fromLatin1(folder));
    }
    QDir(QString::fromStdString(media.Path(""))).mkdir(QStringLiteral("USB-STICK"));
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // cleanPath drops a trailing slash, so that root + "/Desktop" has a single separator and its
    // URL can compare equal.
    const QString root = QDir::cleanPath(QString::fromStdString(home.Path("")));
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());  // no user-dirs.dirs: the default names apply

    // The second root does not exist and must add no place; the first adds its subfolder
    // USB-STICK, not itself.
    const QList<QUrl> places =
        SidebarPlaces({QDir::cleanPath(QString::fromStdString(media.Path(""))), QStringLiteral("/gibt/es/nicht")});
    // The environment belongs to the whole process and a failing QCOMPARE leaves the function at
    // once, so both variables are put back before the first check.
    qputenv("HOME", oldHome);
    // A null value means the variable was unset before, which is not the same as set but empty.
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);

    const QString usb = QDir::cleanPath(QString::fromStdString(media.Path("USB-STICK")));
    QCOMPARE(places, QList<QUrl>({QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(root),
                                  QUrl::fromLocalFile(root + "/Desktop"), QUrl::fromLocalFile(root + "/Music"),
                                  QUrl::fromLocalFile(root + "/Videos"), QUrl::fromLocalFile(usb)}));
    // The form is built with the old HOME back in place, so its side bar is checked against that
    // home folder, not the temporary one.
    auto form = ShownForm();
    QVERIFY(form->OpenDialog1->sidebarUrls().contains(QUrl::fromLocalFile(QDir::homePath())));
}

QTEST_MAIN(PosixSideBarTest)
#include "test_side_bar_posix.moc"
