#include "accessible_press.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>

#include "accessible_factories.h"
#include "mnemonic.h"

namespace {

// Found as the button's child, so that the route lives and goes with the button.
class PressRoute : public QObject {
    Q_OBJECT

public:
    PressRoute(QPushButton* button, std::function<void()> press) : QObject(button), press_(std::move(press)) {}
    void Press() const { press_(); }

private:
    std::function<void()> press_;
};

class RoutedButton : public QAccessibleWidget {
public:
    RoutedButton(QPushButton* button, PressRoute* route)
        : QAccessibleWidget(button, QAccessible::Button), route_(route) {}

    QString text(QAccessible::Text t) const override {
        QString text;
        if (t == QAccessible::Name) {
            text = button()->accessibleName();
            if (text.isEmpty()) {
                text = WithoutMnemonic(button()->text());
            }
        } else if (t == QAccessible::Accelerator) {
            text = button()->isDefault() ? QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText) : Keys();
        }
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.defaultButton = button()->isDefault();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled()) {
            names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (button()->isEnabled() && route_) {
            route_->Press();
        }
    }

    // Alt+letter presses the button and leaves the focus where it is: only the press is bound to it. An action
    // with no binding at all would be told the accelerator's (the bridge's fallback), so the others get an empty
    // one.
    QStringList keyBindingsForAction(const QString& action) const override {
        return {action == pressAction() ? Keys() : QString()};
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
    // As every other program writes them, "Alt+L" for "Liste &löschen".
    QString Keys() const { return button()->shortcut().toString(QKeySequence::NativeText); }

    QPointer<PressRoute> route_;
};

// Asked with each class name of an object, the most derived first, before Qt's own factory for widgets: a push
// button with a route gets the routed interface, every other object what Qt gives it.
QAccessibleInterface* RoutedButtons(const QString& className, QObject* object) {
    if (className != QLatin1String("QPushButton")) {
        return nullptr;
    }
    auto* route = object->findChild<PressRoute*>(QString(), Qt::FindDirectChildrenOnly);
    return route ? new RoutedButton(static_cast<QPushButton*>(object), route) : nullptr;
}

}  // namespace

void RouteAccessiblePress(QPushButton* button, std::function<void()> press) {
    new PressRoute(button, std::move(press));
    UseAccessibleFactory(RoutedButtons, button);
}

#include "accessible_press.moc"
