#include "icon_search_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <filesystem>
#include <system_error>

namespace {

// Whether Qt takes this copy's cache: one that is not older than the copy itself (Qt also compares it with each
// folder it lists; a cache that fails only there is kept, which costs what it costs today).
bool HasValidCache(const QString& copy) {
    const QFileInfo cache(copy + QStringLiteral("/icon-theme.cache"));
    return cache.exists() && cache.lastModified() >= QFileInfo(copy).lastModified();
}

// Whether the copy holds a picture outside the folders of programs' icons. Stops at the first one: a full theme
// has one within its first folders, and the entries' kinds come with the listing, without a look-up each.
bool HoldsIconsOtherThanPrograms(const QString& copy) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(fs::path(QFile::encodeName(copy).toStdString()),
                                        fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) || it.depth() == 0) {
            continue;  // the copy's own files are its index.theme and its cache
        }
        if (it->path().parent_path().filename() != "apps") {
            return true;
        }
    }
    return false;
}

// The themes inherits: what its first index.theme on the search paths names, as Qt reads it.
QStringList InheritedThemes(const QStringList& paths, const QString& theme) {
    for (const QString& path : paths) {
        QFile index(path + u'/' + theme + QStringLiteral("/index.theme"));
        if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        while (!index.atEnd()) {
            const QString line = QString::fromUtf8(index.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("Inherits="))) {
                QStringList parents = line.mid(9).split(u',', Qt::SkipEmptyParts);
                for (QString& parent : parents) {
                    parent = parent.trimmed();
                }
                return parents;
            }
        }
        return {};
    }
    return {};
}

}  // namespace

QStringList IconSearchPathsWorthSearching(const QStringList& paths, const QStringList& themes) {
    QStringList worth;
    for (const QString& path : paths) {
        bool anyCopy = false, useful = false;
        for (const QString& theme : themes) {
            const QString copy = path + u'/' + theme;
            if (!QFileInfo(copy).isDir()) {
                continue;
            }
            anyCopy = true;
            if (HasValidCache(copy) || HoldsIconsOtherThanPrograms(copy)) {
                useful = true;
                break;
            }
        }
        if (!anyCopy || useful) {
            worth << path;
        }
    }
    return worth;
}

void LeaveOutIconPathsNotWorthSearching() {
    static const bool done = [] {
        const QStringList paths = QIcon::themeSearchPaths();
        // The theme, what it inherits, and hicolor, which Qt adds to every theme's parents.
        QStringList themes;
        for (QStringList next{QIcon::themeName(), QStringLiteral("hicolor")}; !next.isEmpty();) {
            const QString theme = next.takeFirst();
            if (!theme.isEmpty() && !themes.contains(theme)) {
                themes << theme;
                next = InheritedThemes(paths, theme) + next;
            }
        }
        const QStringList worth = IconSearchPathsWorthSearching(paths, themes);
        if (worth != paths) {
            QIcon::setThemeSearchPaths(worth);
        }
        return true;
    }();
    (void)done;
}
