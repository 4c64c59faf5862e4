// The join's own thread, in a process of its own: the system keeps the stacks of ended threads for new ones, so
// only a fresh process shows what starting the first one costs.

#include <sys/resource.h>
#include <unistd.h>

#include <QTest>
#include <fstream>
#include <stdexcept>

#include "join_thread.h"
#include "kettwerk_application.h"
#include "recording_progress.h"
#include "temp_dir.h"

using kettwerk::testing::TempDir;

namespace {

// A whole join as the window runs it: started, waited for, its failure rethrown.
void JoinInBackground(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress,
                      QObject* context) {
    JoinThread join(std::move(target), std::move(sources), progress, context);
    join.Wait();
}

std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Lowers the soft limit of the address space to what is in use plus room; the old limit comes back with it.
class AddressSpaceRoom {
public:
    explicit AddressSpaceRoom(std::size_t room) {
        getrlimit(RLIMIT_AS, &old_);
        rlimit tight = old_;
        tight.rlim_cur = AddressSpaceInUse() + room;
        setrlimit(RLIMIT_AS, &tight);
    }
    ~AddressSpaceRoom() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceRoom(const AddressSpaceRoom&) = delete;
    AddressSpaceRoom& operator=(const AddressSpaceRoom&) = delete;

private:
    rlimit old_{};
};

}  // namespace

class JoinThreadTest : public QObject {
    Q_OBJECT

private slots:
    void needsLittleMemoryAndReportsMissingMemoryInGerman();
    void failureThatLeavesTheWaitLetsTheJoinFinishFirst();
};

// With almost no address space left the thread cannot start, and that is reported as missing memory in German,
// not as the system's English text. With a few MiB left (less than the usual 8 MiB of a thread's stack) a join
// runs: its thread asks for a small stack.
void JoinThreadTest::needsLittleMemoryAndReportsMissingMemoryInGerman() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves its shadow memory up front, so an address space limit cannot be set");
#endif
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    QObject context;
    kettwerk::testing::RecordingProgress progress;

    std::exception_ptr failure;
    {
        const AddressSpaceRoom room(64 << 10);
        try {
            JoinInBackground(dir.U16("leer"), {a}, progress, &context);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    QVERIFY(failure);
    QCOMPARE(QString::fromStdU16String(MessageOf(failure)), QStringLiteral("Zu wenig Arbeitsspeicher"));

    {
        const AddressSpaceRoom room(4 << 20);
        JoinInBackground(dir.U16("ziel"), {a}, progress, &context);
    }
    QCOMPARE(dir.Read("ziel"), std::string("eins"));
}

namespace {

// A receiver that fails on the window's thread as the first progress call reaches it.
class FailingProgress : public kettwerk::testing::RecordingProgress {
public:
    void MarkSource(std::size_t) override { throw std::runtime_error("Anzeige gescheitert"); }
};

}  // namespace

// Whatever leaves the wait (here a progress receiver that throws through the event loop), the join's thread is
// not left running behind it, which would end the process: the join finishes, then the failure goes on.
void JoinThreadTest::failureThatLeavesTheWaitLetsTheJoinFinishFirst() {
    TempDir dir;
    const auto a = dir.Write("a.001", "eins");
    const auto b = dir.Write("b.002", "zwei");
    QObject context;
    FailingProgress progress;
    QString failure;
    try {
        JoinInBackground(dir.U16("ziel"), {a, b}, progress, &context);
    } catch (const std::runtime_error& e) {
        failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(failure, QStringLiteral("Anzeige gescheitert"));
    QCOMPARE(dir.Read("ziel"), std::string("einszwei"));
}

QTEST_GUILESS_MAIN(JoinThreadTest)
#include "test_join_thread.moc"
