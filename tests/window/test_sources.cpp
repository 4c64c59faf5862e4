// Filling the list and naming the target: the open and save dialogs, drops from the file manager, clearing.

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "dialog_driving.h"
#include "drag_and_drop.h"
#include "dropped_files.h"
#include "error_box.h"
#include "file_dialogs.h"
#include "icon_search_paths.h"
#include "no_window_left.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "utf.h"
#include "window_watch.h"

using kettwerk::testing::AcceptButton;
using kettwerk::testing::ChooseInTheView;
using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::DialogOpens;
using kettwerk::testing::DragAndDrop;
using kettwerk::testing::FileUrls;
using kettwerk::testing::FileView;
using kettwerk::testing::ListsEntries;
using kettwerk::testing::NameEdit;
using kettwerk::testing::Native;
using kettwerk::testing::NoWindowLeftOpen;
using kettwerk::testing::Rows;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;
using kettwerk::testing::ViewChoice;

// Drives the main window as a user does and checks what each way of adding sources or naming the
// target leaves in the list, the edit line and the hints. Dialog answers come in two ways:
// PresetNextAnswer lays one down beforehand, while a DialogOpens object, made before the click,
// works on Qt's own dialog once it opens. The forms are local to the tests, so rows and targets do
// not carry over; unanswered_ is shared, and cleanup looks at it after each test. The last tests
// turn to the dialogs' parts, their side bar, the moment they are made, and the choice of icon
// search paths.
class SourcesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void eachActionChangesWhatItShouldAndNothingElse();
    void dropsAnywhereReachTheWindowAndInsertNoText();
    void dragsWithoutLocalFilesAreRefused();
    void dropTellsWhatItLeftOut();
    void samePathTwiceIsJoinedTwice();
    void oneAddedPartBringsTheRestOfItsRun();
    void keysEditTheMarkedRow();
    void typedNamesInTheRealOpenDialog();
    void openDialogReopensOnItsLastFirstChoice();
    void realSaveDialogTakesTheNameAsItIs();
    void emptyTargetOpensTheSaveDialogEmpty();
    void selectionInTheViewIsTakenWhole();
    void openWithNothingChosenAddsNothing();
    void reopenedDialogsSelectTheirProposedName();
    void closedDialogLeavesNoCompletionOpen();
    void qtDialogHasThePartsTheDialogsReachFor();
    void sideBarOffersTheComputerHomeAndDrives();
    void dialogsAreMadeWhenNeededOrOnceTheWindowIsIdle();
    void iconPathsWithoutUseAreLeftOut_data();
    void iconPathsWithoutUseAreLeftOut();

private:
    kettwerk::testing::UnansweredWindows unanswered_;
};

