/*
 * Checks StripExtension against a table of paths and the text that should remain. Each row is a
 * Case; kPosix, fixed when compiling, picks which of its results counts, so one table serves both
 * platforms. Rows built as a plain Case expect the same on both, while OnPosix builds those that
 * differ.
 */
#include <gtest/gtest.h>

#include "source_list.h"
#include "utf.h"

namespace kettwerk {
namespace {

#if defined(_WIN32)
constexpr bool kPosix = false;
#else
constexpr bool kPosix = true;
#endif

// Where the platforms differ, `posix` holds the POSIX result and `expected` the Windows one.
struct Case {
    std::u16string_view path;
    std::u16string_view expected;
    std::u16string_view posix = {};
    // Needed beside posix because an empty result is a valid one, as for .profile, and so cannot
    // mean that no POSIX result was given.
    bool differs = false;
};

Case OnPosix(std::u16string_view path, std::u16string_view windows, std::u16string_view posix) {
    return {path, windows, posix, true};
}

class StripExtensionTest : public ::testing::TestWithParam<Case> {};

TEST_P(StripExtensionTest, DropsOnlyTheLastExtensionOfTheLastComponent) {
    const Case& c = GetParam();
    EXPECT_EQ(StripExtension(c.path), kPosix && c.differs ? c.posix : c.expected) << Utf8ForDisplay(c.path);
}

// Only the part from the last full stop goes: "film.." becomes "film.", not "film". On Windows a
// forward slash does not end a folder, so C:/Daten.alt/film is cut to C:/Daten; a backslash does
// on both platforms, so C:\Daten.alt\film stays whole.
INSTANTIATE_TEST_SUITE_P(
    Table, StripExtensionTest,
    ::testing::Values(Case{u"C:\\Filme\\film.avi.001", u"C:\\Filme\\film.avi"},
                      Case{u"C:\\Filme\\archiv.tar.gz", u"C:\\Filme\\archiv.tar"},
                      Case{u"C:\\Filme\\film", u"C:\\Filme\\film"},
                      Case{u"C:\\Daten.alt\\film", u"C:\\Daten.alt\\film"},
                      Case{u"C:\\Filme\\film.", u"C:\\Filme\\film"}, Case{u"C:\\Filme\\film..", u"C:\\Filme\\film."},
                      Case{u".profile", u""}, Case{u"C:\\Filme\\.profile", u"C:\\Filme\\"},
                      Case{u"C:film.bin", u"C:film"}, Case{u"C:.bin", u"C:"}, Case{u"C:", u"C:"},
                      Case{u"C:\\Filme\\", u"C:\\Filme\\"},
                      OnPosix(u"C:/Daten.alt/film", u"C:/Daten", u"C:/Daten.alt/film"),
                      Case{u"/home/anna/film.avi.001", u"/home/anna/film.avi"},
                      // A folder with a full stop and a hidden folder: on POSIX the folder is never cut.
                      OnPosix(u"/p/projekt.v2/teil", u"/p/projekt", u"/p/projekt.v2/teil"),
                      OnPosix(u"/p/.versteckt/notiz", u"/p/", u"/p/.versteckt/notiz"),
                      Case{u"/p/.versteckt/notiz.001", u"/p/.versteckt/notiz"}, Case{u"/p/.profile", u"/p/"},
                      Case{u"/p/daten/", u"/p/daten/"},
                      Case{u"\\\\srv.firma\\Daten\\film.avi.001", u"\\\\srv.firma\\Daten\\film.avi"},
                      Case{u"\\\\srv.firma\\Daten", u"\\\\srv.firma\\Daten"},
                      Case{u"C:\\Bücher\\Überblick.ä€😀.001", u"C:\\Bücher\\Überblick.ä€😀"}, Case{u"", u""}));

}  // namespace
}  // namespace kettwerk
