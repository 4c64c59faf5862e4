/*
 * Pins the exact German text for an error code and path, as IoErrorMessage returns it and as a
 * JoinError carries it. A table of cases drives one parameterized test; a separate test builds a
 * JoinError directly.
 */
#include <gtest/gtest.h>

#include "io_error_message.h"
#include "join_error.h"
#include "utf.h"

namespace kettwerk {
namespace {

struct MessageCase {
    IoCode code;
    // Both views own nothing, so a row must point at text that outlives the test run, as string
    // literals do.
    std::u16string_view path;
    std::u16string_view expected;
};

class IoErrorMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(IoErrorMessageTest, GivesTheGermanSentence) {
    const MessageCase& c = GetParam();
    EXPECT_EQ(IoErrorMessage(c.code, c.path), c.expected) << c.code;
}

// Only code 3 puts the path into its text; elsewhere the path must leave no trace, so 32 with "%d"
// gives "E/A-Fehler 32". Codes without their own sentence show their number, down to INT32_MIN,
// which has no positive counterpart in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Codes, IoErrorMessageTest,
    ::testing::Values(MessageCase{2, u"C:\\x", u"Datei nicht gefunden"},
                      MessageCase{3, u"C:\\Daten\\neu\\film.avi", u"Ungültiger Dateiname - C:\\Daten\\neu\\film.avi"},
                      MessageCase{3, u"", u"Ungültiger Dateiname - "},
                      // A placeholder inside the path is copied, never expanded.
                      MessageCase{3, u"/tmp/%s%d%%n", u"Ungültiger Dateiname - /tmp/%s%d%%n"},
                      MessageCase{4, u"x", u"Zu viele geöffnete Dateien"},
                      MessageCase{5, u"%s", u"Dateizugriff verweigert"},
                      MessageCase{100, u"x", u"Versuch hinter dem Dateiende zu lesen"},
                      MessageCase{101, u"x", u"Zu wenig Speicherplatz"},
                      MessageCase{106, u"x", u"Ungültige numerische Eingabe"}, MessageCase{0, u"x", u"E/A-Fehler 0"},
                      MessageCase{32, u"%d", u"E/A-Fehler 32"}, MessageCase{112, u"x", u"E/A-Fehler 112"},
                      MessageCase{-7, u"x", u"E/A-Fehler -7"}, MessageCase{INT32_MIN, u"x", u"E/A-Fehler -2147483648"},
                      MessageCase{INT32_MAX, u"x", u"E/A-Fehler 2147483647"}));

TEST(JoinErrorTest, CarriesCodePathAndTheMessageMadeFromThem) {
    const JoinError error(3, u"/nirgends/ziel");
    EXPECT_EQ(error.Code(), 3);
    EXPECT_EQ(error.Path(), u"/nirgends/ziel");
    EXPECT_EQ(error.Message(), u"Ungültiger Dateiname - /nirgends/ziel");
    // Narrow text, compared byte for byte, so the "ü" also checks the conversion from UTF-16.
    EXPECT_STREQ(error.what(), "Ungültiger Dateiname - /nirgends/ziel");
}

}  // namespace
}  // namespace kettwerk
