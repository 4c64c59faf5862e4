#include "utf.h"

#include <cstdint>

namespace kettwerk {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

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

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The length of the well-formed UTF-8 sequence at the start of bytes and its code point, or 0: no overlong forms,
// no encoded surrogates, nothing above U+10FFFF.
std::size_t DecodeOne(std::string_view bytes, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    std::size_t length;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Encodes text, calling onLone for every unpaired surrogate; stops early when onLone returns false.
template <typename OnLone>
bool Encode(std::u16string_view text, std::string& out, OnLone onLone) {
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            if (!onLone(out, u)) {
                return false;
            }
        } else {
            AppendUtf8(out, u);
        }
    }
    return true;
}

}  // namespace

std::u16string Utf16FromPathBytes(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t cp = 0;
        std::size_t used = DecodeOne(bytes, cp);
        if (used == 0) {
            cp = kEscapeBase + static_cast<unsigned char>(bytes[0]);
            used = 1;
        }
        AppendUtf16(out, cp);
        bytes.remove_prefix(used);
    }
    return out;
}

bool AppendPathBytes(std::u16string_view text, std::string& out) {
    // Most paths are ASCII throughout: a byte per unit, nothing to decide. The loop copies every unit as if it were
    // ASCII and finds out at the end whether one was not; without a branch per unit the compiler can take many
    // units at once.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* const to = out.data() + start;
    char16_t all = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        all |= text[i];
        to[i] = static_cast<char>(text[i]);
    }
    if (all < 0x80) {
        return true;
    }
    out.resize(start);
    bool escaped = false;
    const bool encoded = Encode(text, out, [&escaped](std::string& o, char16_t u) {
        if (u < kEscapeBase + 0x80 || u > kEscapeBase + 0xFF) {
            return false;
        }
        o += static_cast<char>(u - kEscapeBase);
        escaped = true;
        return true;
    });
    // Escaped bytes next to each other can form valid UTF-8 ("\xC3\xA9" is "é"): those name another file than
    // the text says, as no byte string reads back as that text.
    return encoded && (!escaped || Utf16FromPathBytes(std::string_view(out).substr(start)) == text);
}

std::optional<std::string> PathBytesFromUtf16(std::u16string_view text) {
    std::string out;
    if (!AppendPathBytes(text, out)) {
        return std::nullopt;
    }
    return out;
}

std::string Utf8ForDisplay(std::u16string_view text) {
    std::string out;
    Encode(text, out, [](std::string& o, char16_t) {
        AppendUtf8(o, kReplacement);
        return true;
    });
    return out;
}

}  // namespace kettwerk
