// The source list: what each button, drop and key does to the rows, the target and the hints.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

#include "confirmed_box.h"
#include "dialog_driving.h"
#include "drag_and_drop.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "verkettieren_form.h"
#include "window_suite.h"

using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::DragAndDrop;
using kettwerk::testing::FileUrls;
using kettwerk::testing::Native;
using kettwerk::testing::Rows;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// What the list holds after each way of adding, removing and moving rows.
class SourceListTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void rowsTargetAndHintsAfterEachAction_data();
    void rowsTargetAndHintsAfterEachAction();
    void samePathTwiceIsJoinedTwice();
    void keysEditTheMarkedRow();
    void keysLeaveARowWithoutMarkAlone();
    void oneAddedPartBringsTheRestOfItsRun();
    void partsBeyondAGapAreTold();
};

using FormAction = std::function<void(TVerkettierenForm&)>;
Q_DECLARE_METATYPE(FormAction)

// Every action, from the same starting point: one row, a target, both hints set. What it should change changes,
// the rest stays.
void SourceListTest::rowsTargetAndHintsAfterEachAction_data() {
    QTest::addColumn<FormAction>("act");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("listHint");
    QTest::addColumn<QString>("editHint");
    QTest::newRow("open dialog, several files") << FormAction([](TVerkettierenForm& f) {
        f.OpenDialog1->PresetNextAnswer(QStringList{"/d/film.avi.001", "/d/film.avi.002"});
        f.Button1->click();
    }) << QStringList{"/alt", "/d/film.avi.001", "/d/film.avi.002"}
                                                << "/d/film.avi"
                                                << "/d/film.avi.001"
                                                << "/d/film.avi";
    QTest::newRow("drop of three names") << FormAction([](TVerkettierenForm& f) {
        DragAndDrop(&f, FileUrls({"/d/a.tar.gz", "/d/b.001", "/e/Ordner.x"}));
    }) << QStringList{"/alt", "/d/a.tar.gz", "/d/b.001", "/e/Ordner.x"}
                                         << "/e/Ordner"
                                         << "Listenhinweis"
                                         << "/e/Ordner";
    QTest::newRow("clear") << FormAction([](TVerkettierenForm& f) { f.Button4->click(); }) << QStringList{} << "ziel"
                           << "Listenhinweis"
                           << "Zielhinweis";
    QTest::newRow("clear twice") << FormAction([](TVerkettierenForm& f) {
        f.Button4->click();
        f.Button4->click();
    }) << QStringList{} << "ziel"
                                 << "Listenhinweis"
                                 << "Zielhinweis";
    QTest::newRow("save dialog") << FormAction([](TVerkettierenForm& f) {
        f.SaveDialog1->PresetNextAnswer(QStringLiteral("/e/neu.bin"));
        f.Button2->click();
    }) << QStringList{"/alt"} << "/e/neu.bin"
                                 << "Listenhinweis"
                                 << "Zielhinweis";
    QTest::newRow("open dialog cancelled") << FormAction([](TVerkettierenForm& f) {
        f.OpenDialog1->PresetNextAnswer(std::nullopt);
        f.Button1->click();
    }) << QStringList{"/alt"} << "ziel"
                                           << "Listenhinweis"
                                           << "Zielhinweis";
    QTest::newRow("save dialog cancelled") << FormAction([](TVerkettierenForm& f) {
        f.SaveDialog1->PresetNextAnswer(std::nullopt);
        f.Button2->click();
    }) << QStringList{"/alt"} << "ziel"
                                           << "Listenhinweis"
                                           << "Zielhinweis";
    QTest::newRow("typing") << FormAction([](TVerkettierenForm& f) {
        f.LabeledEdit1->setFocus();
        QTest::keyClicks(f.LabeledEdit1, "x");
    }) << QStringList{"/alt"}
                            << "zielx"
                            << "Listenhinweis"
                            << "Zielhinweis";
}

void SourceListTest::rowsTargetAndHintsAfterEachAction() {
    QFETCH(FormAction, act);
    QFETCH(QStringList, rows);
    QFETCH(QString, target);
    QFETCH(QString, listHint);
    QFETCH(QString, editHint);
    auto form = ShownForm();
    form->ListBox1->addItem(Native(QStringLiteral("/alt")));
    form->LabeledEdit1->setText(QStringLiteral("ziel"));
    form->ListBox1->setToolTip(QStringLiteral("Listenhinweis"));
    form->LabeledEdit1->setToolTip(QStringLiteral("Zielhinweis"));
    act(*form);
    QCOMPARE(Rows(*form), Native(rows));
    QCOMPARE(form->LabeledEdit1->text(), Native(target));
    QCOMPARE(form->ListBox1->toolTip(), Native(listHint));
    QCOMPARE(form->LabeledEdit1->toolTip(), Native(editHint));
}

void SourceListTest::samePathTwiceIsJoinedTwice() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("teil.001", "ab"));
    auto form = ShownForm();
    form->OpenDialog1->PresetNextAnswer(QStringList{a});
    form->Button1->click();
    DragAndDrop(form->ListBox1->viewport(), FileUrls({a}));
    QCOMPARE(Rows(*form), QStringList({a, a}));
    form->Button3->click();
    QCOMPARE(dir.Read("teil"), std::string("abab"));
}

