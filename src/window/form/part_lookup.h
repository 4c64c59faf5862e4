#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <set>

class HeldInput;
class QThread;

// The run of parts that a file added alone brings (kettwerk::PartRun), looked up beside the window's thread. Each
// part is one look-up of its name, and on a slow folder (a share far away, a disk that spins up) each may take a
// second or more. A run found at once (a local folder) is listed at once; one that takes longer is left to run
// beside the window, which meanwhile repaints and answers the window system while the user's input waits, as
// during a join, to be handed on once the run is listed.
class PartLookup : public QObject {
    Q_OBJECT

public:
    // The run, what it leaves out beyond a missing part (German, empty for nothing), or what stopped its look-up;
    // on the window's thread, inside Start() or later from the event loop.
    using Done = std::function<void(const QStringList& parts, const QString& gap, std::exception_ptr failure)>;

    PartLookup(HeldInput& held, QObject* parent);
    // Waits for look-ups still running: their threads never outlive the window.
    ~PartLookup() override;

    // Looks up the run that first begins and hands it to `done`: at once, or, where that takes longer, with the
    // window's input held until `done` has had it; the held input goes on after that. Throws std::bad_alloc where
    // no thread can be started.
    void Start(const QString& first, Done done);

private:
    HeldInput& held_;
    std::set<QThread*> running_;
};
