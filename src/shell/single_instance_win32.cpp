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
// A running Kettwerk that does not answer by then is taken for none.
constexpr UINT kWaitMs = 5000;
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

bool SingleInstance::HandOver(const HandedFiles& handed) {
    const QByteArray& uriList = handed.uriList;
    HWND running = nullptr;
    ::EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&running));
    if (!running) {
        return false;
    }
    // The running one may then come to the front: the system lets only the program in front hand that on.
    DWORD process = 0;
    ::GetWindowThreadProcessId(running, &process);
    ::AllowSetForegroundWindow(process);
    COPYDATASTRUCT data{kFilesMessage, static_cast<DWORD>(uriList.size()), const_cast<char*>(uriList.data())};
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kWaitMs,
                               &answer)) {
        return false;
    }
    if (answer == static_cast<DWORD_PTR>(kClosing)) {
        // Its window is going to close: this start's window opens once it has.
        if (HANDLE ending = ::OpenProcess(SYNCHRONIZE, FALSE, process)) {
            ::WaitForSingleObject(ending, INFINITE);
            ::CloseHandle(ending);
        }
        return false;
    }
    return answer == static_cast<DWORD_PTR>(kTaken);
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
}
