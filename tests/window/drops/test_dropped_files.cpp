// A drop's raw URI list: the local files it names, and the German lines for what it left out.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "dropped_files.h"
#include "path_limit.h"
#include "row_name.h"
#include "uri_list_case.h"
#include "utf.h"

namespace kettwerk::testing {
namespace {

TEST_P(UriListTest, GivesTheLocalFilesInOrderAndTellsTheRest) {
    const DroppedNames names = NamesOfUriList(GetParam().uriList);
    EXPECT_EQ(names.files, GetParam().files);
    EXPECT_EQ(names.refused.size(), GetParam().refused) << names.refused.join(u'|').toStdString();
}

const QString kLatin1 = QString::fromStdU16String(kettwerk::Utf16FromPathBytes("/d/caf\xe9.001"));
const QByteArray kLongest = "file:///" + QByteArray(kLongestPathBytes - 1, 'a');

INSTANTIATE_TEST_SUITE_P(
    EverySystem, UriListTest,
    ::testing::Values(
        UriListCase{"OneWithCrLf", "file:///d/film.avi.001\r\n", {"/d/film.avi.001"}},
        UriListCase{"SeveralInOrderWithComments", "# von Dateien\r\nfile:///d/b\r\nfile:///d/a\r\n", {"/d/b", "/d/a"}},
        UriListCase{"PercentEncoded", "file:///d/mein%20film%25%23.001", {"/d/mein film%#.001"}},
        // This machine's own host name goes, in any case; a URI without one names the path directly.
        UriListCase{"Localhost", "file://localhost/d/x", {"/d/x"}},
        UriListCase{"LocalhostInAnyCase", "file://LocalHost/d/x", {"/d/x"}},
        UriListCase{"WithoutHost", "file:/d/einzeln.001", {"/d/einzeln.001"}},
        // A file manager may add a query or a fragment; neither is part of the name.
        UriListCase{"QueryAndFragmentAreNoPartOfTheName",
                    "file:///d/a.001?typ=teil\r\nfile:///d/b.002#anfang",
                    {"/d/a.001", "/d/b.002"}},
        UriListCase{"NotUtf8", "file:///d/caf%E9.001\n", {kLatin1}},
        UriListCase{"NoFiles", "https://example.org/a\r\n\r\n", {}, 1},
        // Names of no file of this machine are left out and told, the others kept in order: a name with an encoded
        // slash (decoded, another file), a relative path (read against whatever folder the program is in).
        UriListCase{"EncodedSlashIsNoLocalName", "file:///daten/a%2Fb.002\nfile:///daten/c%2f.003", {}, 2},
        UriListCase{"RelativePathIsNoLocalFile", "file:rel/x.003\nfile://localhost", {}, 2},
        // As long as a path can be it is taken; one byte more names no file.
        UriListCase{"LongestPathIsTaken", kLongest, {QString::fromLatin1(kLongest.mid(7))}},
        UriListCase{"LongerPathIsRefused", kLongest + "a", {}, 1},
        UriListCase{"HugeEncodedPathIsRefused", "file:///" + QByteArray(200'000, '%').replace("%", "%41"), {}, 1}),
    RowName);

TEST(UriListTest, RefusedNamesAreToldInGermanAndShortened) {
    const DroppedNames names = NamesOfUriList("https://rechner/d/x.001\nfile:///" + QByteArray(kLongestPathBytes, 'z'));
    ASSERT_EQ(names.refused.size(), 2);
    EXPECT_EQ(names.refused[0], QStringLiteral("Keine lokale Datei, nicht übernommen - https://rechner/d/x.001"));
    EXPECT_TRUE(names.refused[1].startsWith(QStringLiteral("Ungültiger Dateiname - /zzz")))
        << names.refused[1].toStdString();
    EXPECT_LT(names.refused[1].size(), 200);
    QStringList many;
    for (int i = 0; i < 13; ++i) {
        many << QString::number(i);
    }
    EXPECT_EQ(RefusedText(many), QStringLiteral("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n… und 3 weitere"));
}

}  // namespace
}  // namespace kettwerk::testing
