/*
 * Searches backwards for the nearest stop character and cuts the path there only when that
 * character is a full stop.
 */
#include "strip_extension.h"

namespace kettwerk {

std::size_t LastExtensionDot(std::u16string_view path) {
    const auto stop = path.find_last_of(ExtensionSearchStops());
    return stop != std::u16string_view::npos && path[stop] == u'.' ? stop : std::u16string_view::npos;
}

std::u16string StripExtension(std::u16string_view path) {
    // Without an extension the count is npos, which keeps the whole path.
    return std::u16string(path.substr(0, LastExtensionDot(path)));
}

}  // namespace kettwerk
