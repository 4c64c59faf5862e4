// The two parsers of names the window reads: a drop's raw URI list and the names typed into the open dialog's
// name field. Plain text in, names out; no window needed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

#include "dropped_files.h"
#include "file_dialogs.h"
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
};

class UriListTest : public ::testing::TestWithParam<UriListCase> {};

TEST_P(UriListTest, GivesTheLocalFilesInOrder) {
    EXPECT_EQ(LocalFilesOfUriList(GetParam().uriList), GetParam().files);
}

const QString kLatin1 = QString::fromStdU16String(kettwerk::Utf16FromPathBytes("/d/caf\xe9.001"));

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
        // Another machine's file keeps its host in front, as the toolkit's own conversion gives it.
        UriListCase{"OtherHostStaysInFront", "file://rechner/d/x.001", {"//rechner/d/x.001"}},
        UriListCase{"NotUtf8", "file:///d/caf%E9.001\n", {kLatin1}},
        UriListCase{"NoFiles", "https://example.org/a\r\n\r\n", {}}),
    [](const auto& info) { return info.param.name; });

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
                                           TypedCase{"Empty", "  ", {}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
