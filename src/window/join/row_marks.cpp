/*
 * Marking a row changes the selection with its signals blocked, so the view does nothing by
 * itself; the repaint and the scroll wait in a Paced until CatchUp does both. A burst of marks
 * thus costs one catch-up, on whichever row is current by then. The rows are drawn by a delegate
 * that bypasses the style except for the focus frame.
 */
#include "row_marks.h"

#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "paced.h"

namespace {

class OneLineRows : public QStyledItemDelegate {
public:
    OneLineRows(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width is the bare text's, without margins, since paint draws from the rect's left
        // edge.
        return QSize(option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()), rowHeight_);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        }
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies only the base part (rect, state, palette); backgroundColor belongs to the
            // focus option and is set separately.
            focus.QStyleOption::operator=(option);
            // Shown however the focus came (see TListBox).
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }

private:
    int rowHeight_;
};

}  // namespace

RowMarks::RowMarks(QListWidget* list, int rowHeight)
    : QObject(list), list_(list), pace_(new Paced(kPaintInterval, [this] { CatchUp(); }, this)) {
    // setItemDelegate takes no ownership, so the list is also the delegate's parent.
    list_->setItemDelegate(new OneLineRows(rowHeight, list_));
}

void RowMarks::Mark(std::size_t row) {
    {
        // The view listens to this model's signals to repaint and scroll; blocked, they also reach
        // no other listener.
        const QSignalBlocker quiet(list_->selectionModel());
        list_->selectionModel()->setCurrentIndex(list_->model()->index(static_cast<int>(row), 0),
                                                 QItemSelectionModel::ClearAndSelect);
    }
    pace_->Request();
}

void RowMarks::Repaint() {
    pace_->Request();
}

void RowMarks::CatchUpNow() {
    pace_->Flush();
}

void RowMarks::CatchUp() {
    // The whole viewport, because the view was never told which rows changed.
    list_->viewport()->update();
    if (QListWidgetItem* current = list_->currentItem()) {
        list_->scrollToItem(current);
    }
    list_->horizontalScrollBar()->setValue(0);  // the list never scrolls sideways
}
