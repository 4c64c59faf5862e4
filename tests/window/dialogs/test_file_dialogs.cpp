// What both file dialogs share: the proposed name ready for typing, no completion left behind, the parts of Qt's
// dialog they reach for, and when they are made.

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_driving.h"
#include "kettwerk_application.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "verkettieren_form.h"
#include "window_suite.h"
#include "window_watch.h"

using kettwerk::testing::AcceptButton;
using kettwerk::testing::DialogOpens;
using kettwerk::testing::ListsEntries;
using kettwerk::testing::NameEdit;
using kettwerk::testing::Rows;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// Both file dialogs.
class FileDialogsTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void reopenedDialogsSelectTheirProposedName();
    void closedDialogLeavesNoCompletionOpen_data();
    void closedDialogLeavesNoCompletionOpen();
    void qtDialogStillHasTheChildrenFoundByName();
    void dialogsAreMadeWhenNeededOrOnceTheWindowIsIdle();
};

// Typing into a reopened dialog replaces the proposed name instead of appending to it; Enter takes it unchanged.
void FileDialogsTest::reopenedDialogsSelectTheirProposedName() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("a.001", "A"));
    dir.Write("b.002", "B");
    auto form = ShownForm();
    form->OpenDialog1->PresetNextAnswer(QStringList{a});
    form->Button1->click();

    QString selected, text;
    const DialogOpens typesOverTheProposal([&](QFileDialog* dialog) {
        ListsEntries(dialog, 2);
        QLineEdit* edit = NameEdit(dialog);
        QCoreApplication::processEvents();  // the selection follows the dialog's last rewrite of the field
        selected = edit->selectedText();
        text = edit->text();
        QTest::keyClicks(edit, QStringLiteral("b.002"));
        QTRY_VERIFY(AcceptButton(dialog)->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
    });
    form->Button1->click();
    QVERIFY(typesOverTheProposal.Fired());
    QCOMPARE(text, QStringLiteral("a.001"));
    QCOMPARE(selected, text);
    QCOMPARE(Rows(*form), QStringList({a, QString::fromStdString(dir.Path("b.002"))}));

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
void FileDialogsTest::closedDialogLeavesNoCompletionOpen_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open dialog") << false;
    QTest::newRow("save dialog") << true;
}

void FileDialogsTest::closedDialogLeavesNoCompletionOpen() {
    QFETCH(bool, save);
    TempDir dir;
    dir.Write("teil.001", "A");
    dir.Write("teil.002", "B");
    {
        auto form = ShownForm();
        QFileDialog* used = save ? static_cast<QFileDialog*>(form->SaveDialog1) : form->OpenDialog1;
        used->setDirectory(QString::fromStdString(dir.Path("")));
        QWidget* popup = nullptr;
        QLineEdit* edit = nullptr;
        bool popupShown = false;
        const DialogOpens completesATypedName([&](QFileDialog* dialog) {
            ListsEntries(dialog, 2);
            edit = NameEdit(dialog);
            edit->clear();
            QTest::keyClicks(edit, QString::fromStdString(dir.Path("teil.0")));
            popup = edit->completer()->popup();
            popupShown = QTest::qWaitFor([&] { return popup->isVisible(); }, 5'000);
            edit->setText(QString::fromStdString(dir.Path("teil.001")));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        (save ? form->Button2 : form->Button1)->click();
        QVERIFY(completesATypedName.Fired());
        QVERIFY(popupShown);
        QVERIFY(!popup->isVisible());
        // Qt completes again when the folder's listing changes later, as when the join makes the target there.
        edit->completer()->complete();
        QTRY_VERIFY(!popup->isVisible());
    }
}

// The dialogs find these children of Qt's dialog by name; without one, a dialog would quietly lose a feature.
void FileDialogsTest::qtDialogStillHasTheChildrenFoundByName() {
    auto form = ShownForm();
    for (QFileDialog* dialog :
         {static_cast<QFileDialog*>(form->OpenDialog1), static_cast<QFileDialog*>(form->SaveDialog1)}) {
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
        QVERIFY(dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")));
        QVERIFY(dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")));
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("fileTypeCombo")));
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("fileTypeLabel")));
    }
}

// Making Qt's dialog takes longer than the rest of the window: a window makes none at start, either one when it is
// first used, and both in idle moments after its first paint when asked to (as the program asks).
void FileDialogsTest::dialogsAreMadeWhenNeededOrOnceTheWindowIsIdle() {
    const auto dialogs = [](QWidget* form) { return form->findChildren<QFileDialog*>().size(); };
    {
        auto form = ShownForm();
        QTest::qWait(50);
        QCOMPARE(dialogs(form.get()), 0);
        form->SaveDialog1->PresetNextAnswer(std::nullopt);
        form->Button2->click();
        QCOMPARE(dialogs(form.get()), 1);
        QVERIFY(form->SaveDialog1.Made() && !form->OpenDialog1.Made());
    }
    {
        TVerkettierenForm form(RunGuarded);
        form.MakeDialogsWhenIdle();
        QTest::qWait(50);
        QCOMPARE(dialogs(&form), 0);  // not before the window is painted
        form.show();
        QTRY_COMPARE(dialogs(&form), 2);
    }
}

QTEST_MAIN(FileDialogsTest)
#include "test_file_dialogs.moc"
