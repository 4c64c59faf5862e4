#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// What the command line asks for. The program has options of its own only for a terminal's user (--help,
// --version); every other argument names a file, also one that looks like an option of the toolkit
// (`-platform x.001`, `-style x.001`): a file manager hands over whatever names its files have. The toolkit
// never sees the arguments, so none of them is taken from the list or ends the program.
struct StartArguments {
    enum class Asked { Window, Help, Version };
    Asked asked = Asked::Window;
    // The files named, in the order given, as the URI list a drop of them would carry (start_files.h).
    QByteArray uriList;
};

// Which of the arguments (without the program's own name) name files, and whether one of the program's own
// options asks for something else than the window. Every argument after "--" names a file.
StartArguments::Asked ReadOptions(const QStringList& arguments, std::vector<qsizetype>& files);

// A file URI as launchers hand over names (a desktop entry's %U): taken as a drop takes it, so that what names no
// local file is refused as there. Its line in the URI list, with any line break in it encoded; nothing for an
// argument that is a name (anything that does not begin with the scheme "file:").
QByteArray FileUriLine(const QByteArray& argument);

// The texts that --help and --version write to standard output.
QByteArray HelpText();
QByteArray VersionText();
