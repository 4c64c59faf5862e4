#pragma once

#include <QString>
#include <functional>

class QWidget;

// Gives `window` to assistive technology as a frame, the role of an application's main window (Qt gives a plain
// top-level widget the role of a filler, whose name changes a screen reader does not present), named by `name`.
void RouteAccessibleWindow(QWidget* window, std::function<QString()> name);
