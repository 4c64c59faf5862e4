#pragma once

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace kettwerk::testing {

// What every window test leaves behind: no window of its own still on the screen.
inline bool NoWindowLeftOpen() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
}

}  // namespace kettwerk::testing
