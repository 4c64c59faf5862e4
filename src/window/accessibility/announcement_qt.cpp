/*
 * Raises text on window as a Qt accessibility announcement event.
 */
#include <QAccessible>
#include <QWidget>

#include "announcement.h"

void Announce(QWidget* window, const QString& text) {
    QAccessibleAnnouncementEvent announcement(window, text);
    QAccessible::updateAccessibility(&announcement);
}
