#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kettwerk {

// Strict UTF-16 to UTF-8. A lone surrogate has no UTF-8 form; nullopt then, so that a path is never replaced by
// a different one.
std::optional<std::string> Utf8FromUtf16(std::u16string_view text);

// Lenient conversion for texts meant for people (exception messages): a lone surrogate becomes U+FFFD.
std::string Utf8ForDisplay(std::u16string_view text);

}  // namespace kettwerk
