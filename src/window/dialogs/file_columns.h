#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// The file dialogs' columns as the program's own language has them, whatever the system's locale: Qt's file
// model writes sizes and dates in the system's locale ("14 bytes", "12/18/26 8:09 PM" under C or en_US), while
// everything else is German. Set as the dialog's proxy model, it gives sizes and dates in the default locale,
// which the application sets to German, for the view to paint and for screen readers to read alike ("1 Byte" for
// a single byte); names and types are the model's (types come from the default locale already).
class FileColumnsInDefaultLocale : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

// Gives the dialog's detail columns (name, size, type, date) widths that fit what they show in its font, and
// the dialog a width that shows them all beside its side bar.
void FitFileColumns(QFileDialog* dialog);
