// The application shell: the full-stop rule, the messages of exceptions, the error box and the guards.

#include <QAccessible>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <new>
#include <stdexcept>

#include "error_box.h"
#include "file_columns.h"
#include "file_dialogs.h"
#include "join_error.h"
#include "no_window_left.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "window_watch.h"

using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::NoWindowLeftOpen;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// Checks what surrounds the window: how a message is taken from an exception and completed, how
// RunGuarded and the application object turn an exception into a box, and what PrepareApplication
// sets up for icons, language and settings. Tests that raise a box make a ConfirmNextBox before
// the throwing code runs and read afterwards what it saw. The tests need a KettwerkApplication,
// which main creates, since one of them casts qApp to that type. After each test, cleanup waits
// until no window is left and looks at the shared unanswered_.
class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void fullStopRule_data();
    void fullStopRule();
    void messagesOfExceptions();
    void guardShowsTheBoxAndGivesBackActivationAndFocus();
    void boxShowsTextAsPlainText();
    void backstopCatchesWhatEscapesAnEventHandler();
    void startUpGivesTheIconAndKeepsNoSettings();
    void dialogColumnsAreGermanAndUncut();

private:
    kettwerk::testing::UnansweredWindows unanswered_;
};

// Each row pairs a message with the text expected for it. A full stop follows a letter, a digit,
// "?", "/" and ":"; nothing is added after ".", "!", ")", "-", a space or a line break.
void ShellTest::fullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Datei nicht gefunden"
                            << "Datei nicht gefunden.";
    QTest::newRow("full stop") << "Fertig."
                               << "Fertig.";
    QTest::newRow("exclamation") << "Achtung!"
                                 << "Achtung!";
    QTest::newRow("parenthesis") << "(x)"
                                 << "(x)";
    QTest::newRow("hyphen") << "Ungültiger Dateiname -"
                            << "Ungültiger Dateiname -";
    QTest::newRow("line break") << "Zeile\n"
                                << "Zeile\n";
    QTest::newRow("space") << "a "
                           << "a ";
    // The question mark does not count as an ending, unlike the exclamation mark, so both signs
    // stand side by side.
    QTest::newRow("question") << "Wirklich?"
                              << "Wirklich?.";
    QTest::newRow("slash") << "/tmp/"
                           << "/tmp/.";
    QTest::newRow("colon") << "C:"
                           << "C:.";
    QTest::newRow("digit") << "E/A-Fehler 32"
                           << "E/A-Fehler 32.";
    QTest::newRow("path after code 3") << "Ungültiger Dateiname - /x/film.avi"
                                       << "Ungültiger Dateiname - /x/film.avi.";
    // There is no last character to judge, and the message stays empty instead of becoming a lone
    // full stop.
    QTest::newRow("empty") << ""
                           << "";
}

void ShellTest::fullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdU16String(WithFullStop(message.toStdU16String())), shown);
}

void ShellTest::messagesOfExceptions() {
    // The generic lambda keeps the type of each argument, so make_exception_ptr holds exactly that
    // type and MessageOf can tell the errors apart.
    const auto of = [](auto error) { return QString::fromStdU16String(MessageOf(std::make_exception_ptr(error))); };
    // Code 2 gives its text without the path "/x"; code 3, in boxShowsTextAsPlainText, puts the
    // path behind the text.
    QCOMPARE(of(kettwerk::JoinError(2, u"/x")), QStringLiteral("Datei nicht gefunden"));
    QCOMPARE(of(std::bad_alloc()), QStringLiteral("Zu wenig Arbeitsspeicher"));
    QCOMPARE(of(std::runtime_error("Zeile kann nicht eingefügt werden")),
             QStringLiteral("Zeile kann nicht eingefügt werden"));
    // A thrown value that is no std::exception has no text of its own and gets a general one.
    QCOMPARE(of(42), QStringLiteral("Unbekannter Fehler"));
}

