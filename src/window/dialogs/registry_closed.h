#pragma once

// While an object of this class lives, the process sees HKEY_CURRENT_USER as a key that has been deleted: every
// read and write there fails, and nothing reaches the user's registry. For what Qt writes into the registry
// without asking (the file dialog's history as it is destroyed). Other platforms keep no registry: there it does
// nothing, and Closed() is true.
class CurrentUserRegistryClosed {
public:
    CurrentUserRegistryClosed();
    ~CurrentUserRegistryClosed();  // NOLINT(performance-trivially-destructible): Windows opens the key again
    CurrentUserRegistryClosed(const CurrentUserRegistryClosed&) = delete;
    CurrentUserRegistryClosed& operator=(const CurrentUserRegistryClosed&) = delete;

    // Whether it could be closed; when not, the registry is as before.
    bool Closed() const { return closed_; }

private:
    [[maybe_unused]] void* deleted_ = nullptr;  // the deleted key's handle (an HKEY), which HKEY_CURRENT_USER now
                                                // means; Windows only
    bool closed_ = false;
};
