#include "path_limit.h"

const qsizetype kLongestPathBytes = 4'095;  // PATH_MAX less its NUL
const int kLongestPathUnits = 4'095;        // a UTF-16 unit takes at least one byte
