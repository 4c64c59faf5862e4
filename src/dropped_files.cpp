#include "dropped_files.h"

#include <QByteArrayList>
#include <QMimeData>
#include <QString>
#include <optional>

#include "utf.h"

namespace {

// The path of a "file:" URI, or nothing for any other kind. A host other than this machine's stays in front of
// the path as "//host", as the toolkit's own conversion gives it.
std::optional<QByteArray> LocalPathOf(QByteArray uri) {
    if (!uri.left(5).toLower().startsWith("file:")) {
        return std::nullopt;
    }
    uri.remove(0, 5);
    // The query and the fragment are not part of the path; in a name, "?" and "#" come percent-encoded.
    if (const auto end = uri.indexOf('?'); end >= 0) {
        uri.truncate(end);
    }
    if (const auto end = uri.indexOf('#'); end >= 0) {
        uri.truncate(end);
    }
    QByteArray host;
    if (uri.startsWith("//")) {
        const auto slash = uri.indexOf('/', 2);
        host = uri.mid(2, slash < 0 ? -1 : slash - 2);
        uri = slash < 0 ? QByteArray() : uri.mid(slash);
    }
    QByteArray path = QByteArray::fromPercentEncoding(uri);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    if (!host.isEmpty() && host.toLower() != "localhost") {
        path.prepend("//" + QByteArray::fromPercentEncoding(host));
    }
#if defined(Q_OS_WIN)
    // "file:///C:/x" names C:/x.
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':') {
        path.remove(0, 1);
    }
#endif
    return path;
}

}  // namespace

QStringList LocalFilesOfUriList(const QByteArray& uriList) {
    QStringList files;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();  // CR LF ends a line; URIs hold no spaces of their own
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (const auto path = LocalPathOf(line)) {
            const std::u16string name = kettwerk::Utf16FromPathBytes(std::string_view(path->data(), path->size()));
            files << QString::fromStdU16String(name);
        }
    }
    return files;
}

QStringList DroppedFiles(const QMimeData* data) {
    static const QString kUriList = QStringLiteral("text/uri-list");
    if (!data || !data->hasFormat(kUriList)) {
        return {};
    }
    return LocalFilesOfUriList(data->data(kUriList));
}