void ShellTest::guardShowsTheBoxAndGivesBackActivationAndFocus() {
    auto form = ShownForm();
    // The window has to be active beforehand, or the check further down would not show that the
    // box gave activation back.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Button2->setFocus();
    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    bool after = false;
    RunGuarded(
        [&] {
            throw std::bad_alloc();
            after = true;
        },
        form.get());
    QVERIFY(seen.shown);
    QVERIFY(!after);
    QCOMPARE(seen.title, QStringLiteral("Kettwerk"));
    // The message ends in a letter, so the box shows it with a full stop added, which MessageOf
    // alone does not do.
    QCOMPARE(seen.text, QStringLiteral("Zu wenig Arbeitsspeicher."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    // Activation comes back through the window system some time after the box closes, so it is
    // polled. The focus is read after that, as it follows the active window.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->Button2));
}

// The path holds markup on purpose: taken as rich text, "<b>fett</b>" would show as a bold "fett",
// which is not the file's name.
void ShellTest::boxShowsTextAsPlainText() {
    auto form = ShownForm();
    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    RunGuarded([] { throw kettwerk::JoinError(3, u"/tmp/<b>fett</b>"); }, form.get());
    QCOMPARE(seen.text, QStringLiteral("Ungültiger Dateiname - /tmp/<b>fett</b>."));
    QCOMPARE(seen.format, Qt::PlainText);
}

// The exception leaves a timer's callback, with no RunGuarded around it in this test, so the box
// has to come from the application object.
void ShellTest::backstopCatchesWhatEscapesAnEventHandler() {
    auto form = ShownForm();
    static_cast<KettwerkApplication*>(qApp)->SetMainWindow(form.get());
    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    // With the form as context object, the timer's callback is dropped if the form is destroyed
    // before it fires.
    QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("Von einem Zeitgeber"); });
    // The timer can fire only while events are processed, which this macro does as it waits.
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Von einem Zeitgeber."));
    QVERIFY(form->isVisible());
}

