#pragma once

#include <string>
#include <string_view>

namespace kettwerk {

// What separates a path's folders on this system (path_separators_{posix,win32}.cpp).
std::u16string_view PathSeparators();

// A path's last component, and the folder it lies in with its last separator ("" for a bare name).
std::u16string_view FileNameOf(std::u16string_view path);
std::u16string_view FolderOf(std::u16string_view path);

}  // namespace kettwerk
