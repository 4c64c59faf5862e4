#pragma once

#include <QFileDialog>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "icon_search_paths.h"
#include "registry_closed.h"

class QAbstractItemView;
class QLineEdit;

// The window's two file dialogs. Both are Qt's own (non-native) dialogs, so that they behave the same on every
// platform, read German through the shell's translations, and can be driven by tests. Where the system has file
// dialogs of its own (Windows), Execute() shows the system's instead (system_file_dialogs.h).
//
// Execute() shows the dialog modally and tells whether the user confirmed it. A test can preset the answer of
// the next Execute() instead, as if the user had chosen those files (or cancelled, with nullopt).

// The answer a test gave for a dialog's next Execute(), if any.
template <typename T>
class PresetAnswer {
public:
    void Set(std::optional<T> answer) {
        set_ = true;
        answer_ = std::move(answer);
    }
    // True when an answer was preset, which answer then holds (nullopt for a cancel); the preset is used up.
    bool Take(std::optional<T>& answer) {
        if (!set_) {
            return false;
        }
        set_ = false;
        answer = std::move(answer_);
        return true;
    }

private:
    bool set_ = false;
    std::optional<T> answer_;
};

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

// Several files at once, every file listed, no file type to choose, and a typed name of a file that does not
// exist yet is taken as it is. What the user selected in the view is taken from the view, whole and in its
// order; only what the user typed into the name field is read as names there (the field is only a rendering of
// the selection, cut at its length limit and ambiguous for names with quotes or outer spaces).
class TOpenDialog : public FileDialogBase {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* parent);

    bool Execute();
    // Full paths in the order of the choice, written as the system writes them ("\\" on Windows); the first of
    // them is the dialog's file name.
    const QStringList& Files() const { return files_; }
    QString FileName() const { return files_.value(0); }

    void PresetNextAnswer(std::optional<QStringList> files) { preset_.Set(std::move(files)); }

    void accept() override;

private:
    void EnableAccept();
    QStringList SelectedInView() const;

    QAbstractItemView* view_;  // the dialog's file list; its selection is the choice unless names were typed
    bool AcceptNames(const QStringList& names);

    QStringList files_;
    // The name field holds names (typed, or the last choice's first path), not the view's selection.
    bool namesInField_ = false;
    PresetAnswer<QStringList> preset_;
};

// One name, asked for nothing: no question before replacing a file and no extension appended.
class TSaveDialog : public FileDialogBase {
    Q_OBJECT

public:
    explicit TSaveDialog(QWidget* parent);

    // The name to show when the dialog opens: a full path, a bare name or nothing.
    void SetFileName(const QString& name) { fileName_ = name; }
    bool Execute();
    // The chosen name, written as the system writes paths.
    QString FileName() const { return fileName_; }

    void PresetNextAnswer(std::optional<QString> file) { preset_.Set(std::move(file)); }

private:
    QString fileName_;
    PresetAnswer<QString> preset_;
};

// The places the dialogs' side bar offers: the computer, the home folder, the user's folders that exist (desktop,
// documents, downloads, music, pictures, videos: the XDG folders, on Windows the known folders), on Windows
// every drive, and the media mounted in each of mediaRoots (on POSIX systems /media/$USER and /run/media/$USER,
// where removable media are mounted).
QList<QUrl> SidebarPlaces(const QStringList& mediaRoots);

// The names typed into a file dialog's name field: several in double quotes ("a" "b"), or one without quotes.
QStringList TypedFileNames(const QString& text);

// The files a dialog chose, in the order of `selectedInView` (what its view has selected, as the view shows it)
// when each of them is among those: a choice made in the view comes in the view's order, whatever order the
// dialog itself reports. A choice with a name that is not selected there, or a name twice (typed), stays in its
// own order.
QStringList InViewOrder(const QStringList& chosen, const QStringList& selectedInView);
