#include "row_name.h"
#include "strip_extension_case.h"

namespace kettwerk::testing {
namespace {

// '/' separates folders: a full stop in a folder's name, or a hidden folder, is never cut.
INSTANTIATE_TEST_SUITE_P(ThisSystem, StripExtensionTest,
                         ::testing::Values(StripCase{"FullStopInAFolder", u"/p/projekt.v2/teil", u"/p/projekt.v2/teil"},
                                           StripCase{"HiddenFolder", u"/p/.versteckt/notiz", u"/p/.versteckt/notiz"},
                                           StripCase{"WindowsPathWithSlashes", u"C:/Daten.alt/film",
                                                     u"C:/Daten.alt/film"}),
                         RowName);

}  // namespace
}  // namespace kettwerk::testing
