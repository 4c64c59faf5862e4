/*
 * Works out the names by which starts of one user on one display meet: a key for the display and a
 * private folder. The folder is created first and examined afterwards, so a new one and one
 * already there pass the same checks. Each refusal returns an empty path with its reason.
 */
#include "instance_place_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "errno_codes.h"
#include "io_error_message.h"
#include "utf.h"

std::string DisplayKey(const char* wayland, const char* x11) {
    if (wayland && *wayland) {
        std::string name = wayland;
        std::replace(name.begin(), name.end(), '/', '_');  // a path to the socket
        return "wayland-" + name;
    }
    if (!x11 || !*x11) {
        return "none";
    }
    // [host]:number[.screen]
    std::string_view display = x11;
    // The last colon, since a host can contain colons itself. "unix:0.1" splits into "unix" and
    // "0.1", which become "" and "0": the key is "x11-_0", the same as for ":0".
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return "x11-" + std::string(display);
    }
    std::string_view host = display.substr(0, colon);
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (host == "unix") {
        host = {};
    }
    return "x11-" + std::string(host) + "_" + std::string(number);
}

namespace {

std::string Refused(const std::string& folder, const char* reason) {
    return "Der Ordner " + folder + " " + reason;
}

}  // namespace

InstanceFolder OwnInstanceFolder(const char* runtime, const char* temporary) {
    std::string folder;
    if (runtime && *runtime) {
        folder = std::string(runtime) + "/kettwerk";
    } else {
        folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/kettwerk-" + std::to_string(::getuid());
    }
    // EEXIST is no failure here: the checks below decide whether what is there will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        // Saved first, because the calls that build the text may change errno.
        const int error = errno;
        const std::u16string text =
            kettwerk::IoErrorMessage(kettwerk::WindowsCodeFromErrno(error), kettwerk::Utf16FromPathBytes(folder));
        return {{}, kettwerk::Utf8ForDisplay(text) + ": " + folder};
    }
    struct stat facts{};
    // lstat examines a link itself, so even a link to a folder is refused.
    if (::lstat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) {
        return {{}, Refused(folder, "ist kein Ordner.")};
    }
    if (facts.st_uid != ::getuid()) {
        return {{}, Refused(folder, "gehört einem anderen Benutzer.")};
    }
    // Any bit for group or others refuses it: 0750 & 077 is 050, 0700 & 077 is 0.
    if ((facts.st_mode & 077) != 0) {
        return {{}, Refused(folder, "ist auch anderen Benutzern zugänglich.")};
    }
    return {folder, {}};
}
