#include "source_list_box.h"

#include <QAccessible>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <utility>

void TListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid()) {
        return;  // the current row draws its own frame
    }
    QPainter painter(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(viewport());
    focus.rect = viewport()->rect();
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

// Gaining or losing the focus changes nothing else in an empty list that would repaint it.
void TListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void TListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

namespace {

// What a drag of a row carries: the row's number, for this list only.
constexpr char kRowFormat[] = "application/x-kettwerk-quellzeile";

}  // namespace

void TListBox::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        RemoveMarkedRow();
    } else if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && modifiers == Qt::ControlModifier) {
        const int row = MarkedRow();
        if (row >= 0) {
            MoveRow(row, row + (event->key() == Qt::Key_Up ? -1 : 1));
        }
    } else {
        QListWidget::keyPressEvent(event);
    }
}

// The current row only while it is marked: a Ctrl+click takes the mark off and leaves only the focus frame.
int TListBox::MarkedRow() const {
    const QListWidgetItem* current = currentItem();
    return current && current->isSelected() ? currentRow() : -1;
}

void TListBox::RemoveMarkedRow() {
    const int row = MarkedRow();
    if (row < 0) {
        return;
    }
    delete takeItem(row);
    if (count() > 0) {
        setCurrentRow(std::min(row, count() - 1));
    }
}

void TListBox::MoveRow(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) {
        return;
    }
    // Moved in the model, not taken out and put back: the row stays the one it was for a screen reader, which is
    // not told of a row destroyed under it (Orca 48 then read a stale caption and the list's count without it).
    model()->moveRow(QModelIndex(), from, QModelIndex(), to > from ? to + 1 : to);
    setCurrentRow(to);
    // It keeps the focus where it was, so nothing else tells the screen reader of the row in its new place.
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(to);
    QAccessible::updateAccessibility(&focus);
}

// A drag of its own kind: the default one carries the row's data, and removes the row itself when the drop
// reports a move.
void TListBox::startDrag(Qt::DropActions) {
    const int row = currentRow();
    if (row < 0) {
        return;
    }
    if (pressIsPast_ && pressIsPast_()) {
        rowDraggedWithoutButton_ = row;
        return;
    }
    auto* carried = new QMimeData;
    carried->setData(QString::fromLatin1(kRowFormat), QByteArray::number(row));
    auto* drag = new QDrag(this);
    drag->setMimeData(carried);
    drag->exec(Qt::MoveAction);
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    rowDraggedWithoutButton_ = -1;
    QListWidget::mousePressEvent(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    const int from = std::exchange(rowDraggedWithoutButton_, -1);
    const QPoint at = viewport()->mapTo(this, event->position().toPoint());
    if (from >= 0 && rect().contains(at)) {
        MoveRow(from, RowAt(at));
    }
}

int TListBox::RowDragged(const QMimeData* carried) const {
    bool ok = false;
    const int row = carried ? carried->data(QString::fromLatin1(kRowFormat)).toInt(&ok) : -1;
    return ok && row >= 0 && row < count() ? row : -1;
}

int TListBox::RowAt(QPoint at) const {
    const QModelIndex index = indexAt(viewport()->mapFrom(this, at));
    return index.isValid() ? index.row() : count() - 1;
}

bool TListBox::RowDragEntered(QDropEvent* event, QPoint at) {
    rowDragged_ = event->source() == this ? RowDragged(event->mimeData()) : -1;
    return RowDragMoved(event, at);
}

bool TListBox::RowDragMoved(QDropEvent* event, QPoint at) {
    if (rowDragged_ < 0) {
        return false;
    }
    // A row of the list moves within the list only.
    if (rect().contains(at)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    return true;
}

bool TListBox::RowDropped(QDropEvent* event, QPoint at) {
    if (!RowDragMoved(event, at)) {
        return false;
    }
    if (event->isAccepted()) {
        MoveRow(rowDragged_, RowAt(at));
    }
    rowDragged_ = -1;
    return true;
}
