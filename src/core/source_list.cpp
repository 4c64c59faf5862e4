#include "source_list.h"

namespace kettwerk {
namespace {

// On POSIX systems '/' separates folders, so it must stop the search as '\' does on Windows: otherwise a full
// stop in a folder name ("projekt.v2/teil") would cut the path there and propose an unrelated existing file.
#if defined(_WIN32)
constexpr std::u16string_view kStops = u".\\:";
#else
constexpr std::u16string_view kStops = u".\\:/";
#endif

}  // namespace

std::size_t LastExtensionDot(std::u16string_view path) {
    const auto stop = path.find_last_of(kStops);
    return stop != std::u16string_view::npos && path[stop] == u'.' ? stop : std::u16string_view::npos;
}

std::u16string StripExtension(std::u16string_view path) {
    return std::u16string(path.substr(0, LastExtensionDot(path)));
}

}  // namespace kettwerk
