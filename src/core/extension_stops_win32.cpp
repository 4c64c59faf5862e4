#include "strip_extension.h"

namespace kettwerk {

// The window hands on every path written as the system writes it, with '\' (chosen, dropped and handed-over names
// alike); the drive's ':' ends the search too, so "C:.001" keeps its drive.
std::u16string_view ExtensionSearchStops() {
    return u".\\:";
}

}  // namespace kettwerk
