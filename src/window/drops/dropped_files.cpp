#include "dropped_files.h"

#include <QByteArrayList>
#include <QMimeData>
#include <QString>
#include <optional>
#include <variant>

#include "drop_path_rule.h"
#include "io_codes.h"
#include "io_error_message.h"
#include "path_limit.h"
#include "utf.h"

namespace {

enum class Refusal { kNotLocal, kTooLong };

bool IsFileUri(const QByteArray& uri) {
    return uri.left(5).toLower() == "file:";
}

// The path bytes of a "file:" URI that names a file of this machine, or why it names none.
std::variant<QByteArray, Refusal> LocalPathOf(QByteArray uri) {
    if (!IsFileUri(uri)) {
        return Refusal::kNotLocal;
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
    const QByteArray otherHost = host.toLower() == "localhost" ? QByteArray() : host;
    // A relative path would be read against whatever folder the program is in.
    if (!uri.startsWith('/')) {
        return Refusal::kNotLocal;
    }
    if (uri.size() > 3 * kLongestPathBytes) {
        return Refusal::kTooLong;  // even if every byte came encoded
    }
    // An encoded separator is part of a name, which no file here can have: decoded, it would name another file.
    const QByteArray lower = uri.toLower();
    if (lower.contains("%2f")) {
        return Refusal::kNotLocal;
    }
    const std::optional<QByteArray> path = SystemPathOfFileUri(otherHost, lower, QByteArray::fromPercentEncoding(uri));
    if (!path) {
        return Refusal::kNotLocal;
    }
    if (path->size() > kLongestPathBytes) {
        return Refusal::kTooLong;
    }
    return *path;
}

// Enough of a name to recognise it in a box.
QString Shortened(const QString& text) {
    constexpr qsizetype kHead = 80;
    constexpr qsizetype kTail = 30;
    return text.size() <= kHead + kTail + 1 ? text : text.left(kHead) + u'…' + text.right(kTail);
}

// Only the start of the URI is read: enough for the box, however long the URI is.
QString RefusedLine(Refusal why, const QByteArray& uri) {
    if (why == Refusal::kTooLong) {
        const QByteArray start = uri.left(1024);
        const QByteArray encoded = start.toLower().startsWith("file://") ? start.mid(7) : start;
        const std::u16string path = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded)).toStdU16String();
        return Shortened(QString::fromStdU16String(kettwerk::IoErrorMessage(kettwerk::codes::kPathNotFound, path)));
    }
    return QStringLiteral("Keine lokale Datei, nicht übernommen - ") +
           Shortened(QString::fromUtf8(uri.left(qsizetype{4} * 1024)));
}

}  // namespace

DroppedNames NamesOfUriList(const QByteArray& uriList) {
    DroppedNames names;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();  // CR LF ends a line; URIs hold no spaces of their own
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        names.namesFiles = names.namesFiles || IsFileUri(line);
        const auto path = LocalPathOf(line);
        if (const auto* why = std::get_if<Refusal>(&path)) {
            names.refused << RefusedLine(*why, line);
            continue;
        }
        const QByteArray& bytes = std::get<QByteArray>(path);
        const std::u16string name =
            kettwerk::Utf16FromPathBytes(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
        names.files << QString::fromStdU16String(name);
    }
    return names;
}

DroppedNames DroppedFiles(const QMimeData* data) {
    static const QString kUriList = QStringLiteral("text/uri-list");
    if (!data || !data->hasFormat(kUriList)) {
        return {};
    }
    return NamesOfUriList(data->data(kUriList));
}

QString RefusedText(const QStringList& refused) {
    constexpr qsizetype kMostLines = 10;
    QStringList lines = refused.mid(0, kMostLines);
    if (refused.size() > kMostLines) {
        lines << QStringLiteral("… und %1 weitere").arg(refused.size() - kMostLines);
    }
    return lines.join(u'\n');
}
