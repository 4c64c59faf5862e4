#pragma once

#include <QListWidget>
#include <functional>

class QDropEvent;
class QMimeData;

// The source list: a list widget that always shows when it has the focus, and whose rows the user can edit one at
// a time. The style draws a focus frame only after the focus was moved by keyboard, and then only around a current
// row; a list that holds the focus from the start, or has no current row (it is empty), would look exactly like one
// without it. Here the current row gets the frame, and without one the whole list does.
//
// The marked row goes with Entf (the next row is marked then); Strg+↑ and Strg+↓ move it one place; without a mark
// (an empty list, or a Ctrl+click that took it off) the keys do nothing. A row dragged
// within the list moves where it is dropped. The moved row stays the marked one. The drag's events come to the
// window like every drop's (files dropped from outside are the window's), which offers them to the list first
// (RowDragEntered, RowDragMoved, RowDropped). A drag whose press was held during a join and handed on after it is no
// drag of the system's: that would wait for a release of the button, which the user made long ago. The row moves where
// that drag's release lands in the list.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    // A drag's events over the window, with `at` in the list's own coordinates: true when the drag carries one of
    // the list's rows and was answered here (taken over the list only); false for any other drag. A drop moves the
    // row there.
    bool RowDragEntered(QDropEvent* event, QPoint at);
    bool RowDragMoved(QDropEvent* event, QPoint at);
    bool RowDropped(QDropEvent* event, QPoint at);
    // The row a drop at `at` (in the list's own coordinates) lands on: the row there, or the last below them.
    int RowAt(QPoint at) const;
    // Moves a row to another place and marks it there; nothing for rows that are not in the list.
    void MoveRow(int from, int to);
    // Tells, while a drag begins, whether the press it comes from is one whose button went up long ago.
    void TellPastPressesBy(std::function<bool()> pressIsPast) { pressIsPast_ = std::move(pressIsPast); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int MarkedRow() const;
    void RemoveMarkedRow();

    // The row a drag of this list carries, or -1 for any other drag.
    int RowDragged(const QMimeData* carried) const;

    std::function<bool()> pressIsPast_;
    int rowDraggedWithoutButton_ = -1;
    int rowDragged_ = -1;  // the row the drag over the window carries, or -1
};
