#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "instance_place_posix.h"
#include "single_instance.h"

namespace {

// Tells what a start does that the user would not otherwise see, on standard error.
void Tell(const std::string& text) {
    std::fprintf(stderr, "Kettwerk: %s\n", text.c_str());
}

// Tells that this start's window opens without taking later starts' files; false, as HandOver answers then.
bool Alone(const std::string& why) {
    Tell("Dateien späterer Starts kann dieses Fenster nicht annehmen: " + why);
    return false;
}

constexpr quint32 kMagic = 0x4B57'0002;
// More names than any file manager hands over; a sender of more is not listened to.
constexpr qint64 kLargestMessage = qint64{64} * 1024 * 1024;
constexpr char kTaken = 'k';
constexpr char kClosing = 'c';
// After this long without an answer a later start says that it waits.
constexpr int kPatienceMs = 5000;
// A lock held this long without a socket that answers: its holder cannot serve.
constexpr auto kListenPatience = std::chrono::milliseconds(kPatienceMs);

QByteArray Encoded(const HandedFiles& handed) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << handed.uriList << handed.activationToken << handed.startupId;
    return message;
}

bool PeerIsThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool AddressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

enum class Answer { Taken, Closing, NoServer, Ended, OtherUser };

// Waits until the socket is ready for events; after kPatienceMs says once that it waits for the running one,
// which is alive (it holds the lock) and will answer when its window's thread is free again.
bool WaitUntil(int socket, short events, bool& toldWaiting) {
    pollfd watched{socket, events, 0};
    for (int timeout = toldWaiting ? -1 : kPatienceMs;;) {
        const int ready = ::poll(&watched, 1, timeout);
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            Tell("Das laufende Kettwerk antwortet noch nicht; die Dateien werden übergeben, sobald es antwortet.");
            toldWaiting = true;
            timeout = -1;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

// Offers the message to the Kettwerk listening at path, and reads its one-byte answer, which comes only after
// it has read the whole message and queued the files.
Answer Offer(const std::string& path, const QByteArray& message, bool& toldWaiting) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return Answer::NoServer;
    }
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0 || ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Answer::NoServer;
    }
    if (!PeerIsThisUser(socket.Get())) {
        return Answer::OtherUser;
    }
    for (qsizetype sent = 0; sent < message.size();) {
        if (!WaitUntil(socket.Get(), POLLOUT, toldWaiting)) {
            return Answer::Ended;
        }
        const ssize_t wrote = ::send(socket.Get(), message.constData() + sent,
                                     static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno != EINTR) {
            return Answer::Ended;
        }
        sent += wrote > 0 ? wrote : 0;
    }
    char answer = 0;
    for (;;) {
        if (!WaitUntil(socket.Get(), POLLIN, toldWaiting)) {
            return Answer::Ended;
        }
        const ssize_t got = ::read(socket.Get(), &answer, 1);
        if (got == 1) {
            break;
        }
        if (got == 0 || errno != EINTR) {
            return Answer::Ended;  // it ended before it answered
        }
    }
    return answer == kTaken ? Answer::Taken : answer == kClosing ? Answer::Closing : Answer::Ended;
}

// A socket listening at path, for the holder of the lock: whatever lies there is left by one that ended.
int ListenAt(const std::string& path) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return -1;
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ::unlink(path.c_str());
    // Only the user may connect, whatever the folder's mode is one day.
    if (socket.Get() < 0 || ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(socket.Get(), SOMAXCONN) != 0) {
        return -1;
    }
    return socket.Release();
}

// Reads one start's message as it comes; once it is whole, asks the window and answers.
void Receive(QLocalSocket* socket, const SingleInstance::Take& take) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, take] {
        if (socket->bytesAvailable() > kLargestMessage) {
            socket->abort();
            return;
        }
        QDataStream in(socket);
        in.setVersion(QDataStream::Qt_6_0);
        in.startTransaction();
        quint32 magic = 0;
        HandedFiles handed;
        in >> magic >> handed.uriList >> handed.activationToken >> handed.startupId;
        if (!in.commitTransaction()) {
            return;  // not all there yet
        }
        if (magic != kMagic) {
            socket->abort();
            return;
        }
        socket->write(QByteArray(1, take(handed) ? kTaken : kClosing));
        socket->flush();
        socket->disconnectFromServer();
    });
}

}  // namespace

