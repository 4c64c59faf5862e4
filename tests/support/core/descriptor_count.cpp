/*
 * Counts the entries of /proc/self/fd, one for each open descriptor, so /proc must be mounted.
 */
#include "descriptor_count.h"

#include <filesystem>

namespace kettwerk::testing {

int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count - 1;  // the iterator's own descriptor
}

}  // namespace kettwerk::testing
