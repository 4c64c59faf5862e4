#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kettwerk {

// File names on POSIX systems are bytes, usually but not always UTF-8; the program's texts are UTF-16. Both
// directions below carry every byte string losslessly: a byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80 + (byte - 0x80) and turns back into that very byte (the "surrogateescape" of other tools).

// Bytes to UTF-16, never failing.
std::u16string Utf16FromPathBytes(std::string_view bytes);

// UTF-16 to bytes. nullopt for a text that no byte string produces (a lone surrogate outside U+DC80..U+DCFF, or
// escaped bytes that would read back as a different text), so that a path is never replaced by a different one.
std::optional<std::string> PathBytesFromUtf16(std::u16string_view text);
// The same, appended to out, which a caller can reuse for path after path; false (out then holds part of the
// bytes) where PathBytesFromUtf16 gives nullopt.
bool AppendPathBytes(std::u16string_view text, std::string& out);

// Lenient conversion for texts meant for people (exception messages): a lone surrogate becomes U+FFFD.
std::string Utf8ForDisplay(std::u16string_view text);

}  // namespace kettwerk
