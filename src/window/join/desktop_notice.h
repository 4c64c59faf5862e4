#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Tells a user who went on elsewhere that a join has ended, where the desktop shows no taskbar button or dock
// that would: a notification of the desktop (on Linux the freedesktop one, with the desktop entry's name and icon;
// Windows flashes the taskbar button instead, and there this tells nothing). A notice of the join before is
// replaced, not piled up beside the new one.
class DesktopNotice : public QObject {
    Q_OBJECT

public:
    // The window's notice, made as it is first needed.
    static DesktopNotice& Of(QWidget* window);

    // The caption "Fertig!" or a failure's text, as the window or the error box says it.
    void Tell(const QString& text);

private:
    explicit DesktopNotice(QWidget* window);

    quint32 shown_ = 0;  // the desktop's number of the notice shown last, 0 for none
};
