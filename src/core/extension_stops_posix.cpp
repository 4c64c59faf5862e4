#include "strip_extension.h"

namespace kettwerk {

// '/' separates folders here, so it must stop the search as '\' does on Windows: otherwise a full stop in a folder
// name ("projekt.v2/teil") would cut the path there and propose an unrelated existing file. '\' and ':' stay, so
// that a Windows path gives the same proposal as there.
std::u16string_view ExtensionSearchStops() {
    return u".\\:/";
}

}  // namespace kettwerk
