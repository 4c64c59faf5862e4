#include <filesystem>
#include <string>

#include "start_files.h"

namespace {

// A file URI of the path's bytes: every byte beyond the unreserved ones encoded, those that are not UTF-8 too.
QByteArray FileUriOf(const std::string& path) {
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

}  // namespace

StartArguments ReadStartArguments(int argc, char** argv) {
    // The options are matched as text; the names keep their bytes.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    std::vector<qsizetype> files;
    StartArguments read;
    read.asked = ReadOptions(arguments, files);
    std::error_code failed;
    const std::string folder = std::filesystem::current_path(failed).string();
    for (const qsizetype i : files) {
        const std::string name = argv[i + 1];
        if (name.empty()) {
            continue;
        }
        if (const QByteArray uri = FileUriLine(QByteArray::fromStdString(name)); !uri.isEmpty()) {
            read.uriList += uri;
            continue;
        }
        std::string path = name;
        if (name.front() != '/' && !failed) {
            path = folder;
            path += '/';
            path += name;
        }
        read.uriList += FileUriOf(path) + "\r\n";
    }
    return read;
}
