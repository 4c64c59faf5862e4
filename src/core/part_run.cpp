#include "part_run.h"

#include <algorithm>

#include "strip_extension.h"

namespace kettwerk {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The next number, written as wide as this one or one digit wider when it no longer fits ("099" -> "100",
// "999" -> "1000").
std::u16string Next(std::u16string number) {
    for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
        if (*digit != u'9') {
            ++*digit;
            return number;
        }
        *digit = u'0';
    }
    return u'1' + number;
}

// The parts with the numbers after `number`, one after the other, each as long as it exists as a regular file;
// `number` is left at the first that is missing.
std::vector<std::u16string> PartsFollowing(const std::u16string& stem, std::u16string& number, FileLayer& files) {
    std::vector<std::u16string> parts;
    for (;;) {
        number = Next(std::move(number));
        std::u16string part = stem + number;
        if (!files.SizeOf(part)) {
            return parts;
        }
        parts.push_back(std::move(part));
    }
}

}  // namespace

std::vector<std::u16string> PartRun(std::u16string_view first, FileLayer& files) {
    return FindParts(first, files).run;
}

FoundParts FindParts(std::u16string_view first, FileLayer& files) {
    FoundParts found{{std::u16string(first)}, std::nullopt};
    const std::size_t dot = LastExtensionDot(first);
    if (dot == std::u16string_view::npos || dot + 1 == first.size() ||
        !std::all_of(first.begin() + static_cast<std::ptrdiff_t>(dot) + 1, first.end(), IsDigit)) {
        return found;
    }
    const std::u16string stem(first.substr(0, dot + 1));
    std::u16string number(first.substr(dot + 1));
    const auto partsFollowing = [&] { return PartsFollowing(stem, number, files); };
    for (std::u16string& part : partsFollowing()) {
        found.run.push_back(std::move(part));
    }
    // The run ends here, as designed; what lies a little further on is only told.
    std::u16string missing = stem + number;
    for (int ahead = 0; ahead < kGapLookAhead; ++ahead) {
        std::vector<std::u16string> after = partsFollowing();
        if (!after.empty()) {
            found.gap = PartGap{std::move(missing), after.front(), after.back()};
            break;
        }
    }
    return found;
}

}  // namespace kettwerk
