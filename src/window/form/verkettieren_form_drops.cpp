// Drag and drop onto the window: files from other programs are listed (held with the rest of the input during a
// join), a drag of one of the list's rows goes back to the list.

#include <QDropEvent>
#include <QMimeData>

#include "dropped_files.h"
#include "held_input.h"
#include "source_list_box.h"
#include "verkettieren_form.h"

void TVerkettierenForm::WMDropFiles(QDropEvent* Message) {
    const DroppedNames names = DroppedFiles(Message->mimeData());
    if (!names.namesFiles) {
        Message->ignore();
        return;
    }
    Message->acceptProposedAction();
    // After the drop has been answered: the file manager waits for that answer, not for the box.
    TellLater(names.refused.isEmpty() ? QString() : RefusedText(names.refused));
    AddDroppedNames(names.files, {});
}

// Only drags that name at least one local file or folder take part; anything else is refused at once. The names
// are read once a drag, when it enters, not at every move of the mouse. A drag of one of the list's own rows is
// the list's to answer.
void TVerkettierenForm::AcceptLocalFiles(QDropEvent* event) {
    if (dragTakesFiles_) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TVerkettierenForm::dragEnterEvent(QDragEnterEvent* event) {
    if (ListBox1->RowDragEntered(event, ListBox1->mapFrom(this, event->position().toPoint()))) {
        return;
    }
    dragTakesFiles_ = DroppedFiles(event->mimeData()).namesFiles;
    AcceptLocalFiles(event);
}

void TVerkettierenForm::dragMoveEvent(QDragMoveEvent* event) {
    if (ListBox1->RowDragMoved(event, ListBox1->mapFrom(this, event->position().toPoint()))) {
        return;
    }
    AcceptLocalFiles(event);
}

void TVerkettierenForm::dropEvent(QDropEvent* event) {
    if (ListBox1->RowDropped(event, ListBox1->mapFrom(this, event->position().toPoint()))) {
        return;
    }
    if (held_->Holding()) {
        // The drag source must hear at once that the drop was taken; its names wait with the rest of the input.
        const DroppedNames names = DroppedFiles(event->mimeData());
        if (!names.namesFiles) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        AddNamesWhenFree(names, false);
        return;
    }
    Guarded([this, event] { WMDropFiles(event); });
}
