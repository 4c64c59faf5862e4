#pragma once

#include <QList>
#include <QObject>

class QPushButton;
class QWidget;

// The buttons' accelerator letters ("Ver&kettieren": k), clicking at once as a mouse click does: Alt+letter from
// anywhere in the window, compared without regard to case (so Alt+Shift+letter too), and the bare letter while a
// button has the focus. A button's own mnemonic is given up for it: it animates the click and fires it 100 ms
// later, after input the user gave next. The "&" still underlines the letter.
class ImmediateAccelerators : public QObject {
    Q_OBJECT

public:
    ImmediateAccelerators(QWidget* window, QList<QPushButton*> buttons);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QList<QPushButton*> buttons_;
};
