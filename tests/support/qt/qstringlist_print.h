#pragma once

#include <QStringList>
#include <ostream>

// GoogleTest prints a failed comparison of name lists as the names, not as bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}
QT_END_NAMESPACE
