// The open dialog with what only POSIX systems have: symbolic links in typed names, names with quotes and outer
// spaces.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "dialog_driving.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "verkettieren_form.h"
#include "window_suite.h"
#include "window_watch.h"

using kettwerk::testing::AcceptButton;
using kettwerk::testing::ChooseInTheView;
using kettwerk::testing::DialogOpens;
using kettwerk::testing::NameEdit;
using kettwerk::testing::Rows;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// Names only POSIX systems give.
class PosixOpenDialogTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void typedParentStepsAreLeftToTheSystem();
    void oddNamesAreTakenWholeFromTheView_data();
    void oddNamesAreTakenWholeFromTheView();
};

// ".." after a symbolic link is the link target's parent for the system, not the folder that holds the link:
// the name keeps it, so the list and the join mean the same file.
void PosixOpenDialogTest::typedParentStepsAreLeftToTheSystem() {
    TempDir dir;
    QDir(QString::fromStdString(dir.Path(""))).mkpath(QStringLiteral("echt/unter"));
    dir.Write("echt/x.001", "gemeint");
    dir.Write("x.001", "daneben");
    QVERIFY(QFile::link(QString::fromStdString(dir.Path("echt/unter")), QString::fromStdString(dir.Path("link"))));
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    const DialogOpens typesAName([](QFileDialog* dialog) {
        QTest::keyClicks(NameEdit(dialog), QStringLiteral("\"link/../x.001\""));
        QTRY_VERIFY(AcceptButton(dialog)->isEnabled());
        QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
    });
    form->Button1->click();
    QVERIFY(typesAName.Fired());
    const QString typed = QDir::cleanPath(QString::fromStdString(dir.Path(""))) + QStringLiteral("/link/../x.001");
    QCOMPARE(Rows(*form), QStringList({typed}));
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    form->Button3->click();
    QCOMPARE(dir.Read("ziel"), std::string("gemeint"));
}

// Names that the dialog's name field cannot render without ambiguity: a quote, outer spaces.
void PosixOpenDialogTest::oddNamesAreTakenWholeFromTheView_data() {
    QTest::addColumn<QString>("only");  // the one file clicked; all selected when empty
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("all three") << QString() << QStringList{"ab\"cd.001", " vorn.002", "hinten.003 "};
    QTest::newRow("a space in front") << " vorn.002" << QStringList{" vorn.002"};
    QTest::newRow("a space behind") << "hinten.003 " << QStringList{"hinten.003 "};
}

void PosixOpenDialogTest::oddNamesAreTakenWholeFromTheView() {
    QFETCH(QString, only);
    QFETCH(QStringList, rows);
    TempDir odd;
    for (const char* name : {"ab\"cd.001", " vorn.002", "hinten.003 "}) {
        odd.Write(name, "");
    }
    const QString oddDir = QDir::cleanPath(QString::fromStdString(odd.Path("")));
    QStringList paths;
    for (const QString& row : rows) {
        paths << oddDir + u'/' + row;
    }
    ChooseInTheView({&odd, 3, only, paths});
}

QTEST_MAIN(PosixOpenDialogTest)
#include "test_open_dialog_posix.moc"
