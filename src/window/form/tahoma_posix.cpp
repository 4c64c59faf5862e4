#include <QFontDatabase>
#include <QStringList>

#include "tahoma.h"

// fontconfig does not look into Wine's font folder, where Debian's fonts-wine puts it.
void EnsureTahoma() {
    static const bool loaded = [] {
        if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) {
            QFontDatabase::addApplicationFont(QStringLiteral(KETTWERK_TAHOMA_FILE));
        }
        return true;
    }();
    (void)loaded;
}

void SetTahomaRendering(QFont&) {}  // the desktop's font settings decide
