// The open dialog, Qt's own, driven as a user drives it: typed names, the view's selection, reopening.

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>

#include "confirmed_box.h"
#include "dialog_driving.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "verkettieren_form.h"
#include "window_suite.h"
#include "window_watch.h"

using kettwerk::testing::AcceptButton;
using kettwerk::testing::ChooseInTheView;
using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::DialogOpens;
using kettwerk::testing::FileView;
using kettwerk::testing::ListsEntries;
using kettwerk::testing::NameEdit;
using kettwerk::testing::Native;
using kettwerk::testing::Rows;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// The sources chosen in the open dialog.
class OpenDialogTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void typedNamesInTheRealOpenDialog();
    void openDialogReopensOnItsLastFirstChoice();
    void selectionInTheViewIsTakenWhole_data();
    void selectionInTheViewIsTakenWhole();
    void openWithNothingChosenAddsNothing();
};

// The real dialog, typed into as a user would: an existing and a missing name, in that order.
void OpenDialogTest::typedNamesInTheRealOpenDialog() {
    TempDir dir;
    dir.Write("b.002", "B");
    dir.Write("a.001", "A");
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    bool checked = false;
    // Set up before the click below, because that click returns only once the dialog has closed;
    // the lambda runs inside it. Results go into `checked` and are verified afterwards, since a
    // failing QVERIFY in here would leave the lambda alone and not the test.
    const DialogOpens typesNames([&](QFileDialog* dialog) {
        auto* combo = dialog->findChild<QWidget*>(QStringLiteral("fileTypeCombo"));
        checked = combo && !combo->isVisible() && dialog->testOption(QFileDialog::DontUseNativeDialog) &&
                  dialog->fileMode() == QFileDialog::ExistingFiles;
        // Quotes around each name are how Qt's name field takes several files at once. The order
        // b, missing, a is not alphabetical, so a sorted result or a dropped missing name would
        // show in the rows.
        QTest::keyClicks(NameEdit(dialog), QStringLiteral("\"b.002\" \"fehlt.003\" \"a.001\""));
        QTRY_VERIFY(AcceptButton(dialog)->isEnabled());
        QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
    });
    form->Button1->click();
    QVERIFY(typesNames.Fired());

    QVERIFY(checked);
    const QString b = QString::fromStdString(dir.Path("b.002")),
                  missing = QString::fromStdString(dir.Path("fehlt.003"));
    QCOMPARE(Rows(*form), QStringList({b, missing, QString::fromStdString(dir.Path("a.001"))}));
    // The proposed target is the first row's path without its extension: b.002 gives b.
    QCOMPARE(form->LabeledEdit1->text(), QString::fromStdString(dir.Path("b")));
    QCOMPARE(form->ListBox1->toolTip(), b);

    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    form->Button3->click();
    QCOMPARE(seen.text, QStringLiteral("Datei nicht gefunden."));
    // Rows count from zero, so 1 is fehlt.003, the second name typed: the join points at the
    // source it could not find.
    QCOMPARE(form->ListBox1->currentRow(), 1);
}

// Opens the dialog three times on one form: the first types a name, the second accepts what the
// dialog proposes, the third cancels. A repeated file is a second row, not a duplicate to drop,
// and cancelling leaves both rows.
void OpenDialogTest::openDialogReopensOnItsLastFirstChoice() {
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
        // The field holds a bare name, so it is joined to the dialog's folder and given native
        // separators before it can equal the full path in `a`. This is read before the click,
        // while the proposal is still untouched.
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

// The name field only renders the selection: cut at its length limit, and ambiguous for names that hold quotes
// or begin or end with a space. What the user selected must arrive whole and in the view's order.
void OpenDialogTest::selectionInTheViewIsTakenWhole_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("withFolder");  // a folder chosen together with files is a source like them
    // Each name has 10 characters, 13 with quotes and a space, so ten thousand need about 130,000,
    // far more than the 32,767 a QLineEdit takes by default.
    QTest::newRow("ten thousand files") << 10'000 << false;
    QTest::newRow("files and a folder") << 2 << true;
}

void OpenDialogTest::selectionInTheViewIsTakenWhole() {
    QFETCH(int, files);
    QFETCH(bool, withFolder);
    TempDir dir;
    QStringList expected;
    for (int i = 0; i < files; ++i) {
        // Starting at 10'000 gives every number five digits, teil.10000 to teil.19999, so order by
        // name equals order by number. Counting from 0 would put teil.10 before teil.2.
        const std::string name = "teil." + std::to_string(10'000 + i);
        dir.Write(name, "");
        expected << QString::fromStdString(dir.Path(name));
    }
    if (withFolder) {
        QVERIFY(QDir(QString::fromStdString(dir.Path(""))).mkdir(QStringLiteral("ordner")));
        expected << Native(QDir::cleanPath(QString::fromStdString(dir.Path("ordner"))));
    }
    // The count includes the folder: 3 for two files and ordner. The empty third value names no
    // single file, so everything is selected.
    ChooseInTheView({&dir, static_cast<int>(expected.size()), {}, expected});
}

void OpenDialogTest::openWithNothingChosenAddsNothing() {
    TempDir dir;
    dir.Write("a.001", "A");
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    bool stillOpen = false;
    const DialogOpens opensWithNothingChosen([&](QFileDialog* dialog) {
        ListsEntries(dialog, 1);
        FileView(dialog)->clearSelection();
        NameEdit(dialog)->clear();
        // Qt disables the button while the field is empty, and click() on a disabled button does
        // nothing. Enabling it by force makes the click reach the dialog, which must then stay
        // open.
        AcceptButton(dialog)->setEnabled(true);
        AcceptButton(dialog)->click();
        QTest::qWait(50);
        stillOpen = dialog->isVisible();
        // The dialog is still open here, so it has to be closed for the click on Button1 to
        // return.
        dialog->reject();
    });
    form->Button1->click();
    QVERIFY(opensWithNothingChosen.Fired());
    QVERIFY(stillOpen);
    QCOMPARE(form->ListBox1->count(), 0);
}

QTEST_MAIN(OpenDialogTest)
#include "test_open_dialog.moc"
