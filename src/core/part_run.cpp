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

}  // namespace

std::vector<std::u16string> PartRun(std::u16string_view first, FileLayer& files) {
    std::vector<std::u16string> run{std::u16string(first)};
    const std::size_t dot = LastExtensionDot(first);
    if (dot == std::u16string_view::npos || dot + 1 == first.size() ||
        !std::all_of(first.begin() + static_cast<std::ptrdiff_t>(dot) + 1, first.end(), IsDigit)) {
        return run;
    }
    const std::u16string_view stem = first.substr(0, dot + 1);
    std::u16string number(first.substr(dot + 1));
    for (;;) {
        number = Next(std::move(number));
        std::u16string part = std::u16string(stem) + number;
        if (!files.SizeOf(part)) {
            return run;
        }
        run.push_back(std::move(part));
    }
}

}  // namespace kettwerk
