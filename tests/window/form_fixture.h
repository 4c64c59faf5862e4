#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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

// Confirms the next modal message box as soon as it is open, recording what it showed.
inline void ConfirmNextBox(SeenBox& seen) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [&seen, timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen = {true,
                box->windowTitle(),
                box->text(),
                box->icon(),
                static_cast<int>(box->buttons().size()),
                box->textFormat(),
                box->parentWidget()};
        box->button(QMessageBox::Ok)->click();
    });
    timer->start();
}

}  // namespace kettwerk::testing