// Every action, from the same starting point: one row, a target, both hints set.
void SourcesTest::eachActionChangesWhatItShouldAndNothingElse() {
    // An action together with the whole state expected after it, including what must stay as it
    // was; the name serves only the failure message.
    struct Case {
        const char* name;
        std::function<void(TVerkettierenForm&)> act;
        QStringList rows;
        QString target;
        QString listHint;
        QString editHint;
    };
    const QList<Case> cases = {
        {"open dialog, several files",
         [](TVerkettierenForm& f) {
             // Both files follow the old row. The target is the first file's path without its
             // number, /d/film.avi, and the list's hint is that first file's full path.
             f.OpenDialog1->PresetNextAnswer(QStringList{"/d/film.avi.001", "/d/film.avi.002"});
             f.Button1->click();
         },
         {"/alt", "/d/film.avi.001", "/d/film.avi.002"},
         "/d/film.avi",
         "/d/film.avi.001",
         "/d/film.avi"},
        {"drop of three names",
         [](TVerkettierenForm& f) {
             // Of several dropped names the last gives the target: /e/Ordner.x becomes /e/Ordner.
             // The list's hint stays, unlike after the open dialog.
             DragAndDrop(&f, FileUrls({"/d/a.tar.gz", "/d/b.001", "/e/Ordner.x"}));
         },
         {"/alt", "/d/a.tar.gz", "/d/b.001", "/e/Ordner.x"},
         "/e/Ordner",
         "Listenhinweis",
         "/e/Ordner"},
        {"clear", [](TVerkettierenForm& f) { f.Button4->click(); }, {}, "ziel", "Listenhinweis", "Zielhinweis"},
        {"clear twice",
         [](TVerkettierenForm& f) {
             f.Button4->click();
             // The second click meets a list that is already empty and must change nothing more.
             f.Button4->click();
         },
         {},
         "ziel",
         "Listenhinweis",
         "Zielhinweis"},
        {"save dialog",
         [](TVerkettierenForm& f) {
             // An ending of the chosen name is kept; only the target changes, not the edit line's
             // hint.
             f.SaveDialog1->PresetNextAnswer(QStringLiteral("/e/neu.bin"));
             f.Button2->click();
         },
         {"/alt"},
         "/e/neu.bin",
         "Listenhinweis",
         "Zielhinweis"},
        {"open dialog cancelled",
         [](TVerkettierenForm& f) {
             // The empty optional means cancelled, so rows, target and hints must all equal the
             // starting point.
             f.OpenDialog1->PresetNextAnswer(std::nullopt);
             f.Button1->click();
         },
         {"/alt"},
         "ziel",
         "Listenhinweis",
         "Zielhinweis"},
        {"save dialog cancelled",
         [](TVerkettierenForm& f) {
             f.SaveDialog1->PresetNextAnswer(std::nullopt);
             f.Button2->click();
         },
         {"/alt"},
         "ziel",
         "Listenhinweis",
         "Zielhinweis"},
        {"typing",
         [](TVerkettierenForm& f) {
             f.LabeledEdit1->setFocus();
             QTest::keyClicks(f.LabeledEdit1, "x");
         },
         {"/alt"},
         "zielx",
         "Listenhinweis",
         "Zielhinweis"},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that no case sees rows or hints left by the one before it.
        auto form = ShownForm();
        form->ListBox1->addItem(Native(QStringLiteral("/alt")));
        form->LabeledEdit1->setText(QStringLiteral("ziel"));
        form->ListBox1->setToolTip(QStringLiteral("Listenhinweis"));
        form->LabeledEdit1->setToolTip(QStringLiteral("Zielhinweis"));
        c.act(*form);
        // The cases run in one loop of one test function, so the name passed along is what tells a
        // failure of one from a failure of another.
        QVERIFY2(Rows(*form) == Native(c.rows), c.name);
        QVERIFY2(form->LabeledEdit1->text() == Native(c.target), c.name);
        QVERIFY2(form->ListBox1->toolTip() == Native(c.listHint), c.name);
        QVERIFY2(form->LabeledEdit1->toolTip() == Native(c.editHint), c.name);
    }
}

// Drops a file on six places in turn. The edit line is the critical one, since a QLineEdit takes
// dropped text by itself; here each drop has to become a row instead, and the field may hold only
// the proposed target.
void SourcesTest::dropsAnywhereReachTheWindowAndInsertNoText() {
    auto form = ShownForm();
    QList<QWidget*> places = {
        form->LabeledEdit1, form->ListBox1->viewport(), form->EditLabel, form->StaticText1, form->Button3, form.get()};
    QStringList expected;
    int i = 0;
    for (QWidget* place : places) {
        // Padded to three digits with zeros: the first place gets teil.001, the last teil.006. The
        // different numbers show in the rows which drop went missing.
        const QString path = QStringLiteral("/quelle/teil.%1").arg(++i, 3, 10, QLatin1Char('0'));
        QVERIFY2(DragAndDrop(place, FileUrls({path})), qPrintable(place->metaObject()->className()));
        expected << Native(path);
        // All six parts propose the same target, /quelle/teil, so any text inserted by the field
        // itself would show here.
        QCOMPARE(form->LabeledEdit1->text(), Native(QStringLiteral("/quelle/teil")));
    }
    QCOMPARE(Rows(*form), expected);
}

// Tries plain text that merely looks like a path, then an address on the web. Both must be
// refused, and neither may leave a row or a target behind.
void SourcesTest::dragsWithoutLocalFilesAreRefused() {
    auto form = ShownForm();
    auto* text = new QMimeData;
    text->setText(QStringLiteral("/etc/passwd"));
    QVERIFY(!DragAndDrop(form->LabeledEdit1, text));
    auto* web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("https://example.org/film.avi.001"))});
    QVERIFY(!DragAndDrop(form.get(), web));
    QCOMPARE(form->ListBox1->count(), 0);
    QCOMPARE(form->LabeledEdit1->text(), QString());
}

