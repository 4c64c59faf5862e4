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

struct SingleInstance::Listener : QAbstractNativeEventFilter {
    HWND window = nullptr;
    std::function<void(QByteArray)> take;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        const MSG* msg = static_cast<const MSG*>(message);
        if (type != "windows_generic_MSG" || msg->message != WM_COPYDATA || msg->hwnd != window) {
            return false;
        }
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(msg->lParam);
        if (!data || data->dwData != kFilesMessage || data->cbData > kLargestList) {
            return false;
        }
        QByteArray uriList(static_cast<const char*>(data->lpData), static_cast<qsizetype>(data->cbData));
        // Not inside the sender's call, which waits: from the event loop, as a drop comes.
        QMetaObject::invokeMethod(
            qApp, [take = take, uriList] { take(uriList); }, Qt::QueuedConnection);
        *result = kTaken;
        return true;
    }
};

bool SingleInstance::HandOver(const QByteArray& uriList) {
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
    return ::SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kWaitMs,
                                 &answer) &&
           answer == static_cast<DWORD_PTR>(kTaken);
}

SingleInstance::SingleInstance(QWidget* window, std::function<void(QByteArray)> take)
    : listener_(std::make_unique<Listener>()) {
    listener_->window = reinterpret_cast<HWND>(window->winId());
    listener_->take = std::move(take);
    ::SetPropW(listener_->window, kWindowMark, reinterpret_cast<HANDLE>(1));
    QCoreApplication::instance()->installNativeEventFilter(listener_.get());
}

SingleInstance::~SingleInstance() {
    QCoreApplication::instance()->removeNativeEventFilter(listener_.get());
    ::RemovePropW(listener_->window, kWindowMark);
}
