// Ends the Windows session for the running Kettwerk as Windows does when the user logs off all the same: first
// asks (WM_QUERYENDSESSION, ENDSESSION_LOGOFF), then, whatever the answer, says that the session ends
// (WM_ENDSESSION, TRUE), as after "Trotzdem abmelden". Prints the answer to the question: 1 "may end", 0 "not yet".
//   end_session.exe
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK FindKettwerk(HWND window, LPARAM found) {
    if (::GetPropW(window, L"Kettwerk.Verkettieren")) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main() {
    HWND window = nullptr;
    ::EnumWindows(FindKettwerk, reinterpret_cast<LPARAM>(&window));
    if (!window) {
        std::fprintf(stderr, "end_session: no Kettwerk window\n");
        return 1;
    }
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    std::printf("%d\n", static_cast<int>(answer));
    std::fflush(stdout);
    ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    return 0;
}
