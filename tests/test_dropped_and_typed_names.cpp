// The parsers of names the window reads: a drop's raw URI list, the names typed into the open dialog's name
// field, and the order of what a system dialog chose. Plain text in, names out; no window needed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

#include "dropped_files.h"
#include "file_dialogs.h"
#include "path_limit.h"
#include "utf.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

struct UriListCase {
    const char* name;
    QByteArray uriList;
    QStringList files;
    int refused = 0;  // entries told as left out
};

class UriListTest : public ::testing::TestWithParam<UriListCase> {};

TEST_P(UriListTest, GivesTheLocalFilesInOrderAndTellsTheRest) {
    const DroppedNames names = NamesOfUriList(GetParam().uriList);
    EXPECT_EQ(names.files, GetParam().files);
    EXPECT_EQ(names.refused.size(), GetParam().refused) << names.refused.join(u'|').toStdString();
}

const QString kLatin1 = QString::fromStdU16String(kettwerk::Utf16FromPathBytes("/d/caf\xe9.001"));
const QByteArray kLongest = "file:///" + QByteArray(kLongestPathBytes - 1, 'a');
#if defined(Q_OS_WIN)
// There another machine's file is a share, whose name is a local one.
const QStringList kWithOtherHost = {"/d/a", "//rechner/d/x.001", "/d/b"};
constexpr int kOtherHostRefused = 0;
#else
const QStringList kWithOtherHost = {"/d/a", "/d/b"};
constexpr int kOtherHostRefused = 1;
#endif

INSTANTIATE_TEST_SUITE_P(
    Drops, UriListTest,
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
        // Names of no file of this machine are left out and told, the others kept in order: another machine's
        // file (read here, //rechner/x would be a local path), a name with an encoded slash (decoded, another
        // file), a relative path (read against whatever folder the program is in).
        UriListCase{"OtherHost", "file:///d/a\nfile://rechner/d/x.001\nfile:///d/b", kWithOtherHost, kOtherHostRefused},
        UriListCase{"EncodedSlashIsNoLocalName", "file:///daten/a%2Fb.002\nfile:///daten/c%2f.003", {}, 2},
        UriListCase{"RelativePathIsNoLocalFile", "file:rel/x.003\nfile://localhost", {}, 2},
        // As long as a path can be it is taken; one byte more names no file.
        UriListCase{"LongestPathIsTaken", kLongest, {QString::fromLatin1(kLongest.mid(7))}},
        UriListCase{"LongerPathIsRefused", kLongest + "a", {}, 1},
        UriListCase{"HugeEncodedPathIsRefused", "file:///" + QByteArray(200'000, '%').replace("%", "%41"), {}, 1}),
    [](const auto& info) { return info.param.name; });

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

struct TypedCase {
    const char* name;
    QString text;
    QStringList names;
};

class TypedNamesTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNamesTest, GivesTheNamesInOrder) {
    EXPECT_EQ(TypedFileNames(GetParam().text), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(OpenDialog, TypedNamesTest,
                         ::testing::Values(TypedCase{"OnePlain", "film.avi.001", {"film.avi.001"}},
                                           TypedCase{"OneWithSpaces", "mein film.001", {"mein film.001"}},
                                           TypedCase{"QuotedInOrder", "\"b\" \"a\"", {"b", "a"}},
                                           TypedCase{"UnclosedQuote", "\"a\" \"b", {"a", "b"}},
                                           TypedCase{"EmptyQuotesBetween", "\"a\" \"\" \"b\"", {"a", "b"}},
                                           TypedCase{"Empty", "  ", {}}),
                         [](const auto& info) { return info.param.name; });

struct ChoiceCase {
    const char* name;
    QStringList chosen;
    QStringList selectedInView;
    QStringList files;
};

class ChoiceOrderTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceOrderTest, ComesInTheViewsOrderWhenTheViewMadeIt) {
    EXPECT_EQ(InViewOrder(GetParam().chosen, GetParam().selectedInView), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(SystemDialog, ChoiceOrderTest,
                         ::testing::Values(
                             // Windows reports the file clicked last first.
                             ChoiceCase{"ClickedLastComesFirst", {"c", "a", "b"}, {"a", "b", "c"}, {"a", "b", "c"}},
                             // Names typed in an order of the user's own, some of them in no view (missing files).
                             ChoiceCase{"TypedKeepTheirOrder", {"c", "fehlt", "a"}, {"a", "c"}, {"c", "fehlt", "a"}},
                             ChoiceCase{"NoViewToTell", {"b", "a"}, {}, {"b", "a"}},
                             // A folder selected beside the files is not among what the dialog chose.
                             ChoiceCase{"MoreSelectedThanChosen", {"b", "a"}, {"ordner", "a", "b"}, {"a", "b"}},
                             // A view names each file once: a name chosen twice was typed.
                             ChoiceCase{"TypedTwice", {"b", "a", "b"}, {"a", "b"}, {"b", "a", "b"}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
