#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

class QWidget;

// What a start hands over: its files (as a drop's URI list) and what lets the running window come to the front
// for it, the launcher's tokens that this start was given (Wayland's XDG_ACTIVATION_TOKEN, X11's
// DESKTOP_STARTUP_ID), which belong to whichever window answers the start.
struct HandedFiles {
    QByteArray uriList;
    QByteArray activationToken;
    QByteArray startupId;
};

// One Kettwerk a user's display: a later start hands the running one the files it was given instead of opening a
// second window. Who serves is decided once and for all: on POSIX systems the first start takes a lock that it
// holds for the life of its window, and listens on a socket in a folder that only its user can enter, checking
// each peer's user (single_instance_local.cpp); a later start only ever hands over, however long the running one
// takes to answer. On Windows the first start owns a mutex of the session for its life, and its window takes the
// files as a WM_COPYDATA message, found among the windows of the user's desktop by a property of its own
// (single_instance_win32.cpp).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The window's answer to a hand-over: false when it is going to close and takes no more files.
    using Take = std::function<bool(const HandedFiles&)>;

    SingleInstance();
    ~SingleInstance() override;

    // Before the application object exists: true once a running Kettwerk has taken these files, and this start
    // ends. False when this start opens the window: as the one that serves later starts, or (said on standard
    // error, in German) alone, where it can neither hand over nor serve. A running one that is going to close
    // is waited for, and this start then serves.
    bool HandOver(const HandedFiles& handed);

    // Takes later starts' files for window; each one's files go to take on the window's thread, from the event
    // loop, and the later start is answered with what take says.
    void Listen(QWidget* window, Take take);

private:
    struct State;
    std::unique_ptr<State> state_;
};
