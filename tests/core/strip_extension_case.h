#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "row_name.h"

namespace kettwerk::testing {

// A path and the target proposed for it, the same on every system unless a system's own file says otherwise.
struct StripCase {
    const char* name;
    std::u16string_view path;
    std::u16string_view expected;
};

class StripExtensionTest : public ::testing::TestWithParam<StripCase> {};

}  // namespace kettwerk::testing
