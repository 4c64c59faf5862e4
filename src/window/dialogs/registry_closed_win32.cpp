#include <windows.h>

#include <string>

#include "registry_closed.h"

// A key of its own, made volatile (never stored) and deleted at once: its handle stays valid, and everything done
// through it fails with ERROR_KEY_DELETED, subkeys and values alike.
CurrentUserRegistryClosed::CurrentUserRegistryClosed() {
    const std::wstring name = L"Software\\Kettwerk-" + std::to_wstring(::GetCurrentProcessId());
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    deleted_ = key;
    if (::RegDeleteKeyW(HKEY_CURRENT_USER, name.c_str()) == ERROR_SUCCESS &&
        ::RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS) {
        closed_ = true;
    }
}

CurrentUserRegistryClosed::~CurrentUserRegistryClosed() {
    if (closed_) {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    }
    if (deleted_) {
        ::RegCloseKey(static_cast<HKEY>(deleted_));
    }
}
