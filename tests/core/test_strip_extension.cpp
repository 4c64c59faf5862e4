/*
 * Checks StripExtension against a table of paths, each paired with the text that must be left, for
 * rows whose result is the same on every system. The one test body here also runs the rows that
 * the system-specific tables add to the same suite, so those need this file linked into their test
 * program. Tables are told apart by their prefix, EverySystem or ThisSystem, which lets both hold
 * a row named FullStopInAFolder.
 */
#include <gtest/gtest.h>

#include "row_name.h"
#include "strip_extension.h"
#include "strip_extension_case.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

// The cut starts at the last full stop, even when nothing stands before or after it: "film.."
// becomes "film.", and ".profile" becomes empty. A drive's colon ends the search as a separator
// does, so "C:.bin" leaves "C:".
TEST_P(StripExtensionTest, DropsOnlyTheLastExtensionOfTheLastComponent) {
    const StripCase& c = GetParam();
    // EXPECT_EQ prints only the result and the expectation, so the input path is added to the
    // message.
    EXPECT_EQ(StripExtension(c.path), c.expected) << Utf8ForDisplay(c.path);
}

// Windows paths give the same proposal on every system, so that a name typed or dropped as Windows writes it is
// proposed alike.
INSTANTIATE_TEST_SUITE_P(
    EverySystem, StripExtensionTest,
    ::testing::Values(StripCase{"PartNumber", u"C:\\Filme\\film.avi.001", u"C:\\Filme\\film.avi"},
                      StripCase{"OnlyTheLastOfTwo", u"C:\\Filme\\archiv.tar.gz", u"C:\\Filme\\archiv.tar"},
                      StripCase{"NoExtension", u"C:\\Filme\\film", u"C:\\Filme\\film"},
                      StripCase{"FullStopInAFolder", u"C:\\Daten.alt\\film", u"C:\\Daten.alt\\film"},
                      StripCase{"TrailingFullStop", u"C:\\Filme\\film.", u"C:\\Filme\\film"},
                      StripCase{"TwoTrailingFullStops", u"C:\\Filme\\film..", u"C:\\Filme\\film."},
                      StripCase{"HiddenFileAlone", u".profile", u""},
                      StripCase{"HiddenFileInAFolder", u"C:\\Filme\\.profile", u"C:\\Filme\\"},
                      StripCase{"DriveRelative", u"C:film.bin", u"C:film"},
                      StripCase{"ExtensionRightAfterTheDrive", u"C:.bin", u"C:"}, StripCase{"DriveAlone", u"C:", u"C:"},
                      StripCase{"FolderWithSeparator", u"C:\\Filme\\", u"C:\\Filme\\"},
                      StripCase{"PosixPath", u"/home/anna/film.avi.001", u"/home/anna/film.avi"},
                      StripCase{"HiddenFolderThenExtension", u"/p/.versteckt/notiz.001", u"/p/.versteckt/notiz"},
                      StripCase{"PosixHiddenFile", u"/p/.profile", u"/p/"},
                      StripCase{"PosixFolderWithSeparator", u"/p/daten/", u"/p/daten/"},
                      StripCase{"Share", u"\\\\srv.firma\\Daten\\film.avi.001", u"\\\\srv.firma\\Daten\\film.avi"},
                      StripCase{"ShareWithoutFile", u"\\\\srv.firma\\Daten", u"\\\\srv.firma\\Daten"},
                      StripCase{"BeyondAscii", u"C:\\Bücher\\Überblick.ä€😀.001", u"C:\\Bücher\\Überblick.ä€😀"},
                      StripCase{"Empty", u"", u""}),
    RowName);

}  // namespace
}  // namespace kettwerk::testing
