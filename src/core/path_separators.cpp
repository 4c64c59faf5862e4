/*
 * Cuts a path in two just behind its last separator.
 */
#include "path_separators.h"

namespace kettwerk {

std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t last = path.find_last_of(PathSeparators());
    return last == std::u16string_view::npos ? path : path.substr(last + 1);
}

std::u16string_view FolderOf(std::u16string_view path) {
    // The name is a suffix: "a/b" leaves "a/".
    return path.substr(0, path.size() - FileNameOf(path).size());
}

}  // namespace kettwerk