// Entf removes the marked row and marks the next; Strg+Up and Strg+Down move it, and it stays marked; nothing else
// changes: not the target, not the hints, not the rows beside.
void SourceListTest::keysEditTheMarkedRow() {
    auto form = ShownForm();
    form->ListBox1->addItems({"a", "b", "c", "d"});
    form->LabeledEdit1->setText(QStringLiteral("ziel"));
    form->ListBox1->setToolTip(QStringLiteral("Listenhinweis"));
    form->ListBox1->setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList rows;
        int marked;
    };
    form->ListBox1->setCurrentRow(0);
    const QList<Step> steps = {
        {Qt::Key_Down, Qt::ControlModifier, {"b", "a", "c", "d"}, 1},
        {Qt::Key_Down, Qt::ControlModifier, {"b", "c", "a", "d"}, 2},
        {Qt::Key_Up, Qt::ControlModifier, {"b", "a", "c", "d"}, 1},
        {Qt::Key_Delete, Qt::NoModifier, {"b", "c", "d"}, 1},
        {Qt::Key_End, Qt::NoModifier, {"b", "c", "d"}, 2},
        {Qt::Key_Down, Qt::ControlModifier, {"b", "c", "d"}, 2},  // the last stays last
        {Qt::Key_Delete, Qt::NoModifier, {"b", "c"}, 1},          // the last gone, the one before it is marked
        {Qt::Key_Home, Qt::NoModifier, {"b", "c"}, 0},
        {Qt::Key_Up, Qt::ControlModifier, {"b", "c"}, 0},
        {Qt::Key_Delete, Qt::NoModifier, {"c"}, 0},
        {Qt::Key_Delete, Qt::NoModifier, {}, -1},
        {Qt::Key_Delete, Qt::NoModifier, {}, -1},
    };
    for (const Step& step : steps) {
        QTest::keyClick(form->ListBox1, step.key, step.modifiers);
        QCOMPARE(Rows(*form), step.rows);
        QCOMPARE(form->ListBox1->currentRow(), step.marked);
        if (step.marked >= 0) {
            QVERIFY(form->ListBox1->item(step.marked)->isSelected());
        }
    }
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("ziel"));
    QCOMPARE(form->ListBox1->toolTip(), QStringLiteral("Listenhinweis"));
}

// A Ctrl+click on the marked row takes its mark off; the row keeps only the focus frame, and the keys that edit the
// marked row have none to edit.
void SourceListTest::keysLeaveARowWithoutMarkAlone() {
    auto form = ShownForm();
    form->ListBox1->addItems({"a", "b", "c"});
    QWidget* rows = form->ListBox1->viewport();
    const QPoint second = form->ListBox1->visualItemRect(form->ListBox1->item(1)).center();
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, second);
    QVERIFY(form->ListBox1->item(1)->isSelected());
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, second);
    QCOMPARE(form->ListBox1->currentRow(), 1);
    QVERIFY(!form->ListBox1->item(1)->isSelected());
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Delete, Qt::NoModifier},
                                         {Qt::Key_Down, Qt::ControlModifier},
                                         {Qt::Key_Up, Qt::ControlModifier}}) {
        QTest::keyClick(form->ListBox1, key, modifiers);
        QCOMPARE(Rows(*form), QStringList({"a", "b", "c"}));
    }
}

// One part added alone, dropped or chosen, brings the parts numbered after it, in number order, and the target is
// proposed as for the part itself; names added together are taken as they are.
void SourceListTest::oneAddedPartBringsTheRestOfItsRun() {
    TempDir dir;
    QStringList run;
    for (const char* name : {"film.avi.008", "film.avi.009", "film.avi.010"}) {
        run << QString::fromStdU16String(dir.Write(name, "x"));
    }
    const QString target = QString::fromStdString(dir.Path("film.avi"));

    auto form = ShownForm();
    DragAndDrop(form->ListBox1->viewport(), FileUrls({run[0]}));
    QCOMPARE(Rows(*form), run);
    QCOMPARE(form->LabeledEdit1->text(), target);

    form->Button4->click();
    DragAndDrop(form->ListBox1->viewport(), FileUrls({run[1], run[0]}));
    QCOMPARE(Rows(*form), (QStringList{run[1], run[0]}));

    form->Button4->click();
    form->OpenDialog1->PresetNextAnswer(QStringList{run[1]});
    form->Button1->click();
    QCOMPARE(Rows(*form), run.mid(1));
    QCOMPARE(form->LabeledEdit1->text(), target);
}

// A gap ends the run as ever, and the box says which part is missing and which lie beyond it, once the drop was
// answered: a "Fertig!" after it is not taken for the whole file.
void SourceListTest::partsBeyondAGapAreTold() {
    TempDir dir;
    QStringList parts;
    for (const char* name : {"film.avi.001", "film.avi.002", "film.avi.004", "film.avi.005"}) {
        parts << QString::fromStdU16String(dir.Write(name, "x"));
    }
    auto form = ShownForm();
    ConfirmNextBox box;
    DragAndDrop(form->ListBox1->viewport(), FileUrls({parts[0]}));
    QVERIFY(!box.seen.shown);
    QTRY_VERIFY_WITH_TIMEOUT(box.seen.shown, 5000);
    QCOMPARE(box.seen.text, QStringLiteral("Teil film.avi.003 fehlt; film.avi.004 bis film.avi.005 nicht übernommen."));
    QCOMPARE(Rows(*form), parts.mid(0, 2));
}

QTEST_MAIN(SourceListTest)
#include "test_source_list.moc"
