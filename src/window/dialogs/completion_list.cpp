/*
 * Sets up a completer's popup and drops requests to show it while the dialog is hidden.
 */
#include "completion_list.h"

CompletionList::CompletionList(QWidget* dialog) : dialog_(dialog) {
    // QCompleter makes these settings only on a popup it creates itself; one given to setPopup
    // must bring them.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CompletionList::setVisible(bool visible) {
    if (visible && !dialog_->isVisible()) {
        return;
    }
    QListView::setVisible(visible);
}
