// The application shell: the error box and the guards, and what start-up gives the application.

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <new>
#include <stdexcept>

#include "confirmed_box.h"
#include "file_columns.h"
#include "join_error.h"
#include "kettwerk_application.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "window_suite.h"
#include "window_watch.h"

using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

class ShellTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void guardShowsTheBoxAndGivesBackActivationAndFocus();
    void boxShowsTextAsPlainText();
    void backstopCatchesWhatEscapesAnEventHandler();
    void startUpGivesTheIconEveryRenderedPictureUpTo128Pixels();
    void startUpLoadsQtsGermanTexts();
    void startUpNamesTheDesktopEntry();
    void dialogColumnsAreGermanAndUncut();
};

void ShellTest::guardShowsTheBoxAndGivesBackActivationAndFocus() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Button2->setFocus();
    ConfirmNextBox box;
    // A reference, not a copy: the record is filled in while the box is up, after this line has
    // run.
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
    QCOMPARE(seen.text, QStringLiteral("Zu wenig Arbeitsspeicher."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    // The window system hands activation back in its own time, so this waits; the focus is
    // compared afterwards because focusWidget() has an answer only while one of the application's
    // windows is active.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->Button2));
}

void ShellTest::boxShowsTextAsPlainText() {
    auto form = ShownForm();
    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    // The path looks like markup, which a message box left on its automatic text format would
    // render as bold. The message ends in ">" (0x3E), which sorts above the full stop, so one is
    // added.
    RunGuarded([] { throw kettwerk::JoinError(3, u"/tmp/<b>fett</b>"); }, form.get());
    QCOMPARE(seen.text, QStringLiteral("Ungültiger Dateiname - /tmp/<b>fett</b>."));
    QCOMPARE(seen.format, Qt::PlainText);
}

void ShellTest::backstopCatchesWhatEscapesAnEventHandler() {
    auto form = ShownForm();
    // The cast holds because main makes the application a KettwerkApplication.
    static_cast<KettwerkApplication*>(qApp)->SetMainWindow(form.get());
    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    // The timer fires from the event loop while the next line waits, so no RunGuarded surrounds
    // the throw and only the application itself can catch it.
    QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("Von einem Zeitgeber"); });
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Von einem Zeitgeber."));
    QVERIFY(form->isVisible());
}

// The icon is every square picture the build renders for the package up to 128 pixels (title bars and task bars
// draw 16 to 64, at twice the density); larger ones come from the installed files, and are not decoded for each
// window.
void ShellTest::startUpGivesTheIconEveryRenderedPictureUpTo128Pixels() {
    QTranslator translator;
    PrepareApplication(translator);
    QList<QSize> rendered;
    for (const QString& size :
         QDir(QStringLiteral(KETTWERK_RENDERED_ICONS)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int pixels = size.section(u'x', 0, 0).toInt();
        QVERIFY2(pixels > 0 && size == QStringLiteral("%1x%1").arg(pixels), qPrintable(size));
        if (pixels <= 128) {
            rendered << QSize(pixels, pixels);
        }
    }
    QVERIFY(rendered.size() >= 4);
    QVERIFY2(QDir(QStringLiteral(KETTWERK_RENDERED_ICONS)).exists(QStringLiteral("256x256")),
             "a larger picture to leave out");
    QList<QSize> given = QApplication::windowIcon().availableSizes();
    const auto byWidth = [](QSize a, QSize b) { return a.width() < b.width(); };
    std::sort(rendered.begin(), rendered.end(), byWidth);
    std::sort(given.begin(), given.end(), byWidth);
    QCOMPARE(given, rendered);
    auto form = ShownForm();
    QCOMPARE(form->windowIcon().availableSizes().size(), given.size());
}

// Qt's own texts (the dialogs' buttons, the boxes' answers) in German, from the translations the package brings.
void ShellTest::startUpLoadsQtsGermanTexts() {
    QTranslator translator;
    PrepareApplication(translator);
    QCOMPARE(QApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Öffnen"));
}

// The desktop entry docks, task managers and the desktop's notices match the program's windows with.
void ShellTest::startUpNamesTheDesktopEntry() {
    QTranslator translator;
    PrepareApplication(translator);
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.kettwerk.kettwerk"));
}

// Whatever the system's locale (the suite runs under LANG=C and en_US.UTF-8), the dialog's columns are German, as
// painted and as a screen reader reads them: the size, the type, the date; and each is wide enough for what it
// shows.
void ShellTest::dialogColumnsAreGermanAndUncut() {
    QTranslator translator;
    PrepareApplication(translator);
    // Switches Qt's accessibility on for the test, so that the cells can be read without a screen
    // reader running.
    QAccessible::setActive(true);
    TempDir dir;
    dir.Write("eins.txt", "1");
    dir.Write("klein.txt", "0123456789abcd");
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    QList<QStringList> shown, heard;
    QList<bool> fits;
    // Has to exist before the click further down, which returns only after the dialog has closed;
    // the reading therefore happens inside that click.
    const kettwerk::testing::WhenWindowOpens<QFileDialog> reads([&](QFileDialog* dialog) {
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        // The dialog's model reads the folder in the background, so the rows are awaited before
        // any cell is read.
        QVERIFY(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }, 10'000));
        // The detail view, as a user switches to it to see sizes and dates; a hidden view has nothing to read.
        dialog->setViewMode(QFileDialog::Detail);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QAccessibleTableInterface* table = accessible ? accessible->tableInterface() : nullptr;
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
                // A cell without an accessible object gets a text of its own, so the comparison of
                // heard and shown fails there and shows where.
                heard.last() << (read ? read->text(QAccessible::Name) : QStringLiteral("(nichts zu lesen)"));
                fits << (metrics.horizontalAdvance(shown.last().last()) < view->header()->sectionSize(column));
                total += view->header()->sectionSize(column);
            }
            // The four columns together must also fit the view, or the last would be reached only
            // by scrolling sideways.
            fits << (total <= view->viewport()->width());
        }
        // Ends the dialog without a choice, which lets the click return.
        dialog->reject();
    });
    form->Button1->click();
    QVERIFY(reads.Fired());
    std::sort(shown.begin(), shown.end());  // by name; the model lists them as it read them
    std::sort(heard.begin(), heard.end());
    // After sorting, row 0 is eins.txt with 1 byte and row 1 is klein.txt with 14, which covers
    // singular and plural. value() gives an empty entry if nothing was read, so the comparison
    // fails instead of reading past the end.
    QCOMPARE(shown.value(0).value(1), QStringLiteral("1 Byte"));
    QCOMPARE(shown.value(1).value(1), QStringLiteral("14 Bytes"));
    QCOMPARE(shown.value(1).value(2), QStringLiteral("Einfaches Textdokument"));
    const QDateTime modified = QFileInfo(QString::fromStdString(dir.Path("klein.txt"))).lastModified();
    QCOMPARE(shown.value(1).value(3), modified.toString(QStringLiteral("dd.MM.yy HH:mm")));
    QCOMPARE(heard, shown);
    // Two rows with four cell checks and one total each make ten entries; a reading that broke off
    // early leaves fewer and fails here too.
    QCOMPARE(fits, QList<bool>(10, true));
}

int main(int argc, char** argv) {
    // Written out instead of using QTEST_MAIN, because the tests need this application class; it
    // must exist before any widget is made.
    KettwerkApplication app(argc, argv);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shell.moc"
