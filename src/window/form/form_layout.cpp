/*
 * Scales one fixed design by the text height: each edge is rounded by MulDivRound, and sizes are
 * the differences of rounded edges.
 */
#include "form_layout.h"

#include <cstdlib>

namespace kettwerk {

int MulDivRound(int a, int b, int c) {
    // Widened before multiplying, so that the product cannot overflow an int; c must not be 0.
    const long long num = static_cast<long long>(a) * b;
    // Half the divisor is added before the division truncates, on magnitudes so that both signs
    // round alike: 13 * 96 / 120 is (2496 + 120) / 240 = 10.
    const long long mag = (std::llabs(num) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return static_cast<int>((num < 0) != (c < 0) ? -mag : mag);
}

int FontPixelsForDpi(int dpi) {
    return MulDivRound(kDesignFontPixels, dpi, kDesignDpi);
}

FormLayout DesignLayout() {
    return FormLayout{
        .client = {0, 0, 633, 355},
        .listBox1 = {0, 0, 261, 355},
        .button1 = {280, 16, 121, 25},
        .labeledEdit1 = {280, 76, 337, 24},
        .button2 = {280, 120, 121, 25},
        .button3 = {280, 172, 121, 25},
        .staticText1 = {280, 220, 0, 0},
        .button4 = {436, 16, 121, 25},
    };
}

namespace {

Rect Scale(const Rect& r, int t) {
    const int left = MulDivRound(r.left, t, kDesignTextHeight);
    const int top = MulDivRound(r.top, t, kDesignTextHeight);
    // At t = 13 labeledEdit1 runs from 228 to 501 and is 273 wide; its width of 337 scaled alone
    // would give 274.
    return Rect{left, top, MulDivRound(r.left + r.width, t, kDesignTextHeight) - left,
                MulDivRound(r.top + r.height, t, kDesignTextHeight) - top};
}

}  // namespace

FormLayout AdaptLayout(int textHeight) {
    const FormLayout d = DesignLayout();
    if (textHeight == kDesignTextHeight) {
        return d;
    }
    const int t = textHeight;
    // Filled by position, so the order must stay that of FormLayout's members: all are Rect, and a
    // swap would still compile.
    return FormLayout{Scale(d.client, t),  Scale(d.listBox1, t), Scale(d.button1, t),     Scale(d.labeledEdit1, t),
                      Scale(d.button2, t), Scale(d.button3, t),  Scale(d.staticText1, t), Scale(d.button4, t)};
}

}  // namespace kettwerk
