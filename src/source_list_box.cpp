#include "source_list_box.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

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
