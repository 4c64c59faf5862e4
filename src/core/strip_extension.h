#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kettwerk {

// Proposes a target for a source path by dropping its last extension ("film.avi.001" -> "film.avi").
//
// Only '.', '\\' and ':' stop the backward search on Windows, so a full stop in a folder name ("C:\Daten.alt\film")
// or behind a drive prefix is never taken for an extension. POSIX systems add '/', their folder separator; every
// Windows-style path gives the same proposal there, only a Windows path written with '/' ("C:/Daten.alt/film")
// keeps its full stop.
std::u16string StripExtension(std::u16string_view path);

// Where the last extension of path begins (its '.'), by the same rule; npos for a path without one.
std::size_t LastExtensionDot(std::u16string_view path);

// The characters that end the backward search for an extension on this system: the full stop and the system's
// folder and drive separators.
std::u16string_view ExtensionSearchStops();

}  // namespace kettwerk
