/*
 * Checks the two tables behind a failed join's message: from error code to German sentence, and
 * from errno to the Windows code that selects the sentence. A JoinError joins code and path into
 * that sentence and carries it in UTF-16 and as bytes. The errno cases pin single pairs, and a
 * sweep over the whole errno range then shows that no other errno slips onto a code with a
 * sentence of its own.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "errno_codes.h"
#include "io_error_message.h"
#include "join_error.h"
#include "utf.h"

namespace kettwerk {
namespace {

// Only the sentence of code 3 contains the path. The other cases pass one too, some with percent
// signs, to show that it leaves their text unchanged. Codes without a sentence print as signed
// decimal numbers, down to INT32_MIN.
struct MessageCase {
    std::int32_t code;
    std::u16string_view path;
    std::u16string_view expected;
};

class IoErrorMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(IoErrorMessageTest, GivesTheGermanSentence) {
    const MessageCase& c = GetParam();
    EXPECT_EQ(IoErrorMessage(c.code, c.path), c.expected) << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IoErrorMessageTest,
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
    // what() must hold the same sentence as Message(), in the encoding of this file's narrow
    // literals, so the umlaut is compared as well.
    EXPECT_STREQ(error.what(), "Ungültiger Dateiname - /nirgends/ziel");
}

struct ErrnoCase {
    int error;
    std::int32_t code;
};

class ErrnoMappingTest : public ::testing::TestWithParam<ErrnoCase> {};

// Messages must read the same on every platform, so each errno lands on the Windows code of the same meaning and
// never on a row of another one merely because the numbers coincide (EIO is 5 on Linux).
TEST_P(ErrnoMappingTest, KeepsTheMeaning) {
    EXPECT_EQ(WindowsCodeFromErrno(GetParam().error), GetParam().code);
}

// Several errnos may share a code: ENOTDIR, ENAMETOOLONG and ELOOP all make the path invalid, code
// 3. EPROTO has no counterpart, so it keeps its number with kUnmappedErrnoBit set, which holds it
// apart from the real codes.
INSTANTIATE_TEST_SUITE_P(Table, ErrnoMappingTest,
                         ::testing::Values(ErrnoCase{ENOENT, 2}, ErrnoCase{ENOTDIR, 3}, ErrnoCase{ENAMETOOLONG, 3},
                                           ErrnoCase{ELOOP, 3}, ErrnoCase{EMFILE, 4}, ErrnoCase{ENFILE, 4},
                                           ErrnoCase{EACCES, 5}, ErrnoCase{EPERM, 5}, ErrnoCase{EISDIR, 5},
                                           ErrnoCase{EROFS, 5}, ErrnoCase{EBADF, 6}, ErrnoCase{ENOSPC, 112},
                                           ErrnoCase{EDQUOT, 112}, ErrnoCase{EIO, 1117}, ErrnoCase{EFBIG, 223},
                                           ErrnoCase{EPIPE, 109}, ErrnoCase{ETXTBSY, 32},
                                           ErrnoCase{EPROTO, kUnmappedErrnoBit | EPROTO}));

TEST(ErrnoMappingTest, UnmappedErrnoNeverHitsATableRow) {
    // Linux numbers its errnos up to 133. The range includes 100, 101 and 106, network errors
    // there, which would read as end of file, disk full and bad number if passed through
    // unchanged.
    for (int error = 1; error < 134; ++error) {
        const auto code = WindowsCodeFromErrno(error);
        // These are the codes with a sentence of their own; the rest read as "E/A-Fehler" and the
        // number.
        const bool tableRow =
            code == 2 || code == 3 || code == 4 || code == 5 || code == 100 || code == 101 || code == 106;
        if (tableRow) {
            // This asks only whether the errno may reach a sentence at all. Which code it gets is
            // pinned by the table above.
            EXPECT_TRUE(error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP ||
                        error == EMFILE || error == ENFILE || error == EACCES || error == EPERM || error == EISDIR ||
                        error == EROFS)
                << "errno " << error << " reads as code " << code;
        }
    }
}

}  // namespace
}  // namespace kettwerk
