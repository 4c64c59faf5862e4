#include <filesystem>
#include <string>

#include "start_files.h"

namespace {

// A file URI of the path's bytes: every byte beyond the unreserved ones encoded, those that are not UTF-8 too.
QByteArray FileUriOf(const std::string& path) {
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

}  // namespace

QByteArray UriListOfArguments(int argc, char** argv) {
    QByteArray list;
    std::error_code failed;
    const std::string folder = std::filesystem::current_path(failed).string();
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name.empty()) {
            continue;
        }
        list += FileUriOf(name.front() == '/' || failed ? name : folder + '/' + name) + "\r\n";
    }
    return list;
}
