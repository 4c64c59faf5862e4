#include "error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "box_icon.h"
#include "desktop_notice.h"
#include "error_text.h"
#include "icon_search_paths.h"

void ShowErrorBox(const QString& text, QWidget* mainWindow) {
    // A pressed button or a drag must not stay half done behind the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    QPointer<QWidget> active = QApplication::activeWindow() ? QApplication::activeWindow() : mainWindow;
    // A user who went on elsewhere may not see the box come up behind the window they work in.
    if (!QApplication::activeWindow() && mainWindow) {
        DesktopNotice::Of(mainWindow).Tell(text);
    }
    QPointer<QWidget> focus = QApplication::focusWidget();

    LeaveOutIconPathsNotWorthSearching();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kettwerk"), text, QMessageBox::Ok, active);
    box.setTextFormat(Qt::PlainText);  // a path may hold "<" or "&": it is text, never markup
    UseSystemIcon(box);
    box.exec();

    // Without a window manager nobody re-activates the window after the box, and accelerators need an active one.
    if (active) {
        active->activateWindow();
    }
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

void ShowCaught(const std::exception_ptr& error, QWidget* mainWindow) {
    ShowErrorBox(QString::fromStdU16String(ErrorTextOf(error)), mainWindow);
}

void RunGuarded(const std::function<void()>& handler, QWidget* mainWindow) {
    try {
        handler();
    } catch (...) {
        ShowCaught(std::current_exception(), mainWindow);
    }
}
