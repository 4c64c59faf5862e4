#pragma once

#include <QString>
#include <QStringList>

// The names typed into a file dialog's name field: several in double quotes ("a" "b"), or one without quotes.
QStringList TypedFileNames(const QString& text);
