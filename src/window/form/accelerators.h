#pragma once

#include <QList>
#include <QObject>

class QPushButton;
class QWidget;

// The buttons' accelerator letters ("Ver&kettieren": k), clicking at once as a mouse click does: Alt+letter from
// anywhere in the window, compared without regard to case (so Alt+Shift+letter too), and the bare letter while a
// button has the focus. The buttons keep their mnemonics, so that assistive technology announces them, but not
// the way a button handles one: it would animate the click and fire it 100 ms later, after input the user gave
// next, and move the focus.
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
