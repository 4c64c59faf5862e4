#pragma once

#include <string>

namespace kettwerk::testing {

// Names each row of a parameterised suite after its case's `name`, so that a failing row says which it is.
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace kettwerk::testing
