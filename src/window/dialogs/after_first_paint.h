#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Calls `then` once, in the event loop's next turn after `widget` was first painted: for work that can wait until
// the user sees the window, and that the window's first picture should not wait for. Deletes itself then.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> then);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> then_;
};
