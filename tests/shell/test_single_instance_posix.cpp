// One Kettwerk a user's display: who serves is decided once, a later start hands over to it however long it takes
// to answer, a window that is going to close sends the start on to a window of its own, and nothing passes
// between two users. Each start is a SingleInstance of this process (a later one on a thread of its own, since
// it waits for the answer that the window's thread gives); another user is a child that has given up root.

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "child_process.h"
#include "instance_place_posix.h"
#include "single_instance.h"

using kettwerk::testing::ChildVerdict;
using kettwerk::testing::DropRootPrivileges;
using kettwerk::testing::RunInChild;

namespace {

// A later start on a thread of its own; its answer is the future's.
std::future<bool> StartLater(const HandedFiles& handed) {
    return std::async(std::launch::async, [handed] { return SingleInstance().HandOver(handed); });
}

HandedFiles Files(const QByteArray& uriList) {
    HandedFiles handed;
    handed.uriList = uriList;
    return handed;
}

bool Ready(const std::future<bool>& start) {
    return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// What the running window was handed, in order; its answer is `taking`.
struct Window {
    QList<HandedFiles> taken;
    bool taking = true;
    SingleInstance::Take Take() {
        return [this](const HandedFiles& handed) {
            taken << handed;
            return taking;
        };
    }
};

ino_t InodeOf(const QString& path) {
    struct stat facts{};
    return ::lstat(QFile::encodeName(path).constData(), &facts) == 0 ? facts.st_ino : 0;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void oneNameForEachDisplay_data();
    void oneNameForEachDisplay();
    void folderOnlyTheUserCanEnter_data();
    void folderOnlyTheUserCanEnter();
    void laterStartsHandOverInTheirOrder();
    void startBeforeTheFirstListensWaitsForIt();
    void busyWindowIsNeverTakenForStale();
    void socketLeftByOneThatEndedIsReplaced();
    void windowThatIsClosingSendsTheStartToAWindowOfItsOwn();
    void longListIsTakenOnlyWhenWhole();
    void peerOfAnotherUserIsNotListenedTo();
    void serverOfAnotherUserIsSentNothing();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    QString socketPath_;
};

void SingleInstanceTest::init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
    QFile::setPermissions(runtime_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":93");
    socketPath_ = runtime_->path() + QStringLiteral("/kettwerk/x11-_93.socket");
}

void SingleInstanceTest::oneNameForEachDisplay_data() {
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArray>("sameAs");  // a spelling of the same display
    QTest::newRow("screen") << QByteArray() << QByteArray(":0.0") << QByteArray(":0");
    QTest::newRow("unix host") << QByteArray() << QByteArray("unix:0") << QByteArray(":0");
    QTest::newRow("screen of unix host") << QByteArray() << QByteArray("unix:0.1") << QByteArray(":0");
    QTest::newRow("forwarded screen") << QByteArray() << QByteArray("localhost:10.0") << QByteArray("localhost:10");
    QTest::newRow("wayland before x11") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
}

void SingleInstanceTest::oneNameForEachDisplay() {
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, sameAs);
    const std::string key = DisplayKey(wayland.isEmpty() ? nullptr : wayland.constData(), x11.constData());
    if (wayland.isEmpty()) {
        QCOMPARE(key, DisplayKey(nullptr, sameAs.constData()));
    } else {
        QCOMPARE(key, DisplayKey(wayland.constData(), nullptr));
    }
    // Other displays have other names.
    QVERIFY(key != DisplayKey(nullptr, ":1"));
    QVERIFY(key != DisplayKey(nullptr, "localhost:0"));
    QVERIFY(DisplayKey("wayland-0", nullptr) != DisplayKey("wayland-1", nullptr));
}

void SingleInstanceTest::folderOnlyTheUserCanEnter_data() {
    QTest::addColumn<QString>("prepared");  // what lies where the folder goes
    QTest::addColumn<bool>("runtime");      // in the runtime folder, or without one in the temporary folder
    QTest::addColumn<QString>("refusal");   // empty: taken
    QTest::newRow("made in the runtime folder") << QString() << true << QString();
    QTest::newRow("made in the temporary folder") << QString() << false << QString();
    QTest::newRow("own, closed") << QStringLiteral("0700") << false << QString();
    QTest::newRow("open to others") << QStringLiteral("0755") << false << QStringLiteral("auch anderen Benutzern");
    QTest::newRow("a link to an own folder") << QStringLiteral("link") << false << QStringLiteral("kein Ordner");
    QTest::newRow("another user's") << QStringLiteral("nobody") << false << QStringLiteral("anderen Benutzer.");
}

