// Filling the list with what only POSIX systems have: symbolic links in typed names, the XDG folders and the
// mounted media of the side bar, names whose bytes are not UTF-8.

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <fstream>

#include "dialog_driving.h"
#include "drag_and_drop.h"
#include "file_dialogs.h"
#include "no_window_left.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "utf.h"
#include "window_watch.h"

using kettwerk::testing::AcceptButton;
using kettwerk::testing::ChooseInTheView;
using kettwerk::testing::DialogOpens;
using kettwerk::testing::DragAndDrop;
using kettwerk::testing::NameEdit;
using kettwerk::testing::NoWindowLeftOpen;
using kettwerk::testing::Rows;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;
using kettwerk::testing::ViewChoice;

class PosixSourcesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void typedParentStepsAreLeftToTheSystem();
    void sideBarShowsTheFoldersAndMediaThatExist();
    void droppedNameThatIsNotUtf8JoinsByteExact();
    void oddNamesAreTakenWholeFromTheView();

private:
    kettwerk::testing::UnansweredWindows unanswered_;
};

// ".." after a symbolic link is the link target's parent for the system, not the folder that holds the link:
// the name keeps it, so the list and the join mean the same file.
void PosixSourcesTest::typedParentStepsAreLeftToTheSystem() {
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

void PosixSourcesTest::sideBarShowsTheFoldersAndMediaThatExist() {
    TempDir home, media;
    for (const char* folder : {"Desktop", "Music", "Videos"}) {
        QDir(QString::fromStdString(home.Path(""))).mkdir(QString::fromLatin1(folder));
    }
    QDir(QString::fromStdString(media.Path(""))).mkdir(QStringLiteral("USB-STICK"));
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString root = QDir::cleanPath(QString::fromStdString(home.Path("")));
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());  // no user-dirs.dirs: the default names apply

    const QList<QUrl> places =
        SidebarPlaces({QDir::cleanPath(QString::fromStdString(media.Path(""))), QStringLiteral("/gibt/es/nicht")});
    qputenv("HOME", oldHome);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);

    const QString usb = QDir::cleanPath(QString::fromStdString(media.Path("USB-STICK")));
    QCOMPARE(places, QList<QUrl>({QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(root),
                                  QUrl::fromLocalFile(root + "/Desktop"), QUrl::fromLocalFile(root + "/Music"),
                                  QUrl::fromLocalFile(root + "/Videos"), QUrl::fromLocalFile(usb)}));
    auto form = ShownForm();
    QVERIFY(form->OpenDialog1->sidebarUrls().contains(QUrl::fromLocalFile(QDir::homePath())));
}

// A file manager hands over the name's bytes; the list may show a replacement glyph, the join reads the file.
void PosixSourcesTest::droppedNameThatIsNotUtf8JoinsByteExact() {
    TempDir dir;
    const std::string a = dir.Path("caf\xe9.001"), b = dir.Path("\xff\xfe.002");
    std::ofstream(a, std::ios::binary) << "erster ";
    std::ofstream(b, std::ios::binary) << "zweiter";
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), "file://" + QByteArray::fromStdString(a).toPercentEncoding("/") +
                                                       "\r\nfile://" +
                                                       QByteArray::fromStdString(b).toPercentEncoding("/") + "\r\n");
    auto form = ShownForm();
    QVERIFY(DragAndDrop(form.get(), data));
    QCOMPARE(form->ListBox1->count(), 2);
    form->LabeledEdit1->setText(QString::fromStdU16String(kettwerk::Utf16FromPathBytes(dir.Path("ziel"))));
    form->Button3->click();
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    QCOMPARE(dir.Read("ziel"), std::string("erster zweiter"));
}

// Names that the dialog's name field cannot render without ambiguity: a quote, outer spaces.
void PosixSourcesTest::oddNamesAreTakenWholeFromTheView() {
    TempDir odd;
    for (const char* name : {"ab\"cd.001", " vorn.002", "hinten.003 "}) {
        odd.Write(name, "");
    }
    const QString oddDir = QDir::cleanPath(QString::fromStdString(odd.Path("")));
    const QList<ViewChoice> cases = {
        {&odd, 3, {}, {oddDir + "/ab\"cd.001", oddDir + "/ vorn.002", oddDir + "/hinten.003 "}},
        {&odd, 3, " vorn.002", {oddDir + "/ vorn.002"}},
        {&odd, 3, "hinten.003 ", {oddDir + "/hinten.003 "}},
    };
    for (const ViewChoice& c : cases) {
        ChooseInTheView(c);
    }
}

void PosixSourcesTest::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

QTEST_MAIN(PosixSourcesTest)
#include "test_sources_posix.moc"
