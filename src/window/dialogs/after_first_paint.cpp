/*
 * Waits as an event filter for a widget's first paint, then schedules a callback.
 */
#include "after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget* widget, std::function<void()> then)
    : QObject(widget), then_(std::move(then)) {
    widget->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // The filter sees the event before the widget paints, so the call must wait a turn.
        QTimer::singleShot(0, watched, std::move(then_));
        deleteLater();
    }
    return false;
}
