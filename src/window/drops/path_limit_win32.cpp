#include "path_limit.h"

const int kLongestPathUnits = 32'767;            // UTF-16 units, as Windows counts them
const qsizetype kLongestPathBytes = 32'767 * 3;  // each unit at most three bytes of UTF-8
