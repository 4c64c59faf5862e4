#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace kettwerk::testing {

// A drag's data naming local files, as the toolkit makes it from URLs.
inline QMimeData* FileUrls(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    data->setUrls(urls);
    return data;
}

// Delivers a whole drag (enter, move, drop) to widget as the toolkit would, with the toolkit's propagation to
// parents that take drops. Returns whether the drop was accepted.
inline bool DragAndDrop(QWidget* widget, QMimeData* data) {
    const QPoint at = widget->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted()) {
        delete data;
        return false;
    }
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    delete data;
    return drop.isAccepted();
}

}  // namespace kettwerk::testing
