#include "taskbar_win32.h"

#include <wrl/client.h>

#include <QWidget>

TaskbarCalls TaskbarCallsFor(const TaskbarState& state) {
    switch (state.kind) {
        case TaskbarState::Kind::kShare:
            return {TBPF_NORMAL, true, state.done, state.total};
        case TaskbarState::Kind::kUnknownShare:
            return {TBPF_INDETERMINATE};
        case TaskbarState::Kind::kFailed:
            // Red, as far as the join got; a join with no share to tell fails on a full bar.
            return state.total ? TaskbarCalls{TBPF_ERROR, true, state.done, state.total}
                               : TaskbarCalls{TBPF_ERROR, true, 1, 1};
        case TaskbarState::Kind::kNone:
            break;
    }
    return {};
}

void ShowOnTaskbar(QWidget* window, const TaskbarState& state) {
    // The shell's taskbar, made once: it lives as long as the program.
    static const Microsoft::WRL::ComPtr<ITaskbarList3> taskbar = [] {
        Microsoft::WRL::ComPtr<ITaskbarList3> made;
        if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made))) ||
            FAILED(made->HrInit())) {
            made.Reset();
        }
        return made;
    }();
    if (!taskbar) {
        return;
    }
    const HWND button = reinterpret_cast<HWND>(window->window()->winId());
    const TaskbarCalls calls = TaskbarCallsFor(state);
    // The state first: a value given with no progress state shown turns the bar on as normal.
    taskbar->SetProgressState(button, calls.flag);
    if (calls.setsValue) {
        taskbar->SetProgressValue(button, calls.done, calls.total);
    }
}
