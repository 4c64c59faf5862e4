#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kettwerk::testing {

// Runs body once on the first modal widget of type T that is open and visible, looking for it from the event
// loop. Scoped: its timer ends with it, so nothing it set up can fire into a later test. Fired() tells whether
// the widget came.
template <typename T>
class WhenModalOpens {
public:
    explicit WhenModalOpens(std::function<void(T*)> body) : body_(std::move(body)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible()) {
                return;
            }
            timer_.stop();
            fired_ = true;
            body_(modal);
        });
        timer_.start();
    }
    WhenModalOpens(const WhenModalOpens&) = delete;
    WhenModalOpens& operator=(const WhenModalOpens&) = delete;

    bool Fired() const { return fired_; }

private:
    std::function<void(T*)> body_;
    QTimer timer_;
    bool fired_ = false;
};

}  // namespace kettwerk::testing
