#pragma once

#include <string>
#include <string_view>

#include "io_codes.h"

namespace kettwerk {

// The German sentence for a failed file operation, without a final full stop (the error display adds it).
// Only the text for code 3 names the path; it is inserted character for character, never read as a format.
std::u16string IoErrorMessage(IoCode code, std::u16string_view path);

}  // namespace kettwerk
