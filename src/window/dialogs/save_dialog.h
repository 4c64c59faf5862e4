#pragma once

#include <QString>
#include <optional>

#include "file_dialog_base.h"
#include "preset_answer.h"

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
