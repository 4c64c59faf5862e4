/*
 * Moves a list's current, selected row at once but lets the screen follow at a limited rate.
 * RowMarks replaces the list's delegate with one that draws plain single-line rows of fixed
 * height. Mark changes the selection silently and notes that the view is behind; Schedule then
 * either catches up right away or leaves it to a single-shot timer. CatchUp reads the current row
 * only when it runs, so rows marked in between are never scrolled to.
 */
#include "row_marks.h"

#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Thirty pictures a second look like motion to people; painting the list more often only costs the window's
// thread time that a join of many small sources does not leave it.
constexpr auto kPaintInterval = std::chrono::milliseconds(33);

class OneLineRows : public QStyledItemDelegate {
public:
    OneLineRows(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The height ignores the font; only the width is measured, from the row's text.
        return QSize(option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()), rowHeight_);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        }
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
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

RowMarks::RowMarks(QListWidget* list, int rowHeight) : QObject(list), list_(list), timer_(new QTimer(this)) {
    // The view does not take ownership of a delegate, so the list is made its parent.
    list_->setItemDelegate(new OneLineRows(rowHeight, list_));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &RowMarks::CatchUp);
}

void RowMarks::Mark(std::size_t row) {
    {
        // With the selection model's signals blocked, the view neither repaints nor scrolls for
        // this change, and CatchUp must do both.
        const QSignalBlocker quiet(list_->selectionModel());
        list_->selectionModel()->setCurrentIndex(list_->model()->index(static_cast<int>(row), 0),
                                                 QItemSelectionModel::ClearAndSelect);
    }
    behind_ = true;
    Schedule();
}

// Does nothing unless a mark is still waiting to be shown.
void RowMarks::Repaint() {
    Schedule();
}

void RowMarks::CatchUpNow() {
    timer_->stop();
    CatchUp();
}

void RowMarks::Schedule() {
    // A running timer already covers later marks, since it shows whichever row is current when it
    // fires.
    if (!behind_ || timer_->isActive()) {
        return;
    }
    // With 10.6 ms gone, 22.4 ms remain; the cast cuts that to 22, and the added millisecond makes
    // 23, so the timer is not set short of the interval.
    const auto since = std::chrono::steady_clock::now() - lastCatchUp_;
    if (since >= kPaintInterval) {
        CatchUp();
    } else {
        // A mark must show even when the next source takes long: the timer catches up without another call.
        timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(kPaintInterval - since) +
                      std::chrono::milliseconds(1));
    }
}

void RowMarks::CatchUp() {
    if (!behind_) {
        return;
    }
    behind_ = false;
    lastCatchUp_ = std::chrono::steady_clock::now();
    list_->viewport()->update();
    if (QListWidgetItem* current = list_->currentItem()) {
        list_->scrollToItem(current);
    }
    list_->horizontalScrollBar()->setValue(0);  // the list never scrolls sideways
}
