#pragma once

#include <QByteArray>

// The files named on the command line ("kettwerk FILE…", a file manager's "Open with", a drop onto the program's
// icon on Windows), as the URI list a drop of them would carry, so that they are taken exactly as dropped names
// are. Each name as the file system spells it: on POSIX systems the argument's bytes as they are, on Windows the
// command line's UTF-16; a relative name is made absolute against the folder the program was started in. To be
// called once the application has taken its own options out of argv.
QByteArray UriListOfArguments(int argc, char** argv);
