#pragma once

// What the process asks of the system before anything else. A write that fails (a reader gone from the target
// pipe, a target past the file size limit) must come back to the join as an error, not end the program with the
// list and the window. A start with very few descriptors allowed (`ulimit -n 16`) still has the toolkit and a join
// work: the soft limit of open files goes up to the hard one, as many desktop programs do.
// On Windows also: a named sign, for the installer to see that the program runs.
void PrepareProcess();
