// The places the dialogs' side bar offers.

#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QUrl>

#include "shown_form.h"
#include "sidebar_places.h"
#include "verkettieren_form.h"
#include "window_suite.h"

using kettwerk::testing::ShownForm;

// The side bar on every system.
class SideBarTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void sideBarBeginsWithTheComputerAndTheHomeFolder();
};

// The places every user has, the same in both dialogs; the user's folders, the media and the drives are checked
// in each system's suite.
void SideBarTest::sideBarBeginsWithTheComputerAndTheHomeFolder() {
    const QList<QUrl> places = SidebarPlaces({});
    QVERIFY(places.size() >= 2);
    QCOMPARE(places.value(0), QUrl(QStringLiteral("file:")));
    QCOMPARE(places.value(1), QUrl::fromLocalFile(QDir::homePath()));
    auto form = ShownForm();
    QCOMPARE(form->OpenDialog1->sidebarUrls(), form->SaveDialog1->sidebarUrls());
    QVERIFY(form->OpenDialog1->sidebarUrls().contains(QUrl::fromLocalFile(QDir::homePath())));
}

QTEST_MAIN(SideBarTest)
#include "test_side_bar.moc"
