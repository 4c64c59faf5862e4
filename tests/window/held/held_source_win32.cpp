#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "held_source.h"

// A named pipe in the system's pipe folder (Windows has no pipes among files). The first instance is the held one;
// once it is let go, a thread serves every later reader an instance that it closes at once, which the reader reads
// as the end. A new instance is always made before the one before is closed: a reader never finds none.
struct HeldSource::Ends {
    std::wstring name;
    HANDLE held = INVALID_HANDLE_VALUE;  // overlapped: its wait for the reader has a bound
    std::atomic<bool> ending{false};
    std::atomic<bool> ended{false};
    std::thread server;

    HANDLE NewInstance(DWORD flags = 0) const {
        return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND | flags, PIPE_TYPE_BYTE | PIPE_WAIT,
                                PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, nullptr);
    }

    void ServeEnds(HANDLE waiting) {
        while (waiting != INVALID_HANDLE_VALUE) {
            ConnectNamedPipe(waiting, nullptr);  // or a reader came before: ERROR_PIPE_CONNECTED
            const HANDLE next = ending ? INVALID_HANDLE_VALUE : NewInstance();
            CloseHandle(waiting);
            waiting = next;
        }
        ended = true;
    }

    // The join opens the pipe a moment after the caption names the source before it.
    bool ReaderCame() const {
        OVERLAPPED connected{};
        connected.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        bool came = ConnectNamedPipe(held, &connected) || GetLastError() == ERROR_PIPE_CONNECTED;
        if (!came && GetLastError() == ERROR_IO_PENDING) {
            came = WaitForSingleObject(connected.hEvent, 5'000) == WAIT_OBJECT_0;
            if (!came) {
                CancelIoEx(held, &connected);
            }
            DWORD unused = 0;
            GetOverlappedResult(held, &connected, &unused, TRUE);
        }
        CloseHandle(connected.hEvent);
        return came;
    }

    void Write(std::string_view bytes) const {
        OVERLAPPED written{};
        written.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD put = 0;
        if (WriteFile(held, bytes.data(), static_cast<DWORD>(bytes.size()), &put, &written) ||
            GetLastError() == ERROR_IO_PENDING) {
            GetOverlappedResult(held, &written, &put, TRUE);
            FlushFileBuffers(held);  // returns once the reader has read them
        }
        CloseHandle(written.hEvent);
    }
};

namespace {
std::atomic<int> pipes_made{0};
}

HeldSource::HeldSource(const kettwerk::testing::TempDir&, const char* name) : ends_(std::make_unique<Ends>()) {
    ends_->name = L"\\\\.\\pipe\\kettwerk-held-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  std::to_wstring(++pipes_made) + L"-" +
                  std::wstring(name, name + std::char_traits<char>::length(name));
    ends_->held = ends_->NewInstance(FILE_FLAG_OVERLAPPED);
    LetGoAtTheDeadline();
}

HeldSource::~HeldSource() {
    Release("");
    if (ends_->server.joinable()) {
        // The server waits for a reader: this one, which it serves last.
        ends_->ending = true;
        while (!ends_->ended) {
            const HANDLE reader = CreateFileW(ends_->name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (reader != INVALID_HANDLE_VALUE) {
                CloseHandle(reader);
            }
            Sleep(10);
        }
        ends_->server.join();
    }
}

bool HeldSource::Ready() const {
    return ends_->held != INVALID_HANDLE_VALUE;
}

QString HeldSource::Path() const {
    return QString::fromStdWString(ends_->name);
}

void HeldSource::Release(std::string_view bytes) {
    Ends& ends = *ends_;
    if (ends.held == INVALID_HANDLE_VALUE) {
        return;
    }
    ends.server = std::thread([&ends, next = ends.NewInstance()] { ends.ServeEnds(next); });
    if (!bytes.empty() && ends.ReaderCame()) {
        ends.Write(bytes);
    }
    CloseHandle(ends.held);
    ends.held = INVALID_HANDLE_VALUE;
}
