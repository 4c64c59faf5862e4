#include "part_lookup.h"

#include <QFileInfo>
#include <QThread>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "file_layer.h"
#include "held_input.h"
#include "part_run.h"

namespace {

// A few look-ups deep: a small stack is plenty.
constexpr unsigned kLookUpStackBytes = 128 * 1024;

// How long the window waits for a look-up before it lets it run beside and goes on: longer than a local disk
// takes, short enough not to be felt as a freeze.
constexpr unsigned long kPromptMs = 200;

QString FileName(const std::u16string& path) {
    return QFileInfo(QString::fromStdU16String(path)).fileName();
}

// "Teil film.avi.003 fehlt; film.avi.004 bis film.avi.005 nicht übernommen", so that a "Fertig!" after it is
// never taken for the whole file.
QString GapText(const std::optional<kettwerk::PartGap>& gap) {
    if (!gap) {
        return {};
    }
    const QString after = gap->firstAfter == gap->lastAfter
                              ? FileName(gap->firstAfter)
                              : QStringLiteral("%1 bis %2").arg(FileName(gap->firstAfter), FileName(gap->lastAfter));
    return QStringLiteral("Teil %1 fehlt; %2 nicht übernommen").arg(FileName(gap->missing), after);
}

}  // namespace

PartLookup::PartLookup(HeldInput& held, QObject* parent) : QObject(parent), held_(held) {}

PartLookup::~PartLookup() {
    for (QThread* thread : running_) {
        thread->wait();
        delete thread;
    }
}

void PartLookup::Start(const QString& first, Done done) {
    struct State {
        kettwerk::FoundParts found;
        std::exception_ptr failure;
        std::shared_ptr<HeldInput::Busy> busy;  // set once the look-up is left to run beside the window
    };
    auto state = std::make_shared<State>();
    QThread* thread = QThread::create([state, name = first.toStdU16String()] {
        try {
            state->found = kettwerk::FindParts(name, kettwerk::SystemFileLayer());
        } catch (...) {
            state->failure = std::current_exception();
        }
    });
    thread->setStackSize(kLookUpStackBytes);
    const auto hand = [state, done = std::move(done)] {
        QStringList parts;
        for (const std::u16string& part : state->found.run) {
            parts << QString::fromStdU16String(part);
        }
        done(parts, GapText(state->found.gap), state->failure);
    };
    // Comes on the window's thread once the look-up's thread has ended; a look-up that was waited for is done.
    connect(thread, &QThread::finished, this, [this, thread, state, hand] {
        if (!state->busy) {
            return;
        }
        running_.erase(thread);
        thread->wait();
        thread->deleteLater();
        hand();
        state->busy.reset();
        held_.RunHeld();
    });
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        delete thread;
        throw std::bad_alloc();
    }
    // A folder that answers at once (a local disk) is listed at once, as if nothing had gone beside the window.
    if (thread->wait(kPromptMs)) {
        delete thread;
        hand();
        return;
    }
    state->busy = std::make_shared<HeldInput::Busy>(held_);
    running_.insert(thread);
}
