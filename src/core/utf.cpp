#include "utf.h"

#include <cstdint>

namespace kettwerk {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes text, calling onLone for every unpaired surrogate; stops early when onLone returns false.
template <typename OnLone>
bool Convert(std::u16string_view text, std::string& out, OnLone onLone) {
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            if (!onLone(out)) {
                return false;
            }
        } else {
            AppendUtf8(out, u);
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    if (!Convert(text, out, [](std::string&) { return false; })) {
        return std::nullopt;
    }
    return out;
}

std::string Utf8ForDisplay(std::u16string_view text) {
    std::string out;
    Convert(text, out, [](std::string& o) {
        AppendUtf8(o, kReplacement);
        return true;
    });
    return out;
}

}  // namespace kettwerk
