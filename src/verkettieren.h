#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

class QIcon;
class QTranslator;

// The application shell: start-up, the guard around every handler, and the error box.

// A message as the error box shows it: one "." appended when the last UTF-16 unit's code is above that of the
// full stop (46). Texts ending in ".", "!", ")", "-", a space or a line break stay as they are.
std::u16string WithFullStop(std::u16string_view message);

// The message of a caught exception: a JoinError's German text, "Zu wenig Arbeitsspeicher" when memory ran out.
std::u16string MessageOf(std::exception_ptr error);

// Shows text in a modal error box titled "Kettwerk" with one OK button, owned by the active window (or the main
// window), and gives the activation and the focus back to where they were when the user confirms it.
void ShowErrorBox(const QString& text, QWidget* mainWindow);

// Runs handler; whatever it throws is shown in the error box and does not go further.
void RunGuarded(const std::function<void()>& handler, QWidget* mainWindow);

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