void ShellTest::startUpGivesTheIconAndKeepsNoSettings() {
    // Qt does not take ownership of an installed translator, so it has to outlive the checks of
    // translated text below.
    QTranslator translator;
    PrepareApplication(translator);
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    // availableSizes() promises no order, so the sizes are sorted by width before they are
    // compared.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    // 256 pixels is installed, but not given to windows.
    QCOMPARE(sizes, QList<QSize>({{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    QCOMPARE(QApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Öffnen"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.kettwerk.kettwerk"));
#if defined(Q_OS_WIN)
    // Qt's dialog keeps its state in this key, which even reading it makes.
    const QString qtProject = QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject");
    // Removed beforehand, so that a group found later can only come from the dialogs used below.
    QSettings(qtProject, QSettings::NativeFormat).remove(QStringLiteral("OrganizationDefaults"));
#endif
    {
        // The block ends the form's life before the storage is looked at, so whatever the dialogs
        // write while they are destroyed is covered too.
        auto form = ShownForm();
        QVERIFY(!form->windowIcon().isNull());
        // Both dialogs used, then the window closed: the dialogs' history, folder and view are not kept.
        TempDir dir;
        form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
        const kettwerk::testing::WhenWindowOpens<QFileDialog> cancelsOpen(
            [](QFileDialog* dialog) { dialog->reject(); });
        form->Button1->click();
        const kettwerk::testing::WhenWindowOpens<QFileDialog> cancelsSave(
            [](QFileDialog* dialog) { dialog->reject(); });
        form->Button2->click();
        QVERIFY(cancelsOpen.Fired() && cancelsSave.Fired());
    }
#if defined(Q_OS_WIN)
    QVERIFY(
        !QSettings(qtProject, QSettings::NativeFormat).childGroups().contains(QStringLiteral("OrganizationDefaults")));
    // The registry is open again once the dialogs are gone.
    QSettings after(qtProject, QSettings::NativeFormat);
    // Written through one object and read through a second one, then removed again, so the test
    // leaves no group of its own behind.
    after.setValue(QStringLiteral("KettwerkTest/offen"), 1);
    QCOMPARE(QSettings(qtProject, QSettings::NativeFormat).value(QStringLiteral("KettwerkTest/offen")), QVariant(1));
    after.remove(QStringLiteral("KettwerkTest"));
#else
    // On POSIX systems what the dialog would store goes nowhere and comes from nowhere.
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    QVERIFY(settings.fileName().startsWith(QString::fromLatin1(kNoSettingsPath)));
    settings.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///tmp"));
    // Forces the write now; without it, a missing file could just mean that the value was still
    // waiting in memory.
    settings.sync();
    QVERIFY(!QFileInfo::exists(settings.fileName()));
#endif
}

// Whatever the system's locale (the suite runs under LANG=C and en_US.UTF-8), the dialog's columns are German, as
// painted and as a screen reader reads them: the size, the type, the date; and each is wide enough for what it
// shows.
void ShellTest::dialogColumnsAreGermanAndUncut() {
    QTranslator translator;
    PrepareApplication(translator);
    QAccessible::setActive(true);
    TempDir dir;
    // One byte and fourteen bytes, so that both the singular "1 Byte" and the plural "14 Bytes"
    // appear in the size column.
    dir.Write("eins.txt", "1");
    dir.Write("klein.txt", "0123456789abcd");
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    QList<QStringList> shown, heard;
    QList<bool> fits;
    const kettwerk::testing::WhenWindowOpens<QFileDialog> reads([&](QFileDialog* dialog) {
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        // Qt's file system model reads a folder in the background, so the rows appear some time
        // after the dialog; two rows mean both files are listed.
        QVERIFY(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }, 10'000));
        // The detail view, as a user switches to it to see sizes and dates; a hidden view has nothing to read.
        dialog->setViewMode(QFileDialog::Detail);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QAccessibleTableInterface* table = accessible ? accessible->tableInterface() : nullptr;
        // Row 1, column 3 is the last cell the loop below reads, so the wait ends once the
        // accessible table reaches that far.
        QVERIFY(QTest::qWaitFor([&] { return table && table->rowCount() == 2 && table->cellAt(1, 3); }, 10'000));
        const QFontMetrics metrics(view->font());
        for (int row = 0; row < 2; ++row) {
            shown << QStringList();
            heard << QStringList();
            int total = 0;
            for (int column = 0; column < 4; ++column) {
                const QModelIndex cell = view->model()->index(row, column, view->rootIndex());
                shown.last() << cell.data().toString();
                QAccessibleInterface* read = table ? table->cellAt(row, column) : nullptr;
                // A cell with nothing to read gets a text that no column shows, so the comparison
                // of heard and shown fails instead of a null pointer being used.
                heard.last() << (read ? read->text(QAccessible::Name) : QStringLiteral("(nichts zu lesen)"));
                fits << (metrics.horizontalAdvance(shown.last().last()) < view->header()->sectionSize(column));
                total += view->header()->sectionSize(column);
            }
            // The columns together must fit the viewport as well, or the last would lie outside
            // the visible part. This is the fifth entry for the row, after one for each of its
            // four columns.
            fits << (total <= view->viewport()->width());
        }
        dialog->reject();
    });
    form->Button1->click();
    QVERIFY(reads.Fired());
    std::sort(shown.begin(), shown.end());  // by name; the model lists them as it read them
    std::sort(heard.begin(), heard.end());
    // After sorting, index 0 is eins.txt and index 1 is klein.txt; column 1 is the size, 2 the
    // type, 3 the date.
    QCOMPARE(shown.value(0).value(1), QStringLiteral("1 Byte"));
    QCOMPARE(shown.value(1).value(1), QStringLiteral("14 Bytes"));
    QCOMPARE(shown.value(1).value(2), QStringLiteral("Einfaches Textdokument"));
    const QDateTime modified = QFileInfo(QString::fromStdString(dir.Path("klein.txt"))).lastModified();
    QCOMPARE(shown.value(1).value(3), modified.toString(QStringLiteral("dd.MM.yy HH:mm")));
    QCOMPARE(heard, shown);
    // Two rows with four columns and one total each make the ten entries.
    QCOMPARE(fits, QList<bool>(10, true));
}

// QTest calls this after each test function and each data row. It polls first, since windows may
// still be closing when a test returns.
void ShellTest::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

// Written out in place of QTEST_MAIN, which would create a plain QApplication.
int main(int argc, char** argv) {
    KettwerkApplication app(argc, argv);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shell.moc"
