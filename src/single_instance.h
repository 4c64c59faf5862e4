#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

class QLocalServer;

// One Kettwerk a user's display: the first start listens on a local socket that only its user can reach, and
// a later start hands it the files it was given (as a drop's URI list) instead of opening a second window.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Hands uriList to the Kettwerk that runs on this display; true once it has taken them. A start that gets
    // false is the first and goes on to listen.
    static bool HandOver(const QByteArray& uriList);

    // Listens for later starts; each one's list goes to take, on the window's thread, from the event loop.
    explicit SingleInstance(std::function<void(QByteArray)> take, QObject* parent = nullptr);

private:
    void Receive();

    std::function<void(QByteArray)> take_;
    QLocalServer* server_;
};
