/*
 * Splits a name field's text at its double quotes if the trimmed text starts with one; otherwise
 * the trimmed text is a single name, inner spaces and quotes included.
 */
#include "typed_file_names.h"

QStringList TypedFileNames(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'"')) {
        return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    }
    QStringList names;
    qsizetype at = 0;
    while ((at = trimmed.indexOf(u'"', at)) >= 0) {
        const qsizetype end = trimmed.indexOf(u'"', at + 1);
        // Without a closing quote the rest of the text is the last name: "a" "b gives a and b.
        if (end < 0) {
            names << trimmed.mid(at + 1);
            break;
        }
        if (end > at + 1) {
            names << trimmed.mid(at + 1, end - at - 1);
        }
        at = end + 1;
    }
    return names;
}