// A drop that names files of no local name takes the others and says in one box, once the drop was answered,
// what it left out: here a name with an encoded slash, which decoded would be another file.
void SourcesTest::dropTellsWhatItLeftOut() {
    auto form = ShownForm();
    ConfirmNextBox box;
    auto* data = new QMimeData;
    // Set as raw data, with the line ends the format asks for, so that "%2F" reaches the window
    // still encoded. Decoded, it would read as the file c.002 in a folder b.
    data->setData(QStringLiteral("text/uri-list"), "file:///quelle/a.001\r\nfile:///quelle/b%2Fc.002\r\n");
    QVERIFY(DragAndDrop(form->ListBox1->viewport(), data));
    // No box may appear while the drop is still being handled, because it would keep the program
    // the drag came from waiting. It is therefore expected only in the polling that follows.
    QVERIFY(!box.seen.shown);
    QTRY_VERIFY_WITH_TIMEOUT(box.seen.shown, 5000);
    QCOMPARE(box.seen.title, QStringLiteral("Kettwerk"));
    // The address is shown as it was sent, still encoded, so the user can find it again; the full
    // stop comes from the box.
    QCOMPARE(box.seen.text, QStringLiteral("Keine lokale Datei, nicht übernommen - file:///quelle/b%2Fc.002."));
    QCOMPARE(Rows(*form), QStringList({Native(QStringLiteral("/quelle/a.001"))}));
    QCOMPARE(form->LabeledEdit1->text(), Native(QStringLiteral("/quelle/a")));
}

// The list is not a set: one path added by the dialog and once more by a drop gives two equal
// rows, and the join reads the file for each of them.
void SourcesTest::samePathTwiceIsJoinedTwice() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("teil.001", "ab"));
    auto form = ShownForm();
    form->OpenDialog1->PresetNextAnswer(QStringList{a});
    form->Button1->click();
    DragAndDrop(form->ListBox1->viewport(), FileUrls({a}));
    QCOMPARE(Rows(*form), QStringList({a, a}));
    form->Button3->click();
    // No target was typed, so the join writes to the one proposed: teil.001 without its number.
    // Its content is "ab" once for each row.
    QCOMPARE(dir.Read("teil"), std::string("abab"));
}

// Entf removes the marked row and marks the next; Strg+Up and Strg+Down move it, and it stays marked; nothing else
// changes: not the target, not the hints, not the rows beside.
void SourcesTest::keysEditTheMarkedRow() {
    auto form = ShownForm();
    form->ListBox1->addItems({"a", "b", "c", "d"});
    form->LabeledEdit1->setText(QStringLiteral("ziel"));
    form->ListBox1->setToolTip(QStringLiteral("Listenhinweis"));
    form->ListBox1->setFocus();
    // A key with the rows and the marked index it must leave behind; -1 stands for an empty list
    // without a current row.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList rows;
        int marked;
    };
    form->ListBox1->setCurrentRow(0);
    // Each step starts from the state the one before left, so their order matters. Keys without
    // effect are among them too: moving the last row down, moving the first row up, and deleting
    // from an empty list.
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
        // An empty list has no item to ask: item(-1) gives a null pointer.
        if (step.marked >= 0) {
            QVERIFY(form->ListBox1->item(step.marked)->isSelected());
        }
    }
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("ziel"));
    QCOMPARE(form->ListBox1->toolTip(), QStringLiteral("Listenhinweis"));
}

