#include "accelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace {

// The accelerator letter of a caption such as "Ver&kettieren", lower case.
QChar AcceleratorOf(const QPushButton* button) {
    const QString text = button->text();
    const int at = text.indexOf(u'&');
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
}

}  // namespace

ImmediateAccelerators::ImmediateAccelerators(QWidget* window, QList<QPushButton*> buttons)
    : QObject(window), window_(window), buttons_(std::move(buttons)) {
    for (QPushButton* button : buttons_) {
        button->setShortcut(QKeySequence());
        // Letter keys carry the upper-case letter's code.
        const Qt::Key key = Qt::Key(AcceleratorOf(button).toUpper().unicode());
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
            auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, key)), window_);
            connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
        }
    }
    window_->installEventFilter(this);
}

// A push button ignores letter keys, so they reach the window; the bare accelerator letter then clicks as Alt would.
bool ImmediateAccelerators::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (!qobject_cast<QPushButton*>(QApplication::focusWidget()) ||
        (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) || key->text().isEmpty()) {
        return false;
    }
    const QChar letter = key->text().at(0).toLower();
    for (QPushButton* button : buttons_) {
        if (AcceleratorOf(button) == letter) {
            button->click();
            return true;
        }
    }
    return false;
}
