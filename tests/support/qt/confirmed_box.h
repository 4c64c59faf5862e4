#pragma once

#include <QMessageBox>
#include <QPushButton>

#include "window_watch.h"

namespace kettwerk::testing {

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
    WhenWindowOpens<QMessageBox> opens_;
};

}  // namespace kettwerk::testing