// The real dialog, typed into as a user would: an existing and a missing name, in that order.
// One part added alone, dropped or chosen, brings the parts numbered after it, in number order, and the target is
// proposed as for the part itself; names added together are taken as they are.
void SourcesTest::oneAddedPartBringsTheRestOfItsRun() {
    TempDir dir;
    QStringList run;
    // Written in number order, so run is also the order the rows must have. The step from 009 to
    // 010 needs a carry into the second digit.
    for (const char* name : {"film.avi.008", "film.avi.009", "film.avi.010"}) {
        run << QString::fromStdU16String(dir.Write(name, "x"));
    }
    const QString target = QString::fromStdString(dir.Path("film.avi"));

    auto form = ShownForm();
    // A single dropped part brings 009 and 010 along, and the target is film.avi, from the part
    // that was dropped.
    DragAndDrop(form->ListBox1->viewport(), FileUrls({run[0]}));
    QCOMPARE(Rows(*form), run);
    QCOMPARE(form->LabeledEdit1->text(), target);

    form->Button4->click();
    // With two names at once nothing is added or sorted: 009 stays ahead of 008, and 010 is left
    // out.
    DragAndDrop(form->ListBox1->viewport(), FileUrls({run[1], run[0]}));
    QCOMPARE(Rows(*form), (QStringList{run[1], run[0]}));

    form->Button4->click();
    // The run continues forward only: from 009 it takes 010 and leaves 008 alone, so two of the
    // three rows are expected.
    form->OpenDialog1->PresetNextAnswer(QStringList{run[1]});
    form->Button1->click();
    QCOMPARE(Rows(*form), run.mid(1));
    QCOMPARE(form->LabeledEdit1->text(), target);
}

// Types three names into Qt's own dialog, one of them of a missing file. They must arrive in the
// order typed, and the first one decides: b.002 gives the target "b" and the list's hint.
void SourcesTest::typedNamesInTheRealOpenDialog() {
    TempDir dir;
    dir.Write("b.002", "B");
    dir.Write("a.001", "A");
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    bool checked = false;
    const DialogOpens typesNames([&](QFileDialog* dialog) {
        auto* combo = dialog->findChild<QWidget*>(QStringLiteral("fileTypeCombo"));
        // Read while the dialog is open, since the children of a closed dialog are never visible
        // and the check on the hidden file type box would then prove nothing.
        checked = combo && !combo->isVisible() && dialog->testOption(QFileDialog::DontUseNativeDialog) &&
                  dialog->fileMode() == QFileDialog::ExistingFiles;
        // Quotes around each name let Qt's dialog take the one line as several files.
        QTest::keyClicks(NameEdit(dialog), QStringLiteral("\"b.002\" \"fehlt.003\" \"a.001\""));
        // The dialog enables the button as it takes in the typed text, and a click on a disabled
        // button would do nothing.
        QTRY_VERIFY(AcceptButton(dialog)->isEnabled());
        QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
    });
    form->Button1->click();
    QVERIFY(typesNames.Fired());

    QVERIFY(checked);
    const QString b = QString::fromStdString(dir.Path("b.002")),
                  missing = QString::fromStdString(dir.Path("fehlt.003"));
    QCOMPARE(Rows(*form), QStringList({b, missing, QString::fromStdString(dir.Path("a.001"))}));
    QCOMPARE(form->LabeledEdit1->text(), QString::fromStdString(dir.Path("b")));
    QCOMPARE(form->ListBox1->toolTip(), b);

    // The missing file was accepted as a source, so it is the join that reports it. The row at
    // fault is then marked: index 1, the second of the three.
    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    form->Button3->click();
    QCOMPARE(seen.text, QStringLiteral("Datei nicht gefunden."));
    QCOMPARE(form->ListBox1->currentRow(), 1);
}

// Three rounds on one form: a.001 is typed, then confirmed as the dialog proposes it, then the
// dialog is cancelled. The rows grow to one, then two, and stay at two.
void SourcesTest::openDialogReopensOnItsLastFirstChoice() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("a.001", "A"));
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    const DialogOpens typesAName([](QFileDialog* dialog) {
        QTest::keyClicks(NameEdit(dialog), QStringLiteral("a.001"));
        QTRY_VERIFY(AcceptButton(dialog)->isEnabled());
        AcceptButton(dialog)->click();
    });
    form->Button1->click();
    QVERIFY(typesAName.Fired());
    QString shown;
    const DialogOpens confirmsAtOnce([&](QFileDialog* dialog) {
        // The field holds just the name, so it is put together with the dialog's folder to compare
        // it with the full path.
        shown = QDir::toNativeSeparators(QDir(dialog->directory()).absoluteFilePath(NameEdit(dialog)->text()));
        QTRY_VERIFY(AcceptButton(dialog)->isEnabled());
        AcceptButton(dialog)->click();  // confirming at once appends that file again
    });
    form->Button1->click();
    QVERIFY(confirmsAtOnce.Fired());
    QCOMPARE(shown, a);
    QCOMPARE(Rows(*form), QStringList({a, a}));

    const DialogOpens cancels([](QFileDialog* dialog) { dialog->reject(); });
    form->Button1->click();
    QVERIFY(cancels.Fired());
    QCOMPARE(Rows(*form), QStringList({a, a}));
}

