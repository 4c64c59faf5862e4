#include "dialog_lifetime.h"

void DiscardWithoutSavingSettings(FileDialogBase* dialog) {
    const CurrentUserRegistryClosed closed;
    if (closed.Closed()) {
        delete dialog;
    } else {
        // Kept rather than let write; the system reclaims it with the process.
        dialog->hide();
        dialog->setParent(nullptr);
    }
}
