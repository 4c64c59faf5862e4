#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shobjidl.h>

#include "taskbar_progress.h"

// What the taskbar button is told of a state: its progress state, and the value of its bar where it has one.
struct TaskbarCalls {
    TBPFLAG flag = TBPF_NOPROGRESS;
    bool setsValue = false;
    ULONGLONG done = 0;
    ULONGLONG total = 0;
};
TaskbarCalls TaskbarCallsFor(const TaskbarState& state);
