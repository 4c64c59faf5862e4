#include "row_name.h"
#include "uri_list_case.h"

namespace kettwerk::testing {
namespace {

// Another machine's file has no name here (read here, //rechner/x would be a local path): left out and told, the
// others kept in order.
INSTANTIATE_TEST_SUITE_P(ThisSystem, UriListTest,
                         ::testing::Values(UriListCase{
                             "OtherHost", "file:///d/a\nfile://rechner/d/x.001\nfile:///d/b", {"/d/a", "/d/b"}, 1}),
                         RowName);

}  // namespace
}  // namespace kettwerk::testing
