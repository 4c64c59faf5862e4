#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QUrl>

#include "start_files.h"

QByteArray UriListOfArguments(int, char**) {
    QByteArray list;
    // argv holds the names in the ANSI code page, which cannot spell every name.
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString path = QDir::fromNativeSeparators(QDir::current().absoluteFilePath(arguments[i]));
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    }
    return list;
}
