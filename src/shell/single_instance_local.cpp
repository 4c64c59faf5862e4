#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include "single_instance.h"

namespace {

// A later start waits this long for the running one; a running one that does not answer by then is taken for
// none (a stale socket of one that crashed).
constexpr int kWaitMs = 5000;
// More names than any file manager hands over; a sender of more is not listened to.
constexpr qint64 kLargestList = 64 * 1024 * 1024;
constexpr char kTaken = 'k';

// The socket's path, one a user and display: in the user's runtime folder (or the temporary folder), with the
// user's id and the display's name.
QString ServerName() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY", qEnvironmentVariable("DISPLAY"));
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime.isEmpty() ? QDir::tempPath() : runtime;
    return QStringLiteral("%1/kettwerk-%2-%3").arg(folder).arg(::getuid()).arg(display);
}

// Reads one start's list as it comes, answers that it was taken, and hands it on.
void Receive(QLocalSocket* socket, const std::function<void(QByteArray)>& take) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, take] {
        if (socket->bytesAvailable() > kLargestList + 4) {
            socket->abort();
            return;
        }
        QDataStream in(socket);
        in.startTransaction();
        QByteArray uriList;
        in >> uriList;
        if (!in.commitTransaction()) {
            return;  // not all there yet
        }
        socket->write(QByteArray(1, kTaken));
        socket->flush();
        take(uriList);
    });
}

}  // namespace

struct SingleInstance::Listener {
    std::function<void(QByteArray)> take;
    QLocalServer server;
};

bool SingleInstance::HandOver(const QByteArray& uriList) {
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(kWaitMs)) {
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << uriList;
    socket.write(message);
    // Taken once the running one says so: its answer comes after it has read the whole list.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kWaitMs)) {
    }
    return socket.waitForReadyRead(kWaitMs) && socket.read(1) == QByteArray(1, kTaken);
}

SingleInstance::SingleInstance(QWidget*, std::function<void(QByteArray)> take)
    : listener_(std::make_unique<Listener>()) {
    listener_->take = std::move(take);
    QLocalServer& server = listener_->server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName();
    // A socket left by one that ended without removing it; a running one would have taken the hand-over.
    if (!server.listen(name) && server.serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name);
        server.listen(name);
    }
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = listener_->server.nextPendingConnection()) {
            Receive(socket, listener_->take);
        }
    });
}

SingleInstance::~SingleInstance() = default;
