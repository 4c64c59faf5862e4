#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_layer.h"

namespace kettwerk {

// The run of numbered parts that a single added file starts. When the last extension of `first` is a number
// ("film.avi.001", "teil.2.003", any count of digits, from 0 on), the run is `first` and, beside it, the files with
// the following numbers, each as long as it exists as a regular file: up to the first number missing. The numbers
// keep their width while they fit (".009", ".010"; ".999", ".1000"). For any other name, `first` alone.
std::vector<std::u16string> PartRun(std::u16string_view first, FileLayer& files);

// Where a run stopped at a missing number while parts with later numbers lie beside it (a part not yet
// downloaded): the missing part, and the first and last of the parts that follow it one after the other.
struct PartGap {
    std::u16string missing;
    std::u16string firstAfter;
    std::u16string lastAfter;
};

// The run, and the gap that ended it, if any: up to kGapLookAhead numbers after the missing one are looked up.
struct FoundParts {
    std::vector<std::u16string> run;
    std::optional<PartGap> gap;
};
inline constexpr int kGapLookAhead = 9;
FoundParts FindParts(std::u16string_view first, FileLayer& files);

}  // namespace kettwerk
