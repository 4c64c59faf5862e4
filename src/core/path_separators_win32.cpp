#include "path_separators.h"

namespace kettwerk {

// "C:name" is a name in the drive's current folder.
std::u16string_view PathSeparators() {
    return u"\\/:";
}

}  // namespace kettwerk
