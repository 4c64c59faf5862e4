// What the process asks of the system at start: a soft limit of open files is raised to the hard one, and a hard
// limit below what the program needs ends it with a German message instead of the toolkit's abort.

#include <sys/resource.h>

#include <QTest>

#include "child_process.h"
#include "process_start.h"

using kettwerk::testing::ChildVerdict;
using kettwerk::testing::RunInChild;

class ProcessStartTest : public QObject {
    Q_OBJECT

private slots:
    void fewDescriptors_data();
    void fewDescriptors();
};

void ProcessStartTest::fewDescriptors_data() {
    QTest::addColumn<bool>("hardToo");  // the hard limit as low as the soft one (bash's `ulimit -n 16`)
    QTest::newRow("soft limit 16") << false;
    QTest::newRow("soft and hard limit 16") << true;
}

void ProcessStartTest::fewDescriptors() {
    QFETCH(bool, hardToo);
    rlimit now{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &now) == 0);
    if (!hardToo && now.rlim_max != RLIM_INFINITY && now.rlim_max < kLeastDescriptors) {
        QSKIP("the hard limit here is below what the program needs");
    }
    const int verdict = RunInChild([hardToo] {
        rlimit few{};
        ::getrlimit(RLIMIT_NOFILE, &few);
        few.rlim_cur = 16;
        if (hardToo) {
            few.rlim_max = 16;
        }
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) {
            return ChildVerdict(false, "could not lower the limit");
        }
        const bool prepared = PrepareProcess();
        rlimit after{};
        ::getrlimit(RLIMIT_NOFILE, &after);
        if (hardToo) {
            return ChildVerdict(!prepared, "a hard limit of 16 was accepted");
        }
        return ChildVerdict(prepared && after.rlim_cur == after.rlim_max, "the soft limit was not raised");
    });
    QCOMPARE(verdict, 0);
}

QTEST_GUILESS_MAIN(ProcessStartTest)
#include "test_process_start_posix.moc"
