// The requests to end that come as signals reach the window from the event loop; one that the program was
// started ignoring (`nohup` ignores SIGHUP) stays ignored.

#include <QTest>
#include <csignal>

#include "close_signals.h"

class CloseSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void signalIgnoredAtStartStaysIgnored();
};

void CloseSignalsTest::signalIgnoredAtStartStaysIgnored() {
    struct sigaction before{};
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    QVERIFY(::sigaction(SIGHUP, &ignore, &before) == 0);
    int requests = 0;
    {
        const CloseSignals watching([&requests] { ++requests; });
        QVERIFY(::raise(SIGHUP) == 0);
        QTest::qWait(200);
        QCOMPARE(requests, 0);
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_COMPARE(requests, 1);
        QVERIFY(::raise(SIGINT) == 0);
        QTRY_COMPARE(requests, 2);
    }
    struct sigaction after{};
    QVERIFY(::sigaction(SIGHUP, nullptr, &after) == 0);
    QVERIFY(after.sa_handler == SIG_IGN);
    ::sigaction(SIGHUP, &before, nullptr);
}

QTEST_GUILESS_MAIN(CloseSignalsTest)
#include "test_close_signals_posix.moc"
