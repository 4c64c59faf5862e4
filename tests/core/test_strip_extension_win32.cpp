#include "row_name.h"
#include "strip_extension_case.h"

namespace kettwerk::testing {
namespace {

// Only '\\' separates folders in the search: a path written with '/' is cut at the last full stop.
INSTANTIATE_TEST_SUITE_P(ThisSystem, StripExtensionTest,
                         ::testing::Values(StripCase{"FullStopInAFolder", u"/p/projekt.v2/teil", u"/p/projekt"},
                                           StripCase{"HiddenFolder", u"/p/.versteckt/notiz", u"/p/"},
                                           StripCase{"WindowsPathWithSlashes", u"C:/Daten.alt/film", u"C:/Daten"}),
                         RowName);

}  // namespace
}  // namespace kettwerk::testing
