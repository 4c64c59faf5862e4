// File names are bytes on POSIX systems: every byte string must survive the trip through the program's UTF-16
// texts unchanged, and no text may be turned into the name of a different file.

#include <gtest/gtest.h>

#include <string>

#include "utf.h"

namespace kettwerk {
namespace {

class PathBytesRoundTripTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PathBytesRoundTripTest, ComesBackAsTheSameBytes) {
    const std::string& bytes = GetParam();
    const std::u16string text = Utf16FromPathBytes(bytes);
    EXPECT_EQ(PathBytesFromUtf16(text), bytes);
}

INSTANTIATE_TEST_SUITE_P(AnyBytes, PathBytesRoundTripTest,
                         ::testing::Values(std::string("/home/anna/film.avi.001"), std::string("Bücher/€😀"),
                                           std::string("caf\xe9.001"),   // Latin-1
                                           std::string("\xff\xfe.001"),  // never part of UTF-8
                                           std::string("\xc0\xaf"),      // overlong "/"
                                           std::string("\xed\xa0\x80"),  // an encoded surrogate
                                           std::string("a\xe2\x82"),     // cut short at the end
                                           std::string("\xe2\x82"
                                                       "b"),                 // cut short before an ASCII byte
                                           std::string("\xf4\x90\x80\x80"),  // beyond U+10FFFF
                                           std::string("\x80\xbf\xc3\xa9")   // stray continuations, then "é"
                                           ));

TEST(PathBytesTest, ValidUtf8IsDecodedAndInvalidBytesBecomeEscapes) {
    EXPECT_EQ(Utf16FromPathBytes("\xc3\xa9"), u"é");
    EXPECT_EQ(Utf16FromPathBytes("caf\xe9"), std::u16string(u"caf") + char16_t(0xDCE9));
}

// Texts that no name produces: a lone high surrogate, an "escape" of an ASCII byte, and escapes that would read
// back as "é", a different text, so the name they give is another file's.
TEST(PathBytesTest, TextThatNoNameGivesNamesNoFile) {
    for (const std::u16string& text : {std::u16string(u"teil") + char16_t(0xD800), std::u16string(1, char16_t(0xDC41)),
                                       std::u16string{char16_t(0xDCC3), char16_t(0xDCA9)}}) {
        EXPECT_FALSE(PathBytesFromUtf16(text).has_value()) << Utf8ForDisplay(text);
    }
}

}  // namespace
}  // namespace kettwerk
