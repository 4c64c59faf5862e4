#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include "single_instance.h"

namespace {

// Marks the running Kettwerk's window among all windows of the desktop, and its messages among all WM_COPYDATA.
constexpr wchar_t kWindowMark[] = L"Kettwerk.Verkettieren";
constexpr ULONG_PTR kFilesMessage = 0x4B57'0001;
constexpr LRESULT kTaken = 0x4B57;
constexpr LRESULT kClosing = 0x4B58;
// One try at handing over waits this long for the running window's answer.
constexpr UINT kWaitMs = 5000;
// Who serves a user's session: the first start that owns this mutex, for as long as it runs (its main thread never
// lets it go; one that ended leaves it abandoned, and the next start takes it). A later start hands over to the
// window of its owner, which it waits for this long: two starts close together (Explorer's "Öffnen mit" on
// several files starts one process a file) find no window yet.
constexpr wchar_t kServing[] = L"Local\\Kettwerk.Fenster";
constexpr DWORD kWindowPatienceMs = 60000;
// More names than any file manager hands over; more are not taken.
constexpr DWORD kLargestList = 64 * 1024 * 1024;

BOOL CALLBACK FindMarked(HWND window, LPARAM found) {
    if (::GetPropW(window, kWindowMark)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

struct SingleInstance::State : QAbstractNativeEventFilter {
    HANDLE serving = nullptr;
    HWND window = nullptr;
    Take take;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        const MSG* msg = static_cast<const MSG*>(message);
        if (type != "windows_generic_MSG" || msg->message != WM_COPYDATA || msg->hwnd != window) {
            return false;
        }
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(msg->lParam);
        if (!data || data->dwData != kFilesMessage || data->cbData > kLargestList) {
            return false;
        }
        HandedFiles handed;
        handed.uriList = QByteArray(static_cast<const char*>(data->lpData), static_cast<qsizetype>(data->cbData));
        // The window lists them at once or holds them; any box about them comes later, from the event loop, not
        // inside the sender's call, which waits.
        *result = take(handed) ? kTaken : kClosing;
        return true;
    }
};

SingleInstance::SingleInstance() : state_(std::make_unique<State>()) {}

namespace {

enum class Answer { Taken, Closing, None };

Answer Offer(HWND running, const QByteArray& uriList) {
    // The running one may then come to the front: the system lets only the program in front hand that on.
    DWORD process = 0;
    ::GetWindowThreadProcessId(running, &process);
    ::AllowSetForegroundWindow(process);
    COPYDATASTRUCT data{kFilesMessage, static_cast<DWORD>(uriList.size()), const_cast<char*>(uriList.data())};
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kWaitMs,
                               &answer)) {
        return Answer::None;
    }
    if (answer == static_cast<DWORD_PTR>(kClosing)) {
        // Its window is going to close: this start serves once it has.
        if (HANDLE ending = ::OpenProcess(SYNCHRONIZE, FALSE, process)) {
            ::WaitForSingleObject(ending, INFINITE);
            ::CloseHandle(ending);
        }
        return Answer::Closing;
    }
    return answer == static_cast<DWORD_PTR>(kTaken) ? Answer::Taken : Answer::None;
}

}  // namespace

bool SingleInstance::HandOver(const HandedFiles& handed) {
    HANDLE serving = ::CreateMutexW(nullptr, FALSE, kServing);
    if (!serving) {
        return false;  // a window of its own, as before there was a mutex
    }
    const ULONGLONG since = ::GetTickCount64();
    for (;;) {
        const DWORD owned = ::WaitForSingleObject(serving, 0);
        if (owned == WAIT_OBJECT_0 || owned == WAIT_ABANDONED) {
            state_->serving = serving;  // for the life of the process
            return false;
        }
        HWND running = nullptr;
        ::EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&running));
        const Answer answer = running ? Offer(running, handed.uriList) : Answer::None;
        if (answer == Answer::Taken) {
            ::CloseHandle(serving);
            return true;
        }
        if (answer == Answer::None && ::GetTickCount64() - since > kWindowPatienceMs) {
            ::CloseHandle(serving);
            return false;
        }
        ::Sleep(50);
    }
}

void SingleInstance::Listen(QWidget* window, Take take) {
    state_->window = reinterpret_cast<HWND>(window->winId());
    state_->take = std::move(take);
    ::SetPropW(state_->window, kWindowMark, reinterpret_cast<HANDLE>(1));
    QCoreApplication::instance()->installNativeEventFilter(state_.get());
}

SingleInstance::~SingleInstance() {
    if (state_->window) {
        QCoreApplication::instance()->removeNativeEventFilter(state_.get());
        ::RemovePropW(state_->window, kWindowMark);
    }
    if (state_->serving) {
        ::ReleaseMutex(state_->serving);  // a start that waits serves now
        ::CloseHandle(state_->serving);
    }
}