// First the proposed name of an existing file is confirmed, then a new name is typed. The target
// must be exactly the chosen path both times, and the file is not written here, only named.
void SourcesTest::realSaveDialogTakesTheNameAsItIs() {
    TempDir dir;
    dir.Write("vorhanden", "alt");
    auto form = ShownForm();
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("vorhanden")));
    QString shownName;
    const DialogOpens confirmsTheExistingFile([&](QFileDialog* dialog) {
        shownName = NameEdit(dialog)->text();
        AcceptButton(dialog)->click();  // an existing file: no question comes
    });
    form->Button2->click();
    QVERIFY(confirmsTheExistingFile.Fired());
    QCOMPARE(shownName, QStringLiteral("vorhanden"));
    QCOMPARE(form->LabeledEdit1->text(), QString::fromStdString(dir.Path("vorhanden")));

    const DialogOpens typesANewName([&](QFileDialog* dialog) {
        // Emptied first, so that the typed letters are all the field holds, whatever the dialog
        // proposed.
        NameEdit(dialog)->clear();
        QTest::keyClicks(NameEdit(dialog), QStringLiteral("ohne_endung"));
        AcceptButton(dialog)->click();
    });
    form->Button2->click();
    QVERIFY(typesANewName.Fired());
    QCOMPARE(form->LabeledEdit1->text(), QString::fromStdString(dir.Path("ohne_endung")));
    // Would find a question box still waiting, or a dialog that did not close.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void SourcesTest::emptyTargetOpensTheSaveDialogEmpty() {
    auto form = ShownForm();
    // Holds a text the dialog would not show, so an empty result below must really have been read
    // from the field.
    QString shownName = QStringLiteral("unset");
    const DialogOpens readsTheNameAndCancels([&](QFileDialog* dialog) {
        shownName = NameEdit(dialog)->text();
        dialog->reject();
    });
    form->Button2->click();
    QVERIFY(readsTheNameAndCancels.Fired());
    QCOMPARE(shownName, QString());
    QCOMPARE(form->LabeledEdit1->text(), QString());
}

