#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "desktop_notice.h"

// Asked and not waited for: a desktop without a notification service (a session of its own, a bare window
// manager) answers with an error, which changes nothing.
void DesktopNotice::Tell(const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.kettwerk.kettwerk"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));  // normal
    notify << QStringLiteral("Kettwerk") << shown_ << QStringLiteral("kettwerk") << text << QString() << QStringList()
           << hints << qint32(-1);
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<quint32> reply = *call;
        if (reply.isValid()) {
            shown_ = reply.value();
        }
        call->deleteLater();
    });
}
