/*
 * Registers accessibility factories and makes Qt forget an object's interface.
 */
#include "accessible_factories.h"

#include <QList>

void UseAccessibleFactory(QAccessible::InterfaceFactory factory, QObject* object) {
    static QList<QAccessible::InterfaceFactory> installed;
    if (!installed.contains(factory)) {
        QAccessible::installFactory(factory);
        installed << factory;
    }
    // The query makes an interface if there is none yet; either way it is then deleted.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}
