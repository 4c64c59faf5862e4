// The error box's text: the message of what was caught, and the full-stop rule.

#include <QTest>
#include <exception>
#include <new>
#include <stdexcept>

#include "error_text.h"
#include "join_error.h"

// Checks, without any window, how a caught exception becomes a text to show: MessageOf turns it
// into a message, and WithFullStop closes a message. Qt Test runs each test slot once per row of
// the slot with the same name ending in _data. The rows travel through named columns, so the names
// and types given to addColumn must match those in QFETCH.
class ErrorTextTest : public QObject {
    Q_OBJECT

private slots:
    void fullStopFollowsAnEndAboveTheFullStop_data();
    void fullStopFollowsAnEndAboveTheFullStop();
    void eachKindOfFailureHasItsGermanMessage_data();
    void eachKindOfFailureHasItsGermanMessage();
};

// One "." after a text whose last character sorts above the full stop (a letter, a digit, "?", "/", ":"); none after
// ".", "!", ")", "-", a space or a line break.
void ErrorTextTest::fullStopFollowsAnEndAboveTheFullStop_data() {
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
    // The hyphen (0x2D) and the slash (0x2F) are the direct neighbours of the full stop (0x2E), so
    // these two rows pin the comparison from both sides: nothing is added after the one, a full
    // stop after the other.
    QTest::newRow("hyphen") << "Ungültiger Dateiname -"
                            << "Ungültiger Dateiname -";
    QTest::newRow("line break") << "Zeile\n"
                                << "Zeile\n";
    QTest::newRow("space") << "a "
                           << "a ";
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
    // An empty text has no last character to look at and must come back empty.
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorTextTest::fullStopFollowsAnEndAboveTheFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdU16String(WithFullStop(message.toStdU16String())), shown);
}

using ExceptionPtr = std::exception_ptr;
// Lets an exception travel through the data table as a column; it has to stand before the first
// use of the type there.
Q_DECLARE_METATYPE(ExceptionPtr)

void ErrorTextTest::eachKindOfFailureHasItsGermanMessage_data() {
    QTest::addColumn<ExceptionPtr>("error");
    QTest::addColumn<QString>("message");
    // Code 2 gives its message alone although the error carries a path; code 3 names the path, as
    // in the row "path after code 3".
    QTest::newRow("join error") << std::make_exception_ptr(kettwerk::JoinError(2, u"/x")) << "Datei nicht gefunden";
    QTest::newRow("memory ran out") << std::make_exception_ptr(std::bad_alloc()) << "Zu wenig Arbeitsspeicher";
    QTest::newRow("the window's own") << std::make_exception_ptr(
                                             std::runtime_error("Zeile kann nicht eingefügt werden"))
                                      << "Zeile kann nicht eingefügt werden";
    // An int has no what() to take a text from, so this row reaches the general message.
    QTest::newRow("anything else") << std::make_exception_ptr(42) << "Unbekannter Fehler";
}

void ErrorTextTest::eachKindOfFailureHasItsGermanMessage() {
    QFETCH(ExceptionPtr, error);
    QFETCH(QString, message);
    QCOMPARE(QString::fromStdU16String(MessageOf(error)), message);
}

QTEST_APPLESS_MAIN(ErrorTextTest)
#include "test_error_text.moc"
