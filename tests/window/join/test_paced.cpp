// A change made at most once a paint interval, however often it is asked for.

#include <QTest>
#include <chrono>

#include "paced.h"

class PacedTest : public QObject {
    Q_OBJECT

private slots:
    void handsOnTheLastRequestByItself();
};

// A request within the interval after the last run is handed on when the interval has passed, without a
// further request; requests meanwhile make one run, not several.
void PacedTest::handsOnTheLastRequestByItself() {
    int runs = 0;
    Paced paced(std::chrono::milliseconds(50), [&] { ++runs; }, nullptr);
    paced.Request();
    QCOMPARE(runs, 1);
    paced.Request();
    paced.Request();
    QCOMPARE(runs, 1);
    QTRY_COMPARE(runs, 2);
    QTest::qWait(150);
    QCOMPARE(runs, 2);
}

QTEST_MAIN(PacedTest)
#include "test_paced.moc"
