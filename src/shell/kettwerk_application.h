#pragma once

#include <QApplication>

#include "error_box.h"
#include "error_text.h"

class QIcon;
class QTranslator;

// The application shell: the application object and start-up.

// Catches what still escapes an event handler outside the guard, so that it is shown rather than unwinding
// through the toolkit, whose frames run no destructors.
class KettwerkApplication : public QApplication {
public:
    KettwerkApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

private:
    QWidget* mainWindow_ = nullptr;
};

// Where settings would go: a path under /proc, where no folder can be made, so that nothing is read or written.
inline constexpr char kNoSettingsPath[] = "/proc/self/kettwerk-keeps-no-settings";

// The program's icon for its windows: the sizes the package installs, up to this many pixels.
inline constexpr int kLargestWindowIcon = 128;
QIcon WindowIcon();

// Start-up's work on the application object before the main window exists: the icon, Qt's German texts (kept
// by translator), the title, and no settings read or written.
void PrepareApplication(QTranslator& translator);

// The whole program: start-up, the message loop until the main window closes, exit code.
int RunKettwerk(int& argc, char** argv);
