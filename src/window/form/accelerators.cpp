#include "accelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

#include "mnemonic.h"

namespace {

// The accelerator letter of a caption such as "Ver&kettieren", lower case.
QChar AcceleratorOf(const QPushButton* button) {
    const qsizetype at = MnemonicIndex(button->text());
    return at >= 0 ? button->text().at(at).toLower() : QChar();
}

}  // namespace

ImmediateAccelerators::ImmediateAccelerators(QWidget* window, QList<QPushButton*> buttons)
    : QObject(window), window_(window), buttons_(std::move(buttons)) {
    for (QPushButton* button : buttons_) {
        // The button keeps its own mnemonic (Alt+letter), which screen readers announce as its key binding; its
        // shortcut event is taken here, before the button would animate the click.
        button->installEventFilter(this);
        // Letter keys carry the upper-case letter's code. Alt+Shift+letter is the same accelerator.
        const Qt::Key key = Qt::Key(AcceleratorOf(button).toUpper().unicode());
        auto* shifted = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, key)), window_);
        // Each signal named where it is connected: a table of them would hold addresses fixed when the program
        // was linked, which for a class in a DLL (mingw-w64's GCC 14) are not the ones Qt compares with.
        const auto click = [button] { button->click(); };
        connect(shifted, &QShortcut::activated, button, click);
        connect(shifted, &QShortcut::activatedAmbiguously, button, click);
    }
    window_->installEventFilter(this);
}

bool ImmediateAccelerators::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        if (auto* button = qobject_cast<QPushButton*>(watched); button && buttons_.contains(button)) {
            // Also when ambiguous: whatever else matched the key clicks this same button.
            button->click();
            return true;
        }
        return false;
    }
    // A push button ignores letter keys, so they reach the window; the bare accelerator letter then clicks as Alt
    // would.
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
