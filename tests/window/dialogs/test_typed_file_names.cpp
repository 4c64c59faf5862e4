// The names typed into the open dialog's name field.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "qstringlist_print.h"
#include "row_name.h"
#include "typed_file_names.h"

namespace {

struct TypedCase {
    const char* name;
    // The field's whole text, with any quotes as typed.
    QString text;
    QStringList names;
};

class TypedNamesTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNamesTest, GivesTheNamesInOrder) {
    // Whole lists are compared, so a wrong order or an extra empty name fails too.
    EXPECT_EQ(TypedFileNames(GetParam().text), GetParam().names);
}

// Text without quotes is one name, spaces included; with quotes, each quoted piece is a name. A
// quote left open runs to the end, so "a" "b gives a and b, while empty quotes and mere blanks
// give none.
INSTANTIATE_TEST_SUITE_P(OpenDialog, TypedNamesTest,
                         ::testing::Values(TypedCase{"OnePlain", "film.avi.001", {"film.avi.001"}},
                                           TypedCase{"OneWithSpaces", "mein film.001", {"mein film.001"}},
                                           TypedCase{"QuotedInOrder", "\"b\" \"a\"", {"b", "a"}},
                                           TypedCase{"UnclosedQuote", "\"a\" \"b", {"a", "b"}},
                                           TypedCase{"EmptyQuotesBetween", "\"a\" \"\" \"b\"", {"a", "b"}},
                                           TypedCase{"Empty", "  ", {}}),
                         kettwerk::testing::RowName);

}  // namespace
