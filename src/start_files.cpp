#include "start_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <filesystem>
#include <string>

namespace {

#if !defined(Q_OS_WIN)
// A file URI of the path's bytes: every byte beyond the unreserved ones encoded, those that are not UTF-8 too.
QByteArray FileUriOf(const std::string& path) {
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}
#endif

}  // namespace

QByteArray UriListOfArguments(int argc, char** argv) {
    QByteArray list;
#if defined(Q_OS_WIN)
    (void)argc;
    (void)argv;
    // argv holds the names in the ANSI code page, which cannot spell every name.
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString path = QDir::fromNativeSeparators(QDir::current().absoluteFilePath(arguments[i]));
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    }
#else
    std::error_code failed;
    const std::string folder = std::filesystem::current_path(failed).string();
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name.empty()) {
            continue;
        }
        list += FileUriOf(name.front() == '/' || failed ? name : folder + '/' + name) + "\r\n";
    }
#endif
    return list;
}
