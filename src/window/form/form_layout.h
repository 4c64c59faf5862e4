#pragma once

// The main window's layout in pixels at 120 dpi, where the window font's text height is 16, and the rules by
// which it follows another screen density. Pure arithmetic, so that the rules can be checked without a
// screen.

namespace kettwerk {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct FormLayout {
    Rect client;
    Rect listBox1;
    Rect button1;
    Rect labeledEdit1;
    Rect button2;
    Rect button3;
    Rect staticText1;  // left and top only: its size follows its text
    Rect button4;
    bool operator==(const FormLayout&) const = default;
};

inline constexpr int kDesignDpi = 120;
inline constexpr int kDesignFontPixels = 13;
inline constexpr int kDesignTextHeight = 16;
// Given in device-independent pixels after the adaptation, so never scaled.
inline constexpr int kStaticTextHeight = 200;
// The gap between the target label's bottom and the edit's top, at every density.
inline constexpr int kEditLabelGap = 3;

// a * b / c rounded to the nearest whole number, halves away from zero.
int MulDivRound(int a, int b, int c);

// The window font's character height at the given density: 13 at 120 dpi, 10 at 96, 16 at 144.
int FontPixelsForDpi(int dpi);

FormLayout DesignLayout();

// Scales every position and size by textHeight / 16. Right and bottom edges are scaled, not widths and heights,
// so that controls that meet at 120 dpi still meet. At 16 the layout comes back unchanged.
FormLayout AdaptLayout(int textHeight);

}  // namespace kettwerk
