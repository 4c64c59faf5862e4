#pragma once

#include <memory>

#include "copy_method.h"
#include "file_layer.h"

namespace kettwerk {

// The POSIX back end, trying no copy method faster than `fastest` (see MakeFileLayer).
std::unique_ptr<FileLayer> MakePosixFileLayer(CopyMethod fastest);

}  // namespace kettwerk
