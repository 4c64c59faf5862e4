#include "file_dialog_base.h"

#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include "completion_list.h"
#include "file_columns.h"
#include "sidebar_places.h"

namespace {

// The item dialog of Qt offers a file type box even without filters; there is nothing to choose here.
void HideFileTypeChoice(QFileDialog* dialog) {
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"}) {
        if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name))) {
            w->hide();
        }
    }
}

}  // namespace

// As the system writes them: Qt's dialogs give "/" on Windows too, where every other path the user sees (a drop,
// a typed name) has "\\", and the target is proposed by a rule that looks for "\\" there.
QStringList NativePaths(const QStringList& paths) {
    QStringList native;
    native.reserve(paths.size());
    for (const QString& path : paths) {
        native << QDir::toNativeSeparators(path);
    }
    return native;
}

FileDialogBase::FileDialogBase(QWidget* parent) : QFileDialog(parent) {
    // Where the platform has native dialogs (Windows), Qt makes the dialog's widgets only now.
    setOption(QFileDialog::DontUseNativeDialog);
    // Before anything takes the views' models: the proxy becomes theirs.
    setProxyModel(new FileColumnsInDefaultLocale(this));
    nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    setSizeGripEnabled(true);
    HideFileTypeChoice(this);
    setSidebarUrls(SidebarPlaces(MediaRootsOfThisUser()));
    if (nameEdit_) {
        if (QCompleter* completer = nameEdit_->completer()) {
            completer->setPopup(new CompletionList(this));
        }
        connect(nameEdit_, &QLineEdit::textEdited, this, [this] { userTyped_ = true; });
        // The dialog rewrites the field as it loads the folder; until the user types, its text stays selected.
        connect(nameEdit_, &QLineEdit::textChanged, this, &FileDialogBase::SelectNameLater);
    }
}

// Later, because a typed letter changes the text too, and only the change that follows tells it was typed.
void FileDialogBase::SelectNameLater() {
    QTimer::singleShot(0, this, [this] {
        if (nameEdit_ && !userTyped_ && isVisible()) {
            nameEdit_->selectAll();
        }
    });
}

int FileDialogBase::ExecWithNameSelected() {
    userTyped_ = false;
    SelectNameLater();
    return exec();
}

void FileDialogBase::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Once, when the dialog is laid out but not yet on the screen.
    if (!fitted_) {
        FitFileColumns(this);
        fitted_ = true;
    }
}

void FileDialogBase::done(int result) {
    // The name field's completion list is a window of its own; left open, it would swallow the next click or
    // key meant for the main window.
    if (nameEdit_ && nameEdit_->completer() && nameEdit_->completer()->popup()) {
        nameEdit_->completer()->popup()->hide();
    }
    QFileDialog::done(result);
}
