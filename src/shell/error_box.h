#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// Shows text in a modal error box titled "Kettwerk" with one OK button, owned by the active window (or the main
// window), and gives the activation and the focus back to where they were when the user confirms it.
void ShowErrorBox(const QString& text, QWidget* mainWindow);

// Runs handler; whatever it throws is shown in the error box and does not go further.
void RunGuarded(const std::function<void()>& handler, QWidget* mainWindow);

// Shows what was caught in the error box, in the words ErrorTextOf gives it.
void ShowCaught(const std::exception_ptr& error, QWidget* mainWindow);
