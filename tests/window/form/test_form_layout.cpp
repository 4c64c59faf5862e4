#include <gtest/gtest.h>

#include <string>

#include "form_layout.h"

namespace kettwerk {
namespace {

// At 120 dpi, for which the form was laid out, the text height is 16 and every place is the design's.
TEST(FormLayoutTest, At120DpiEveryPlaceIsTheDesignsOwn) {
    const FormLayout l = AdaptLayout(16);
    EXPECT_EQ(l.button1, (Rect{280, 16, 121, 25}));
    EXPECT_EQ(l.listBox1, (Rect{0, 0, 261, 355}));
    EXPECT_EQ(l.client, (Rect{0, 0, 633, 355}));
}

// At 96 dpi the text height is 12, and every place and size scales by 12/16.
TEST(FormLayoutTest, At96DpiEveryPlaceScalesByTwelveSixteenths) {
    const FormLayout l = AdaptLayout(12);
    EXPECT_EQ(l.button1, (Rect{210, 12, 91, 19}));
    EXPECT_EQ(l.listBox1.width, 196);
    EXPECT_EQ(l.client, (Rect{0, 0, 475, 266}));
}

class ScaledLayoutTest : public ::testing::TestWithParam<int> {};

// Edges are scaled, not sizes: controls that meet at 120 dpi still meet, and the list still reaches the
// bottom of the client area.
TEST_P(ScaledLayoutTest, EdgesStillMeet) {
    const FormLayout l = AdaptLayout(GetParam());
    EXPECT_EQ(l.listBox1.top + l.listBox1.height, l.client.height);
    EXPECT_EQ(l.button1.left, l.button2.left);
    EXPECT_EQ(l.button1.left + l.button1.width, l.button3.left + l.button3.width);
}

INSTANTIATE_TEST_SUITE_P(TextHeights, ScaledLayoutTest, ::testing::Range(8, 41),
                         [](const auto& info) { return "TextHeight" + std::to_string(info.param); });

TEST(FormLayoutTest, FontFollowsTheDensityRoundingHalvesAway) {
    EXPECT_EQ(FontPixelsForDpi(120), 13);
    EXPECT_EQ(FontPixelsForDpi(96), 10);   // 10.4
    EXPECT_EQ(FontPixelsForDpi(144), 16);  // 15.6
    EXPECT_EQ(FontPixelsForDpi(240), 26);
    EXPECT_EQ(MulDivRound(5, 3, 2), 8);    // 7.5 goes up
    EXPECT_EQ(MulDivRound(-5, 3, 2), -8);  // -7.5 goes down
}

}  // namespace
}  // namespace kettwerk
