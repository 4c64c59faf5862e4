#pragma once

#include <QStringList>
#include <optional>

#include "file_dialog_base.h"
#include "preset_answer.h"

class QAbstractItemView;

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
