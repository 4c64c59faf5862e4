// The command line on POSIX systems: the program's own options, and every other argument a file, its bytes as
// they are. (Windows reads the command line's UTF-16 itself; the real program is tested with it under wine.)

#include <QDir>
#include <QTest>
#include <vector>

#include "start_files.h"

// QTest keeps table cells as meta-type values, so the enum has to be declared to Qt before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(StartArguments::Asked)

namespace {

// The program's argv for the arguments.
StartArguments Read(const QList<QByteArray>& arguments) {
    // The first word stands in for the program name in argv[0]; no row expects a URI for it.
    std::vector<QByteArray> words{"kettwerk"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Taken by reference, since argv points into the bytes that words owns. The list must be
    // complete by now, and both end with this call.
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    // argv ends with a null pointer as main's does, and argc leaves it out: one argument gives
    // argc 2 and three pointers.
    argv.push_back(nullptr);
    return ReadStartArguments(static_cast<int>(words.size()), argv.data());
}

}  // namespace

class StartArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsNameFilesUnlessTheyAreTheProgramsOwn_data();
    void argumentsNameFilesUnlessTheyAreTheProgramsOwn();
};

void StartArgumentsTest::argumentsNameFilesUnlessTheyAreTheProgramsOwn_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<StartArguments::Asked>("asked");
    QTest::addColumn<QByteArray>("uriList");  // with the start folder as "@/"
    using Asked = StartArguments::Asked;
    // Qt's own applications would take -platform together with its value; here both words must
    // come out as files.
    QTest::newRow("toolkit's platform option") << QList<QByteArray>{"-platform", "x.001"} << Asked::Window
                                               << QByteArray("file://@/-platform\r\nfile://@/x.001\r\n");
    QTest::newRow("toolkit's display option") << QList<QByteArray>{"-display", "/x.001"} << Asked::Window
                                              << QByteArray("file://@/-display\r\nfile:///x.001\r\n");
    QTest::newRow("toolkit's style and reverse") << QList<QByteArray>{"-style", "-reverse"} << Asked::Window
                                                 << QByteArray("file://@/-style\r\nfile://@/-reverse\r\n");
    // The option counts even after a file name. Only the Asked value is checked in such rows, so
    // the list stays empty.
    QTest::newRow("help") << QList<QByteArray>{"a.001", "--help"} << Asked::Help << QByteArray();
    QTest::newRow("short help") << QList<QByteArray>{"-h"} << Asked::Help << QByteArray();
    QTest::newRow("version") << QList<QByteArray>{"--version"} << Asked::Version << QByteArray();
    // The first -- ends the options and is dropped; after it --help and a second -- are plain
    // names, which leaves two URIs.
    QTest::newRow("after --") << QList<QByteArray>{"--", "--help", "--"} << Asked::Window
                              << QByteArray("file://@/--help\r\nfile://@/--\r\n");
    QTest::newRow("unknown option") << QList<QByteArray>{"--neu"} << Asked::Window << QByteArray("file://@/--neu\r\n");
    // The byte E9 alone is not valid UTF-8, so it must be escaped as it is, to %E9, without a
    // detour through text; the space becomes %20.
    QTest::newRow("bytes that are not UTF-8")
        << QList<QByteArray>{"/caf\xe9 1"} << Asked::Window << QByteArray("file:///caf%E9%201\r\n");
    QTest::newRow("empty") << QList<QByteArray>{""} << Asked::Window << QByteArray();
    // File URIs as a launcher hands them over (%U) go to the drop's reading, which refuses what is not local.
    QTest::newRow("file URI") << QList<QByteArray>{"file:///teile/film%20a.001", "FILE://host/x"} << Asked::Window
                              << QByteArray("file:///teile/film%20a.001\r\nFILE://host/x\r\n");
    // A raw line break would split this one argument into two list entries; escaped as %0D%0A it
    // stays one.
    QTest::newRow("file URI with a line break")
        << QList<QByteArray>{"file:///a\r\nfile:///b"} << Asked::Window << QByteArray("file:///a%0D%0Afile:///b\r\n");
    QTest::newRow("other scheme is a name")
        << QList<QByteArray>{"http://x/a.001"} << Asked::Window << QByteArray("file://@/http%3A//x/a.001\r\n");
}

void StartArgumentsTest::argumentsNameFilesUnlessTheyAreTheProgramsOwn() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(StartArguments::Asked, asked);
    QFETCH(QByteArray, uriList);
    const StartArguments read = Read(arguments);
    QCOMPARE(read.asked, asked);
    if (asked == StartArguments::Asked::Window) {
        const QByteArray folder = QFile::encodeName(QDir::currentPath()).toPercentEncoding("/");
        QCOMPARE(read.uriList, uriList.replace("@/", folder + '/'));
    }
}

QTEST_GUILESS_MAIN(StartArgumentsTest)
#include "test_start_arguments_posix.moc"
