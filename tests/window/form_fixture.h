#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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
