/*
 * Finds the notice among the window's direct children or makes one, which the window then owns.
 */
#include "desktop_notice.h"

#include <QWidget>

DesktopNotice::DesktopNotice(QWidget* window) : QObject(window) {}

DesktopNotice& DesktopNotice::Of(QWidget* window) {
    auto* notice = window->findChild<DesktopNotice*>(QString(), Qt::FindDirectChildrenOnly);
    return notice ? *notice : *new DesktopNotice(window);
}