// The name field only renders the selection: cut at its length limit, and ambiguous for names that hold quotes
// or begin or end with a space. What the user selected must arrive whole and in the view's order.
void SourcesTest::selectionInTheViewIsTakenWhole() {
    TempDir many;
    QStringList expected;
    for (int i = 0; i < 10'000; ++i) {
        // Counting from 10,000 gives every name five digits, teil.10000 to teil.19999, so that
        // order by name is also order by number.
        const std::string name = "teil." + std::to_string(10'000 + i);
        many.Write(name, "");
        expected << QString::fromStdString(many.Path(name));
    }
    TempDir mixed;  // a folder chosen together with files is a source like them
    mixed.Write("a.001", "");
    mixed.Write("b.002", "");
    QDir(QString::fromStdString(mixed.Path(""))).mkdir(QStringLiteral("ordner"));
    const QString mixedDir = QDir::cleanPath(QString::fromStdString(mixed.Path("")));
    // The first case is far too long for the field: 10,000 names of ten characters, each with
    // quotes and a space, come to about 130,000 characters, where a QLineEdit takes 32,767 by
    // default. The second mixes files with a folder. Both point to folders made above, which have
    // to live until the loop ends.
    const QList<ViewChoice> cases = {
        {&many, 10'000, {}, expected},
        {&mixed, 3, {}, Native({mixedDir + "/a.001", mixedDir + "/b.002", mixedDir + "/ordner"})},
    };
    for (const ViewChoice& c : cases) {
        ChooseInTheView(c);
    }
}

void SourcesTest::openWithNothingChosenAddsNothing() {
    TempDir dir;
    dir.Write("a.001", "A");
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    bool stillOpen = false;
    const DialogOpens opensWithNothingChosen([&](QFileDialog* dialog) {
        ListsEntries(dialog, 1);
        FileView(dialog)->clearSelection();
        NameEdit(dialog)->clear();
        // Qt disables the button when the field is empty. Enabling it by hand lets the click get
        // as far as the dialog's own handling of an empty choice.
        AcceptButton(dialog)->setEnabled(true);
        AcceptButton(dialog)->click();
        // Leaves time for a dialog that does close, so that its visibility is not read too early.
        QTest::qWait(50);
        stillOpen = dialog->isVisible();
        // The dialog is expected to be open still, so the test has to end it itself.
        dialog->reject();
    });
    form->Button1->click();
    QVERIFY(opensWithNothingChosen.Fired());
    QVERIFY(stillOpen);
    QCOMPARE(form->ListBox1->count(), 0);
}

// Typing into a reopened dialog replaces the proposed name instead of appending to it; Enter takes it unchanged.
void SourcesTest::reopenedDialogsSelectTheirProposedName() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("a.001", "A"));
    dir.Write("b.002", "B");
    auto form = ShownForm();
    // Gives the open dialog an earlier choice to propose, without opening it for that.
    form->OpenDialog1->PresetNextAnswer(QStringList{a});
    form->Button1->click();

    QString selected, text;
    const DialogOpens typesOverTheProposal([&](QFileDialog* dialog) {
        ListsEntries(dialog, 2);
        QLineEdit* edit = NameEdit(dialog);
        QCoreApplication::processEvents();  // the selection follows the dialog's last rewrite of the field
        // Read before any key is pressed, since typing replaces the selection.
        selected = edit->selectedText();
        text = edit->text();
        QTest::keyClicks(edit, QStringLiteral("b.002"));
        QTRY_VERIFY(AcceptButton(dialog)->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
    });
    form->Button1->click();
    QVERIFY(typesOverTheProposal.Fired());
    QCOMPARE(text, QStringLiteral("a.001"));
    // The selection has to cover the whole name, ending included.
    QCOMPARE(selected, text);
    // Had the proposal not been selected, the typed letters would have been added to it, and the
    // second row would not be b.002.
    QCOMPARE(Rows(*form), QStringList({a, QString::fromStdString(dir.Path("b.002"))}));

    // The save dialog proposes the name from the target, so the target is set to a path whose last
    // part is a.001.
    form->LabeledEdit1->setText(a);
    const DialogOpens readsTheSelection([&](QFileDialog* dialog) {
        ListsEntries(dialog, 2);  // the dialog rewrites the field while it lists the folder
        QCoreApplication::processEvents();
        selected = NameEdit(dialog)->selectedText();
        dialog->reject();
    });
    form->Button2->click();
    QVERIFY(readsTheSelection.Fired());
    QCOMPARE(selected, QStringLiteral("a.001"));
}

// A completion list left on the screen would take the next click or key meant for the main window.
void SourcesTest::closedDialogLeavesNoCompletionOpen() {
    TempDir dir;
    dir.Write("teil.001", "A");
    dir.Write("teil.002", "B");
    for (const bool save : {false, true}) {
        auto form = ShownForm();
        // The cast gives both arms of the conditional one type, a plain QFileDialog pointer, so
        // the rest of the loop serves either dialog.
        QFileDialog* used = save ? static_cast<QFileDialog*>(form->SaveDialog1) : form->OpenDialog1;
        used->setDirectory(QString::fromStdString(dir.Path("")));
        // Filled in by the callback and used after the dialog has closed, which relies on the form
        // keeping its dialogs until it is destroyed itself.
        QWidget* popup = nullptr;
        QLineEdit* edit = nullptr;
        bool popupShown = false;
        const DialogOpens completesATypedName([&](QFileDialog* dialog) {
            ListsEntries(dialog, 2);
            edit = NameEdit(dialog);
            edit->clear();
            // Typed key by key, because a QLineEdit opens its completion list for typing, not for
            // text set by the program. "teil.0" fits both files, so there is something to offer.
            QTest::keyClicks(edit, QString::fromStdString(dir.Path("teil.0")));
            popup = edit->completer()->popup();
            popupShown = QTest::qWaitFor([&] { return popup->isVisible(); }, 5'000);
            // Completes the name while the list may still be open, so that Return has to close the
            // dialog and the list together.
            edit->setText(QString::fromStdString(dir.Path("teil.001")));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        (save ? form->Button2 : form->Button1)->click();
        QVERIFY(completesATypedName.Fired());
        // If the list never came up, finding it hidden afterwards would prove nothing.
        QVERIFY2(popupShown, save ? "save dialog" : "open dialog");
        QVERIFY(!popup->isVisible());
        // Qt completes again when the folder's listing changes later, as when the join makes the target there.
        edit->completer()->complete();
        // Polled, because the list may come up briefly before it is closed again.
        QTRY_VERIFY2(!popup->isVisible(), save ? "save dialog, completed later" : "open dialog, completed later");
    }
}

// The dialogs find these children of Qt's dialog by name; without one, a dialog would quietly lose a feature.
void SourcesTest::qtDialogHasThePartsTheDialogsReachFor() {
    auto form = ShownForm();
    // Turning the members into QFileDialog pointers counts as their first use, so both dialogs
    // exist here although neither was opened.
    for (QFileDialog* dialog :
         {static_cast<QFileDialog*>(form->OpenDialog1), static_cast<QFileDialog*>(form->SaveDialog1)}) {
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
        QVERIFY(dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")));
        QVERIFY(dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")));
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("fileTypeCombo")));
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("fileTypeLabel")));
    }
}

// The places every user has; the user's own folders and the media are checked where they can be made up (POSIX).
void SourcesTest::sideBarOffersTheComputerHomeAndDrives() {
    // With no media folders given, only the places that do not depend on them can appear.
    const QList<QUrl> places = SidebarPlaces({});
    QVERIFY(places.size() >= 2);
    QCOMPARE(places.value(0), QUrl(QStringLiteral("file:")));
    QCOMPARE(places.value(1), QUrl::fromLocalFile(QDir::homePath()));
#if defined(Q_OS_WIN)
    // Every drive, after the known folders; nothing of a POSIX system's media folders.
    QList<QUrl> drives;
    for (const QFileInfo& drive : QDir::drives()) {
        drives << QUrl::fromLocalFile(drive.absolutePath());
    }
    QVERIFY(!drives.isEmpty());
    // Compares as many entries from the end as there are drives: with seven places and two drives,
    // mid(5) must be exactly those two, in the same order.
    QCOMPARE(places.mid(places.size() - drives.size()), drives);
    for (const QUrl& place : places) {
        QVERIFY2(!place.toLocalFile().contains(QStringLiteral("/media")), qPrintable(place.toString()));
    }
#endif
    auto form = ShownForm();
    // Both dialogs must offer the same places, in the same order.
    QCOMPARE(form->OpenDialog1->sidebarUrls(), form->SaveDialog1->sidebarUrls());
    QVERIFY(form->OpenDialog1->sidebarUrls().contains(QUrl::fromLocalFile(QDir::homePath())));
}

// Making Qt's dialog takes longer than the rest of the window: a window makes none at start, either one when it is
// first used, and both in idle moments after its first paint when asked to (as the program asks).
void SourcesTest::dialogsAreMadeWhenNeededOrOnceTheWindowIsIdle() {
    // Counts the dialogs that are children of the form, so one that has not been made yet does not
    // appear.
    const auto dialogs = [](QWidget* form) { return form->findChildren<QFileDialog*>().size(); };
    {
        auto form = ShownForm();
        // Lets events run for a moment, in which a dialog made unasked in idle time would show up.
        QTest::qWait(50);
        QCOMPARE(dialogs(form.get()), 0);
        // Even an answer laid down beforehand makes the dialog when it is used, but only that one:
        // the count goes to one, and the open dialog is still not made.
        form->SaveDialog1->PresetNextAnswer(std::nullopt);
        form->Button2->click();
        QCOMPARE(dialogs(form.get()), 1);
        QVERIFY(form->SaveDialog1.Made() && !form->OpenDialog1.Made());
    }
    {
        // Built by hand instead of by ShownForm, because the test has to look at the form before
        // it is shown.
        TVerkettierenForm form(RunGuarded);
        form.MakeDialogsWhenIdle();
        QTest::qWait(50);
        QCOMPARE(dialogs(&form), 0);  // not before the window is painted
        form.show();
        // The dialogs are made in idle moments after the first paint, so the count is polled until
        // it reaches two.
        QTRY_COMPARE(dialogs(&form), 2);
    }
}

// Themes in folders, each named by what it holds: "cached" (an icon cache newer than the copy), "apps" (only
// programs' icons), "actions" (an icon of another kind), "index" (an index.theme and nothing else).
void SourcesTest::iconPathsWithoutUseAreLeftOut_data() {
    QTest::addColumn<QStringList>("copies");  // one search path each: "theme:kind", several separated by "+"
    QTest::addColumn<QList<bool>>("worth");
    QTest::newRow("a cache") << QStringList{"hicolor:cached"} << QList<bool>{true};
    QTest::newRow("programs' icons without a cache") << QStringList{"hicolor:apps"} << QList<bool>{false};
    QTest::newRow("an index.theme only") << QStringList{"Adwaita:index"} << QList<bool>{false};
    QTest::newRow("an icon of another kind") << QStringList{"hicolor:actions"} << QList<bool>{true};
    // Only copies of Adwaita and hicolor can speak against a path; a path that holds neither of
    // them stays in the list.
    QTest::newRow("no copy of these themes") << QStringList{"Other:apps"} << QList<bool>{true};
    QTest::newRow("one useful copy keeps the path") << QStringList{"hicolor:apps+Adwaita:cached"} << QList<bool>{true};
    // Each path is judged alone. The fourth holds two copies, and as neither is of use the path
    // goes; the first and the third stay.
    QTest::newRow("each path by itself") << QStringList{"hicolor:cached", "hicolor:apps", "Adwaita:actions",
                                                        "Adwaita:index+hicolor:apps"}
                                         << QList<bool>{true, false, true, false};
}

void SourcesTest::iconPathsWithoutUseAreLeftOut() {
    QFETCH(QStringList, copies);
    QFETCH(QList<bool>, worth);
    TempDir dir;
    QStringList paths, expected;
    for (int i = 0; i < copies.size(); ++i) {
        // One folder for each entry, named icons0, icons1 and so on, so that the expected list can
        // be told apart by path.
        const QString path = QString::fromStdString(dir.Path("icons" + std::to_string(i)));
        for (const QString& copy : copies[i].split(u'+')) {
            // Splits an entry at the colon: "hicolor:cached" gives the theme folder hicolor inside
            // the path and the kind "cached".
            const QString theme = path + u'/' + copy.section(u':', 0, 0), kind = copy.section(u':', 1);
            QVERIFY(QDir().mkpath(theme));
            QFile(theme + QStringLiteral("/index.theme")).open(QIODevice::WriteOnly);
            // A "cached" copy gets a program's icon just as "apps" does, so the cache file is the
            // only difference between the two kinds.
            if (kind != QStringLiteral("index")) {
                const QString folder = theme + (kind == QStringLiteral("actions") ? "/16x16/actions" : "/48x48/apps");
                QVERIFY(QDir().mkpath(folder));
                // Opening for writing creates an empty file, and the temporary object closes it at
                // the end of the statement.
                QFile(folder + QStringLiteral("/some.png")).open(QIODevice::WriteOnly);
            }
            if (kind == QStringLiteral("cached")) {
                QFile cache(theme + QStringLiteral("/icon-theme.cache"));
                QVERIFY(cache.open(QIODevice::WriteOnly));
                // Dated a minute ahead, so that the cache counts as newer than the folders just
                // made even where file times are coarse.
                cache.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
            }
        }
        paths << path;
        if (worth[i]) {
            expected << path;
        }
    }
    // The order of the paths has to be kept: for true, false, true, false the result is icons0,
    // then icons2.
    QCOMPARE(IconSearchPathsWorthSearching(paths, {QStringLiteral("Adwaita"), QStringLiteral("hicolor")}), expected);
}

// Runs after each test function and each data row. Windows may take a moment to go, so their
// absence is polled, while the list of unanswered ones has to be empty at once.
void SourcesTest::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

QTEST_MAIN(SourcesTest)
#include "test_sources.moc"