void SingleInstanceTest::folderOnlyTheUserCanEnter() {
    QFETCH(QString, prepared);
    QFETCH(bool, runtime);
    QFETCH(QString, refusal);
    const QString base = runtime_->path();
    const QString folder =
        runtime ? base + QStringLiteral("/kettwerk") : base + QStringLiteral("/kettwerk-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (prepared == u"link") {
        QVERIFY(QDir(base).mkdir(QStringLiteral("elsewhere"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::link(base + QStringLiteral("/elsewhere"), folder));
    } else if (!prepared.isEmpty()) {
        QVERIFY(::mkdir(path.constData(), 0700) == 0);
        if (prepared == u"nobody") {
            if (::geteuid() != 0) {
                QSKIP("making a folder another user's needs root");
            }
            QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
        } else {
            QVERIFY(::chmod(path.constData(), static_cast<mode_t>(prepared.toUInt(nullptr, 8))) == 0);
        }
    }
    const QByteArray place = QFile::encodeName(base);
    const InstanceFolder found = OwnInstanceFolder(runtime ? place.constData() : nullptr, place.constData());
    if (!refusal.isEmpty()) {
        QVERIFY(found.path.empty());
        QVERIFY2(QString::fromStdString(found.why).contains(refusal), found.why.c_str());
        QVERIFY(QString::fromStdString(found.why).contains(folder));
        return;
    }
    QCOMPARE(QString::fromStdString(found.path), folder);
    struct stat facts{};
    QVERIFY(::lstat(path.constData(), &facts) == 0);
    QCOMPARE(facts.st_mode & 0777, 0700u);
}

void SingleInstanceTest::laterStartsHandOverInTheirOrder() {
    SingleInstance first;
    QVERIFY(!first.HandOver({}));
    Window window;
    first.Listen(nullptr, window.Take());
    QFileInfo socket(socketPath_);
    QVERIFY(socket.exists());
    QCOMPARE(socket.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    // ":93.0" is the same display.
    for (const char* display : {":93", ":93.0"}) {
        qputenv("DISPLAY", display);
        std::future<bool> later = StartLater({"file:///a/" + QByteArray(display), "token", "id_TIME1"});
        QTRY_VERIFY(Ready(later));
        QVERIFY(later.get());
    }
    QCOMPARE(window.taken.size(), 2);
    QCOMPARE(window.taken[0].uriList, QByteArray("file:///a/:93"));
    QCOMPARE(window.taken[1].uriList, QByteArray("file:///a/:93.0"));
    QCOMPARE(window.taken[1].activationToken, QByteArray("token"));
    QCOMPARE(window.taken[1].startupId, QByteArray("id_TIME1"));
}

// Two starts at the same moment: the one that took the lock has not listened yet when the other looks.
void SingleInstanceTest::startBeforeTheFirstListensWaitsForIt() {
    SingleInstance first;
    QVERIFY(!first.HandOver({}));
    std::future<bool> later = StartLater(Files("file:///b"));
    QTest::qWait(300);
    QVERIFY(!Ready(later));
    Window window;
    first.Listen(nullptr, window.Take());
    QTRY_VERIFY(Ready(later));
    QVERIFY(later.get());
    QCOMPARE(window.taken.size(), 1);
}

// A window's thread busy for longer than a later start's patience (a slow folder, a long handler): the start
// says that it waits, and never serves beside it or removes its socket.
void SingleInstanceTest::busyWindowIsNeverTakenForStale() {
    SingleInstance first;
    QVERIFY(!first.HandOver({}));
    Window window;
    first.Listen(nullptr, window.Take());
    const ino_t socket = InodeOf(socketPath_);
    std::future<bool> later = StartLater(Files("file:///c"));
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));  // the window's thread, busy
    QVERIFY(!Ready(later));
    QCOMPARE(InodeOf(socketPath_), socket);
    QTRY_VERIFY(Ready(later));
    QVERIFY(later.get());
    QCOMPARE(window.taken.size(), 1);
}

void SingleInstanceTest::socketLeftByOneThatEndedIsReplaced() {
    QVERIFY(QDir(runtime_->path())
                .mkdir(QStringLiteral("kettwerk"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A socket nobody listens on any more, and a lock file nobody holds.
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, QFile::encodeName(socketPath_).constData());
    QVERIFY(::bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    ::close(left);
    QFile lock(runtime_->path() + QStringLiteral("/kettwerk/x11-_93.lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();

    SingleInstance first;
    QVERIFY(!first.HandOver({}));
    Window window;
    first.Listen(nullptr, window.Take());
    std::future<bool> later = StartLater(Files("file:///d"));
    QTRY_VERIFY(Ready(later));
    QVERIFY(later.get());
    QCOMPARE(window.taken.size(), 1);
}

// The window answers that it is going to close: the later start waits until it has gone, and then serves.
void SingleInstanceTest::windowThatIsClosingSendsTheStartToAWindowOfItsOwn() {
    auto first = std::make_unique<SingleInstance>();
    QVERIFY(!first->HandOver({}));
    Window window;
    window.taking = false;
    first->Listen(nullptr, window.Take());
    std::promise<void> serving;
    std::future<bool> later = std::async(std::launch::async, [&serving] {
        SingleInstance second;
        const bool handedOver = second.HandOver(Files("file:///e"));
        serving.set_value();
        // It serves now: it holds the lock.
        const int lock =
            ::open(QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kettwerk/x11-_93.lock"))
                       .constData(),
                   O_RDWR);
        const bool held = ::flock(lock, LOCK_EX | LOCK_NB) != 0;
        ::close(lock);
        return !handedOver && held;
    });
    QTRY_COMPARE(window.taken.size(), 1);
    QTest::qWait(200);
    QVERIFY(!Ready(later));  // it waits for the first window to go
    first.reset();
    QVERIFY(serving.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready);
    QVERIFY(later.get());
}

// A list far larger than what a socket buffers reaches the window in pieces: it is taken, and answered, whole.
void SingleInstanceTest::longListIsTakenOnlyWhenWhole() {
    SingleInstance first;
    QVERIFY(!first.HandOver({}));
    Window window;
    first.Listen(nullptr, window.Take());
    QByteArray list;
    for (int i = 0; list.size() < 4 * 1024 * 1024; ++i) {
        list += "file:///teile/film.avi." + QByteArray::number(i) + "\r\n";
    }
    std::future<bool> later = StartLater(Files(list));
    QTRY_VERIFY(Ready(later));
    QVERIFY(later.get());
    QCOMPARE(window.taken.size(), 1);
    QCOMPARE(window.taken[0].uriList, list);
}

// Whatever reaches the socket of a user who opened its folder to others: another user's start is not listened to.
void SingleInstanceTest::peerOfAnotherUserIsNotListenedTo() {
    if (::geteuid() != 0) {
        QSKIP("another user needs root");
    }
    SingleInstance first;
    QVERIFY(!first.HandOver({}));
    Window window;
    first.Listen(nullptr, window.Take());
    const QByteArray path = QFile::encodeName(socketPath_);
    QVERIFY(::chmod(QFile::encodeName(runtime_->path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(runtime_->path() + QStringLiteral("/kettwerk")).constData(), 0755) == 0);
    QVERIFY(::chmod(path.constData(), 0777) == 0);
    std::atomic<int> verdict = -1;
    std::thread other([&] {
        verdict = RunInChild([&] {
            if (!DropRootPrivileges()) {
                return ChildVerdict(false, "could not become nobody");
            }
            ::alarm(10);
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, path.constData());
            if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                return ChildVerdict(false, "could not connect");
            }
            const char anything[64] = {};
            [[maybe_unused]] const ssize_t sent = ::send(socket, anything, sizeof anything, MSG_NOSIGNAL);
            char answer = 0;
            return ChildVerdict(::read(socket, &answer, 1) <= 0, "another user's start was answered");
        });
    });
    QTRY_VERIFY(verdict >= 0);
    other.join();
    QCOMPARE(verdict.load(), 0);
    QVERIFY(window.taken.isEmpty());
}

// A server whose socket was made by another user (in a folder the user's own only by mistake) hears nothing of
// the files: the start opens its own window.
void SingleInstanceTest::serverOfAnotherUserIsSentNothing() {
    if (::geteuid() != 0) {
        QSKIP("another user needs root");
    }
    QVERIFY(QDir(runtime_->path())
                .mkdir(QStringLiteral("kettwerk"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray lockPath = QFile::encodeName(runtime_->path() + QStringLiteral("/kettwerk/x11-_93.lock"));
    const QByteArray path = QFile::encodeName(socketPath_);
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    std::atomic<int> verdict = -1;
    std::thread thief([&] {
        verdict = RunInChild([&] {
            // Takes the lock and binds as root, then listens as nobody: the socket's peer is nobody.
            ::alarm(10);
            const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, path.constData());
            if (::flock(lock, LOCK_EX) != 0 ||
                ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !DropRootPrivileges() ||
                ::listen(socket, 4) != 0) {
                return ChildVerdict(false, "could not listen as nobody");
            }
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
            const int peer = ::accept(socket, nullptr, nullptr);
            char got[64];
            const ssize_t read = ::read(peer, got, sizeof got);
            return ChildVerdict(read <= 0, "the files went to another user");
        });
    });
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t{1});
    SingleInstance start;
    QVERIFY(!start.HandOver(Files("file:///geheim/brief.001")));
    thief.join();
    ::close(ready[0]);
    ::close(ready[1]);
    QCOMPARE(verdict.load(), 0);
}

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance_posix.moc"
