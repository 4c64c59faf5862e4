#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

#include "window_name_event.h"

namespace {

// Where Qt's bridge puts its objects on the bus, and the name of its connection there.
const QString kObjectPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kBridgeConnection = QStringLiteral("a11y");

}  // namespace

void TellWindowNameChanged(QWidget* window, const QString& name) {
    const QDBusConnection bus(kBridgeConnection);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    if (!QAccessible::isActive() || !bus.isConnected() || !accessible) {
        return;  // nobody listens
    }
    QDBusMessage event =
        QDBusMessage::createSignal(kObjectPrefix + QString::number(QAccessible::uniqueId(accessible)),
                                   QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    QDBusArgument application;  // the sending application's root object, as the bridge names it in every event
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(kObjectPrefix + QStringLiteral("root"));
    application.endStructure();
    event << QStringLiteral("accessible-name") << 0 << 0 << QVariant::fromValue(QDBusVariant(name))
          << QVariant::fromValue(application);
    bus.send(event);
}
