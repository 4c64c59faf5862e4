#pragma once

#include "file_dialog_base.h"
#include "icon_search_paths.h"
#include "registry_closed.h"

// Makes and destroys the dialogs. Qt's file dialog reads its history, last folder and view from the user's settings
// as it is made, and writes them back as it is destroyed; nothing turns that off. On POSIX systems those settings
// are pointed nowhere at start-up. On Windows they are the registry, where even the reading makes a key: it is
// closed to the process meanwhile.
template <class Dialog>
Dialog* MakeDialog(QWidget* parent) {
    LeaveOutIconPathsNotWorthSearching();
    const CurrentUserRegistryClosed closed;
    return new Dialog(parent);
}
void DiscardWithoutSavingSettings(FileDialogBase* dialog);
