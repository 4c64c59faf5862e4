#pragma once

#include <QtGlobal>

// The longest path the system takes. A longer one names no file: taken whole into the list or the target field it
// would only cost the window time (seconds of layout for a name of megabytes).
extern const int kLongestPathUnits;        // in UTF-16 units
extern const qsizetype kLongestPathBytes;  // in bytes of UTF-8, as a path comes in a drop