struct SingleInstance::State {
    Descriptor lock;
    Descriptor listening;  // until the server takes it
    std::string socketPath;
    QLocalServer server;
};

SingleInstance::SingleInstance() : state_(std::make_unique<State>()) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a later start that then finds neither takes the lock and serves.
    state_->server.close();
    state_->listening.Reset();
    if (!state_->socketPath.empty()) {
        ::unlink(state_->socketPath.c_str());
    }
}

bool SingleInstance::HandOver(const HandedFiles& handed) {
    // Read at start-up on the window's thread; nothing in the program changes the environment.
    const InstanceFolder folder =
        OwnInstanceFolder(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"));  // NOLINT(concurrency-mt-unsafe)
    if (folder.path.empty()) {
        return Alone(folder.why);
    }
    const std::string place =
        folder.path + "/" +
        DisplayKey(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));  // NOLINT(concurrency-mt-unsafe)
    const std::string socketPath = place + ".socket";
    sockaddr_un unused;
    if (!AddressOf(socketPath, unused)) {
        return Alone("Der Pfad " + socketPath + " ist zu lang.");
    }
    Descriptor lock(::open((place + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.Get() < 0) {
        return Alone("Die Sperrdatei " + place + ".lock kann nicht geöffnet werden.");
    }
    const auto serve = [this, &lock, &socketPath] {
        state_->listening.Reset(ListenAt(socketPath));
        if (state_->listening.Get() < 0) {
            return Alone("Am Pfad " + socketPath + " kann nicht gewartet werden.");  // the lock goes with it
        }
        state_->lock.Reset(lock.Release());
        state_->socketPath = socketPath;
        return false;
    };
    const QByteArray message = Encoded(handed);
    bool toldWaiting = false;
    auto noServerSince = std::chrono::steady_clock::time_point::max();
    for (;;) {
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) {
            return serve();
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Alone("Die Sperrdatei " + place + ".lock kann nicht gesperrt werden.");
        }
        switch (Offer(socketPath, message, toldWaiting)) {
            case Answer::Taken:
                return true;
            case Answer::Closing:
                Tell(
                    "Das laufende Kettwerk wird gerade beendet; die Dateien kommen in ein neues Fenster, sobald es "
                    "beendet ist.");
                while (::flock(lock.Get(), LOCK_EX) != 0) {
                    if (errno != EINTR) {
                        return Alone("Die Sperrdatei " + place + ".lock kann nicht gesperrt werden.");
                    }
                }
                return serve();
            case Answer::OtherUser:
                return Alone("Am Pfad " + socketPath + " wartet ein Programm eines anderen Benutzers.");
            case Answer::Ended:
            case Answer::NoServer: {
                // The holder has just taken the lock and is about to listen, or is ending and about to let it go.
                const auto now = std::chrono::steady_clock::now();
                noServerSince = std::min(noServerSince, now);
                if (now - noServerSince > kListenPatience) {
                    return Alone("Das laufende Kettwerk ist nicht erreichbar.");
                }
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SingleInstance::Listen(QWidget*, Take take) {
    if (state_->listening.Get() < 0) {
        return;
    }
    QLocalServer& server = state_->server;
    connect(&server, &QLocalServer::newConnection, this, [this, take = std::move(take)] {
        while (QLocalSocket* socket = state_->server.nextPendingConnection()) {
            Receive(socket, take);
        }
    });
    if (server.listen(state_->listening.Get())) {
        state_->listening.Release();  // the server's now
    } else {
        Alone(server.errorString().toStdString());
    }
}
