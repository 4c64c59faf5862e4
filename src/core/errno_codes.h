#pragma once

#include "io_codes.h"

namespace kettwerk {

// Unmapped errno values are reported as this bit plus the errno. Windows reserves bit 29 for
// application-defined codes, so such a number can never be read as a system error of another meaning.
inline constexpr IoCode kUnmappedErrnoBit = 0x20000000;

// The Windows system error number with the same meaning as a POSIX errno value. ENOENT is given as 2 here; the
// file layer turns it into 3 where a folder on the path is what is missing.
IoCode WindowsCodeFromErrno(int error);

}  // namespace kettwerk
