/*
 * Makes the slash the only separator: a backslash stays within a name.
 */
#include "path_separators.h"

namespace kettwerk {

std::u16string_view PathSeparators() {
    return u"/";
}

}  // namespace kettwerk
