#pragma once

// What the process asks of the system before anything else. A write that fails (a reader gone from the target
// pipe, a target past the file size limit) must come back to the join as an error, not end the program with the
// list and the window. A start with few descriptors allowed (`ulimit -Sn 16`) still has the toolkit and a join
// work: the soft limit of open files goes up to the hard one, as many desktop programs do. Where even the hard
// limit is below what the window, its dialogs and a join need (kLeastDescriptors), the toolkit would abort on its
// first pipe: false then, after saying in German on standard error that more are needed, and the program ends
// with 1. On Windows also: a named sign, for the installer to see that the program runs.
bool PrepareProcess();

// The open files the program needs: its window and the toolkit take about 24, a dialog and a join a few more.
inline constexpr unsigned kLeastDescriptors = 64;
