#pragma once

#include <QListWidget>

// The source list: a list widget that always shows when it has the focus. The style draws a focus frame only
// after the focus was moved by keyboard, and then only around a current row; a list that holds the focus from
// the start, or has no current row (it is empty), would look exactly like one without it. Here the current row
// gets the frame, and without one the whole list does.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
