// The order of what a system dialog chose.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "choice_order.h"
#include "qstringlist_print.h"
#include "row_name.h"

namespace {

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
                         kettwerk::testing::RowName);

}  // namespace
