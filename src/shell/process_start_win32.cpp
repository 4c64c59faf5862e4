#include "process_start.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// In every session of the machine; the installer script names the same.
constexpr wchar_t kRunningSign[] = L"Global\\Kettwerk.Verkettieren.Laeuft";

}  // namespace

// Windows reports failed writes as errors and limits no file size or handle count per process. The one thing to
// ask for is a sign that the program runs, which its installer and uninstaller look for before they replace or
// remove its files (Windows would otherwise leave a running program's files behind, stranded). The handle is
// the process's until it ends; Windows then removes the sign.
bool PrepareProcess() {
    ::CreateMutexW(nullptr, FALSE, kRunningSign);
    return true;
}
