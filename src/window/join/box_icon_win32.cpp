#ifndef NOMINMAX
#define NOMINMAX
#endif
#define OEMRESOURCE  // the OIC_ names of the system's icons
#include <windows.h>

// After windows.h: Qt's header needs its types.
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>

#include "box_icon.h"

void UseSystemIcon(QMessageBox& box) {
    int icon = 0;
    switch (box.icon()) {
        case QMessageBox::Critical:
            icon = OIC_ERROR;
            break;
        case QMessageBox::Warning:
            icon = OIC_WARNING;
            break;
        case QMessageBox::Question:
            icon = OIC_QUES;
            break;
        case QMessageBox::Information:
            icon = OIC_INFORMATION;
            break;
        case QMessageBox::NoIcon:
            return;
    }
    // The size the style gives a box's icon, in the box's device pixels: the system draws its icons for it.
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const qreal ratio = box.devicePixelRatioF();
    const int pixels = static_cast<int>(size * ratio);
    const auto handle =
        static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(icon), IMAGE_ICON, pixels, pixels, LR_SHARED));
    if (!handle) {
        return;  // the style's icon stays
    }
    // Into the box's own icon label: setIconPixmap would leave the box without its kind (its sound, what a
    // screen reader and the callers read of it).
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    if (!label) {
        return;
    }
    QPixmap picture = QPixmap::fromImage(QImage::fromHICON(handle));
    picture.setDevicePixelRatio(ratio);
    label->setPixmap(picture);
}
