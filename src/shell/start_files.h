#pragma once

#include "start_arguments.h"

// The command line as the system hands it ("kettwerk FILE…", a file manager's "Open with", a drop onto the
// program's icon on Windows): the program's own options, and the files named, as the URI list a drop of them
// would carry, so that they are taken exactly as dropped names are. Each name as the file system spells it: on
// POSIX systems the argument's bytes as they are, on Windows the command line's UTF-16; a relative name is made
// absolute against the folder the program was started in. Read before the application object exists, which is
// given none of the arguments.
StartArguments ReadStartArguments(int argc, char** argv);
