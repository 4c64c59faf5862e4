#include "source_list.h"

namespace kettwerk {

std::u16string StripExtension(std::u16string_view path) {
    const auto stop = path.find_last_of(u".\\:");
    if (stop == std::u16string_view::npos || path[stop] != u'.') {
        return std::u16string(path);
    }
    return std::u16string(path.substr(0, stop));
}

}  // namespace kettwerk
