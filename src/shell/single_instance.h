#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

class QWidget;

// One Kettwerk a user's display: a later start hands the running one the files it was given (as a drop's URI list)
// instead of opening a second window. On POSIX systems the running one listens on a local socket that only its user
// can reach (single_instance_local.cpp); on Windows its window takes them as a WM_COPYDATA message, found among the
// windows of the user's desktop by a property of its own (single_instance_win32.cpp).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Hands uriList to the Kettwerk that runs on this display; true once it has taken them. A start that gets
    // false is the first and goes on to listen.
    static bool HandOver(const QByteArray& uriList);

    // Listens for later starts, on behalf of window; each one's list goes to take, on the window's thread, from
    // the event loop.
    SingleInstance(QWidget* window, std::function<void(QByteArray)> take);
    ~SingleInstance() override;

private:
    struct Listener;
    std::unique_ptr<Listener> listener_;
};
