#include "accessible_window.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include "accessible_factories.h"

namespace {

// Found as the window's child, so that the route lives and goes with the window.
class NameRoute : public QObject {
    Q_OBJECT

public:
    NameRoute(QWidget* window, std::function<QString()> name) : QObject(window), name_(std::move(name)) {}
    QString Name() const { return name_(); }

private:
    std::function<QString()> name_;
};

class RoutedWindow : public QAccessibleWidget {
public:
    RoutedWindow(QWidget* window, NameRoute* route) : QAccessibleWidget(window, QAccessible::Window), route_(route) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && route_ ? route_->Name() : QAccessibleWidget::text(t);
    }

private:
    QPointer<NameRoute> route_;
};

// Asked with each class name of an object, the most derived first: a window with a route gets the routed
// interface, every other object what the other factories give it.
QAccessibleInterface* RoutedWindows(const QString&, QObject* object) {
    auto* window = qobject_cast<QWidget*>(object);
    if (!window || !window->isWindow()) {
        return nullptr;
    }
    auto* route = object->findChild<NameRoute*>(QString(), Qt::FindDirectChildrenOnly);
    return route ? new RoutedWindow(window, route) : nullptr;
}

}  // namespace

void RouteAccessibleWindow(QWidget* window, std::function<QString()> name) {
    new NameRoute(window, std::move(name));
    UseAccessibleFactory(RoutedWindows, window);
}

#include "accessible_window.moc"
