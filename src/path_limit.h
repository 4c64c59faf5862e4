#pragma once

#include <QtGlobal>

// The longest path the system takes. A longer one names no file: taken whole into the list or the target field it
// would only cost the window time (seconds of layout for a name of megabytes).
#if defined(Q_OS_WIN)
inline constexpr int kLongestPathUnits = 32'767;            // UTF-16 units, as Windows counts them
inline constexpr qsizetype kLongestPathBytes = 32'767 * 3;  // each unit at most three bytes of UTF-8
#else
inline constexpr qsizetype kLongestPathBytes = 4'095;  // PATH_MAX less its NUL
inline constexpr int kLongestPathUnits = 4'095;        // a UTF-16 unit takes at least one byte
#endif
