#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <QDir>
#include <QUrl>

#include "start_files.h"

StartArguments ReadStartArguments(int, char**) {
    // argv holds the names in the ANSI code page, which cannot spell every name: the command line's own UTF-16.
    QStringList arguments;
    int count = 0;
    if (LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) {
            arguments << QString::fromWCharArray(words[i]);
        }
        ::LocalFree(words);
    }
    std::vector<qsizetype> files;
    StartArguments read;
    read.asked = ReadOptions(arguments, files);
    for (const qsizetype i : files) {
        if (arguments[i].isEmpty()) {
            continue;
        }
        if (const QByteArray uri = FileUriLine(arguments[i].toUtf8()); !uri.isEmpty()) {
            read.uriList += uri;
            continue;
        }
        const QString path = QDir::fromNativeSeparators(QDir::current().absoluteFilePath(arguments[i]));
        read.uriList += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    }
    return read;
}
