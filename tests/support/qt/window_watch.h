#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>

namespace kettwerk::testing {

// Set on a window while a case's body answers it.
inline constexpr char kAnsweredByCase[] = "kettwerkAnsweredByCase";

// Runs body once on the first window of type T that is open and visible (a box, a dialog, modal or not),
// looking for it from the event loop. Scoped: its timer ends with it, so nothing it set up can fire into a later
// test. Fired() tells whether the window came.
template <typename T>
class WhenWindowOpens {
public:
    explicit WhenWindowOpens(std::function<void(T*)> body) : body_(std::move(body)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            T* opened = qobject_cast<T*>(QApplication::activeModalWidget());
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!opened && window->isVisible()) {
                    opened = qobject_cast<T*>(window);
                }
            }
            if (!opened || !opened->isVisible()) {
                return;
            }
            timer_.stop();
            fired_ = true;
            // While its body runs the window is the case's to answer: the body bounds its own waits.
            const QPointer<T> answering(opened);
            opened->setProperty(kAnsweredByCase, true);
            body_(opened);
            if (answering) {
                answering->setProperty(kAnsweredByCase, false);
            }
        });
        timer_.start();
    }
    WhenWindowOpens(const WhenWindowOpens&) = delete;
    WhenWindowOpens& operator=(const WhenWindowOpens&) = delete;

    bool Fired() const { return fired_; }

private:
    std::function<void(T*)> body_;
    QTimer timer_;
    bool fired_ = false;
};

// Every suite's watcher for a box or dialog that nobody answers: a test that meets one it did not expect would
// otherwise wait for ever. One still open after a few seconds without a case's body answering it is closed (as
// "Abbrechen" or the escape button would) and named in Unanswered(), which the suite checks after each case. A
// body that answers a dialog bounds its own waits (a slow machine reads a folder of 10,000 files into it, under
// wine most of all); the patience starts again once the body is done with the window and it is still open.
class UnansweredWindows {
public:
    UnansweredWindows() {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    UnansweredWindows(const UnansweredWindows&) = delete;
    UnansweredWindows& operator=(const UnansweredWindows&) = delete;

    // What was closed unanswered since the last call.
    QStringList Unanswered() { return std::exchange(unanswered_, {}); }

private:
    // Longer where the suites run under an emulator (wine), which starts each dialog slower.
    static constexpr int kPatienceMs = KETTWERK_DIALOG_PATIENCE_MS;

    void Look() {
        std::map<QDialog*, QElapsedTimer> stillOpen;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || !dialog->isVisible()) {
                continue;
            }
            if (dialog->property(kAnsweredByCase).toBool()) {
                continue;
            }
            const auto known = open_.find(dialog);
            QElapsedTimer since = known != open_.end() ? known->second : QElapsedTimer();
            if (!since.isValid()) {
                since.start();
            }
            if (since.elapsed() > kPatienceMs) {
                unanswered_ << dialog->windowTitle() + QStringLiteral(": ") + dialog->property("text").toString();
                dialog->reject();
                continue;
            }
            stillOpen.emplace(dialog, since);
        }
        open_ = std::move(stillOpen);
    }

    QTimer timer_;
    std::map<QDialog*, QElapsedTimer> open_;
    QStringList unanswered_;
};

}  // namespace kettwerk::testing
