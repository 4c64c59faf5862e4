#pragma once

// What the process asks of the system before anything else. A write that fails (a reader gone from the target
// pipe, a target past the file size limit) must come back to the join as an error, not end the program with the
// list and the window. A start with very few descriptors allowed (`ulimit -n 16`) still has the toolkit and a join
// work: the soft limit of open files goes up to the hard one, as many desktop programs do.
// On Windows also: the named sign kRunningSign, for the installer to see that the program runs.
void PrepareProcess();

#ifdef _WIN32
// In every session of the machine; the installer script names the same.
inline constexpr wchar_t kRunningSign[] = L"Global\\Kettwerk.Verkettieren.Laeuft";
#endif
