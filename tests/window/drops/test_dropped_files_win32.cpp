#include "row_name.h"
#include "uri_list_case.h"

namespace kettwerk::testing {
namespace {

// Another machine's file is a share, whose name is a local one here.
INSTANTIATE_TEST_SUITE_P(
    ThisSystem, UriListTest,
    ::testing::Values(UriListCase{
        "OtherHost", "file:///d/a\nfile://rechner/d/x.001\nfile:///d/b", {"/d/a", "//rechner/d/x.001", "/d/b"}, 0}),
    RowName);

}  // namespace
}  // namespace kettwerk::testing
