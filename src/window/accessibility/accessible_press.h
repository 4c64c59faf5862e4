#pragma once

#include <functional>

class QPushButton;

// Hands a press that assistive technology asks of button (a screen reader's "press", AT-SPI's doAction) to
// `press` at the moment it is asked for. Qt's own press animates the click and clicks 100 ms later from a timer,
// by which time input given after the press may have run first. Everything else the button tells assistive
// technology (name, key binding, state) stays as Qt tells it for a push button.
void RouteAccessiblePress(QPushButton* button, std::function<void()> press);
