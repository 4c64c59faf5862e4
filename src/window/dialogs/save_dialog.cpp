/*
 * Asks for one target name: a preset answer comes first, then the system's dialog, and Qt's own
 * only when that is unavailable. The stored name changes only on confirmation, so a cancel keeps
 * it for the next opening.
 */
#include "save_dialog.h"

#include <QDir>
#include <QLineEdit>

#include "system_file_dialogs.h"

TSaveDialog::TSaveDialog(QWidget* parent) : FileDialogBase(parent) {
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

bool TSaveDialog::Execute() {
    if (std::optional<QString> answer; preset_.Take(answer)) {
        if (!answer) {
            return false;
        }
        fileName_ = QDir::toNativeSeparators(*answer);
        return true;
    }
    // An empty name from an available system dialog is a cancel; it does not lead on to Qt's.
    if (QString chosen; AskSystemForTarget(parentWidget(), fileName_, chosen) != SystemDialog::kUnavailable) {
        if (chosen.isEmpty()) {
            return false;
        }
        fileName_ = QDir::toNativeSeparators(chosen);
        return true;
    }
    // The field may still hold text from an earlier opening, so an empty name has to clear it.
    if (fileName_.isEmpty()) {
        if (NameEdit()) {
            NameEdit()->clear();
        }
    } else {
        selectFile(fileName_);
    }
    if (ExecWithNameSelected() != QDialog::Accepted || selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = QDir::toNativeSeparators(selectedFiles().first());
    return true;
}
