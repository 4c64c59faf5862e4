#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include "taskbar_progress.h"

// The launcher entry's signal, which docks and task managers match to the desktop entry the program was started
// from. It knows a share and whether to show it; a join whose share cannot be told, and a failure, show none
// (the failure asks for attention on its own).
void ShowOnTaskbar(QWidget*, const TaskbarState& state) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage update =
        QDBusMessage::createSignal(QStringLiteral("/de/kettwerk/kettwerk"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    const bool shown = state.kind == TaskbarState::Kind::kShare;
    properties.insert(QStringLiteral("progress-visible"), shown);
    if (shown) {
        properties.insert(QStringLiteral("progress"),
                          static_cast<double>(state.done) / static_cast<double>(state.total));
    }
    update << QStringLiteral("application://de.kettwerk.kettwerk.desktop") << properties;
    bus.send(update);
}
