#include "file_columns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace {

enum Column { kName, kSize, kType, kDate };

}  // namespace

QVariant FileColumnsInDefaultLocale::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole) {  // what screen readers read of a cell too
        const QModelIndex file = mapToSource(index);
        if (index.column() == kSize && !files->isDir(file)) {
            const qint64 bytes = files->size(file);
            // Qt's German has one form for every number of bytes.
            return bytes == 1 ? QStringLiteral("1 Byte") : QLocale().formattedDataSize(bytes);
        }
        if (index.column() == kDate) {
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        }
    }
    return QIdentityProxyModel::data(index, role);
}

void FitFileColumns(QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        return;
    }
    // The widest of what each column commonly shows: a long name, a size with decimals, a long type, a date.
    const QLocale locale;
    const QFontMetrics metrics(view->font());
    const int padding = 2 * metrics.averageCharWidth() + view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) * 2;
    const int widths[] = {
        metrics.horizontalAdvance(QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwwwww")),
        metrics.horizontalAdvance(locale.formattedDataSize(999'900'000)),
        metrics.horizontalAdvance(QStringLiteral("Einfaches Textdokument")),
        metrics.horizontalAdvance(locale.toString(QDateTime(QDate(2000, 12, 28), QTime(22, 58)), QLocale::ShortFormat)),
    };
    QHeaderView* header = view->header();
    int total = 0;
    for (int column = kName; column <= kDate; ++column) {
        const int width =
            std::max(widths[column],
                     metrics.horizontalAdvance(header->model()->headerData(column, Qt::Horizontal).toString())) +
            padding;
        header->resizeSection(column, width);
        total += width;
    }
    // The side bar and the frames beside the columns, as laid out at the dialog's present size, and room for a
    // scroll bar; the dialog may grow, never shrink below what it was.
    const int besides = dialog->width() - view->viewport()->width() +
                        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    dialog->resize(std::max(dialog->width(), total + besides), dialog->height());
}
