// The save dialog, Qt's own, driven as a user drives it.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_driving.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "verkettieren_form.h"
#include "window_suite.h"
#include "window_watch.h"

using kettwerk::testing::AcceptButton;
using kettwerk::testing::DialogOpens;
using kettwerk::testing::NameEdit;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// The target named in the save dialog.
class SaveDialogTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void realSaveDialogTakesTheNameAsItIs();
    void emptyTargetOpensTheSaveDialogEmpty();
};

// Goes through the dialog twice on one form: first confirming the target already in the field,
// then typing a new one. The second result lies in the same folder although only a bare name is
// typed, so the folder comes from the target set before.
void SaveDialogTest::realSaveDialogTakesTheNameAsItIs() {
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
        NameEdit(dialog)->clear();
        // The name has no dot, so the exact comparison below would fail if the dialog added an
        // extension.
        QTest::keyClicks(NameEdit(dialog), QStringLiteral("ohne_endung"));
        AcceptButton(dialog)->click();
    });
    form->Button2->click();
    QVERIFY(typesANewName.Fired());
    QCOMPARE(form->LabeledEdit1->text(), QString::fromStdString(dir.Path("ohne_endung")));
    // A question about overwriting would be a modal box; none may be left after either round.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void SaveDialogTest::emptyTargetOpensTheSaveDialogEmpty() {
    auto form = ShownForm();
    // Starts with a text the dialog would not show, so an empty result proves that the field was
    // read and was empty.
    QString shownName = QStringLiteral("unset");
    const DialogOpens readsTheNameAndCancels([&](QFileDialog* dialog) {
        shownName = NameEdit(dialog)->text();
        dialog->reject();
    });
    form->Button2->click();
    QVERIFY(readsTheNameAndCancels.Fired());
    QCOMPARE(shownName, QString());
    // Cancelling must not write a folder or a name into the empty target.
    QCOMPARE(form->LabeledEdit1->text(), QString());
}

QTEST_MAIN(SaveDialogTest)
#include "test_save_dialog.moc"
