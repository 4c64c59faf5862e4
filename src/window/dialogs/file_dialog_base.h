#pragma once

#include <QFileDialog>
#include <QStringList>

class QLineEdit;

// The window's two file dialogs. Both are Qt's own (non-native) dialogs, so that they behave the same on every
// platform, read German through the shell's translations, and can be driven by tests. Where the system has file
// dialogs of its own (Windows), Execute() shows the system's instead (system_file_dialogs.h).
//
// Execute() shows the dialog modally and tells whether the user confirmed it. A test can preset the answer of
// the next Execute() instead, as if the user had chosen those files (or cancelled, with nullopt).

// Qt's dialog offers no API for some of what these dialogs do, so they reach into it for its child widgets, by
// object name: "fileNameEdit" (the name field, a QLineEdit), "listView" (the file list, a QAbstractItemView),
// "buttonBox" (Open or Save, a QDialogButtonBox), and "fileTypeCombo" and "fileTypeLabel" (hidden). A test
// fails if a Qt version names any of them otherwise.
//
// What both dialogs share: Qt's own dialog, without a file type to choose, whose name field is ready for typing
// whenever it opens and which leaves nothing of itself on the screen when it closes.
class FileDialogBase : public QFileDialog {
    Q_OBJECT

public:
    explicit FileDialogBase(QWidget* parent);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    QLineEdit* NameEdit() const { return nameEdit_; }
    // Shows the dialog modally, with the name field's text selected so that typing replaces it.
    int ExecWithNameSelected();

private:
    // Selects the name field's text once the event loop has settled, unless the user has typed meanwhile.
    void SelectNameLater();

    QLineEdit* nameEdit_ = nullptr;
    bool userTyped_ = false;
    bool fitted_ = false;  // the columns and the width are fitted once, as the dialog is first shown
};

// As the system writes them: Qt's dialogs give "/" on Windows too, where every other path the user sees (a drop,
// a typed name) has "\\", and the target is proposed by a rule that looks for "\\" there.
QStringList NativePaths(const QStringList& paths);
