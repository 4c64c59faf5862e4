#include "choice_order.h"

#include <QHash>
#include <QSet>
#include <algorithm>

QStringList InViewOrder(const QStringList& chosen, const QStringList& selectedInView) {
    // Positions looked up, not searched: a choice of thousands of files is sorted at once.
    QHash<QString, qsizetype> place;
    for (qsizetype i = selectedInView.size() - 1; i >= 0; --i) {
        place.insert(selectedInView[i], i);
    }
    QSet<QString> seen;
    for (const QString& path : chosen) {
        if (!place.contains(path) || seen.contains(path)) {
            return chosen;
        }
        seen.insert(path);
    }
    QStringList ordered = chosen;
    std::sort(ordered.begin(), ordered.end(),
              [&](const QString& a, const QString& b) { return place.value(a) < place.value(b); });
    return ordered;
}
