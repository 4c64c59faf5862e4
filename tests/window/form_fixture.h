#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>

#include "kettwerk.h"
#include "verkettieren.h"

namespace kettwerk::testing {

// The window with the shell's own guard, shown and active, as a user meets it.
inline std::unique_ptr<TVerkettierenForm> ShownForm() {
    auto form = std::make_unique<TVerkettierenForm>(RunGuarded);
    form->show();
    form->activateWindow();
    return form;
}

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

// What an error box showed before the test confirmed it.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
    QWidget* parent = nullptr;
};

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

// Confirms the next error box as soon as it is open; `seen` records what it showed.
class ConfirmNextBox {
public:
    ConfirmNextBox()
        : opens_([this](QMessageBox* box) {
              seen = {true,
                      box->windowTitle(),
                      box->text(),
                      box->icon(),
                      static_cast<int>(box->buttons().size()),
                      box->textFormat(),
                      box->parentWidget()};
              box->button(QMessageBox::Ok)->click();
          }) {}

    SeenBox seen;

private:
    WhenModalOpens<QMessageBox> opens_;
};

// What every window test leaves behind: no window of its own still on the screen.
inline bool NoWindowLeftOpen() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
}

}  // namespace kettwerk::testing
