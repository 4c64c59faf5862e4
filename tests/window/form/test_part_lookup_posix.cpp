// One part added alone on a slow folder (a share far away: every look-up of a name takes its time): the window
// goes on while the parts are looked up, and what comes meanwhile (a drop, a later start's files) is listed after
// the run, in the order it came. The slow folder is a FUSE file system whose look-ups wait.

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "dialog_driving.h"
#include "drag_and_drop.h"
#include "odd_mount.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "window_suite.h"

using kettwerk::testing::DragAndDrop;
using kettwerk::testing::FileUrls;
using kettwerk::testing::OddMount;
using kettwerk::testing::Rows;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

class PartLookupTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void slowFolderLeavesTheWindowGoingAndKeepsTheOrder();
};

void PartLookupTest::slowFolderLeavesTheWindowGoingAndKeepsTheOrder() {
    TempDir dir;
    const std::string backing = dir.Path("inhalt");
    std::ofstream(backing) << "teil";
    const std::string slow = "=" + backing + ":4:400";
    const OddMount share({"film.avi.001" + slow, "film.avi.002" + slow, "film.avi.003" + slow});
    if (!share.Mounted()) {
        QSKIP(share.WhyNot().c_str());
    }
    const QString first = QString::fromStdString(share.Path("film.avi.001"));
    const QString dropped = QString::fromStdU16String(dir.Write("b.001", "b"));
    const QString handed = QString::fromStdU16String(dir.Write("c.001", "c"));
    auto form = ShownForm();
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(20);

    QVERIFY(DragAndDrop(form.get(), FileUrls({first})));
    QCOMPARE(form->ListBox1->count(), 0);  // the drop was answered before the run was known
    QVERIFY(DragAndDrop(form.get(), FileUrls({dropped})));
    QVERIFY(form->TakeHandedOver(QUrl::fromLocalFile(handed).toEncoded() + "\r\n"));
    const int ticksBefore = ticks;
    QTRY_COMPARE_WITH_TIMEOUT(form->ListBox1->count(), 5, 20000);

    QVERIFY2(ticks - ticksBefore > 10, "the window's events did not go on during the look-up");
    QCOMPARE(Rows(*form), QStringList({first, QString::fromStdString(share.Path("film.avi.002")),
                                       QString::fromStdString(share.Path("film.avi.003")), dropped, handed}));
    QCOMPARE(form->LabeledEdit1->text(), QString::fromStdString(dir.Path("c")));
}

QTEST_MAIN(PartLookupTest)
#include "test_part_lookup_posix.moc"
