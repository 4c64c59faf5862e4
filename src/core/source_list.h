#pragma once

#include <string>
#include <vector>

namespace kettwerk {

// The files whose bytes a join writes one after the other, in the order they were appended. Entries are kept
// exactly as given: duplicates stay, nothing is sorted and nothing is checked until the join reaches them.
using SourceList = std::vector<std::u16string>;

}  // namespace kettwerk
