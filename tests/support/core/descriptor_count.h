#pragma once

namespace kettwerk::testing {

// The number of descriptors this process has open (POSIX).
int OpenDescriptorCount();

}  // namespace kettwerk::testing
