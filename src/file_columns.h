#pragma once

#include <QStyledItemDelegate>

class QFileDialog;

// The file dialogs' columns as the program's own language has them, whatever the system's locale: Qt's file
// model writes sizes and dates in the system's locale ("14 bytes", "12/18/26 8:09 PM" under C or en_US), while
// everything else is German. Sizes and dates are written in the default locale instead, which the application
// sets to German; names and types are the model's (types come from the default locale already).
class FileColumnsInDefaultLocale : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // What a cell of Qt's file model shows: the size or the date in the default locale, else the model's text.
    static QString TextOf(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives the dialog's detail columns (name, size, type, date) widths that fit what they show in its font, and
// the dialog a width that shows them all beside its side bar.
void FitFileColumns(QFileDialog* dialog);
