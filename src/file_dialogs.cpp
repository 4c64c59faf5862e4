#include "file_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The item dialog of Qt offers a file type box even without filters; there is nothing to choose here.
void HideFileTypeChoice(QFileDialog* dialog) {
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"}) {
        if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name))) {
            w->hide();
        }
    }
}

QString Absolute(const QDir& folder, const QString& name) {
    return QDir::cleanPath(folder.absoluteFilePath(QDir::fromNativeSeparators(name)));
}

}  // namespace

QStringList TypedFileNames(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'"')) {
        return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    }
    QStringList names;
    qsizetype at = 0;
    while ((at = trimmed.indexOf(u'"', at)) >= 0) {
        const qsizetype end = trimmed.indexOf(u'"', at + 1);
        if (end < 0) {
            names << trimmed.mid(at + 1);
            break;
        }
        if (end > at + 1) {
            names << trimmed.mid(at + 1, end - at - 1);
        }
        at = end + 1;
    }
    return names;
}

TOpenDialog::TOpenDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setSizeGripEnabled(true);
    HideFileTypeChoice(this);
    // ExistingFiles greys out Open while a typed name does not exist; it is turned back on after each of the
    // dialog's own checks, which run on the same signals.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        connect(edit, &QLineEdit::textChanged, this, &TOpenDialog::EnableAccept, Qt::QueuedConnection);
    }
    connect(this, &QFileDialog::currentChanged, this, &TOpenDialog::EnableAccept, Qt::QueuedConnection);
    connect(this, &QFileDialog::directoryEntered, this, &TOpenDialog::EnableAccept, Qt::QueuedConnection);
}

void TOpenDialog::EnableAccept() {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (buttons && edit) {
        if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) {
            open->setEnabled(!edit->text().trimmed().isEmpty() || !selectedFiles().isEmpty());
        }
    }
}

bool TOpenDialog::Execute() {
    if (std::optional<QStringList> answer; preset_.Take(answer)) {
        if (!answer || answer->isEmpty()) {
            return false;
        }
        files_ = *answer;
        return true;
    }
    // Opens on the first path of the last confirmed choice.
    if (!files_.isEmpty()) {
        selectFile(files_.first());
    }
    QStringList before = files_;
    if (exec() != QDialog::Accepted || files_.isEmpty()) {
        files_ = before;
        return false;
    }
    return true;
}

void TOpenDialog::accept() {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList typed = edit ? TypedFileNames(edit->text()) : QStringList();
    const QDir folder = directory();
    // One typed folder is a place to go to, as in any file dialog.
    if (typed.size() == 1 && QFileInfo(Absolute(folder, typed.first())).isDir()) {
        setDirectory(Absolute(folder, typed.first()));
        edit->clear();
        return;
    }
    QStringList chosen;
    for (const QString& name : typed) {
        chosen << Absolute(folder, name);
    }
    if (chosen.isEmpty()) {
        chosen = selectedFiles();
    }
    if (chosen.isEmpty()) {
        return;
    }
    files_ = chosen;
    QDialog::accept();
}

TSaveDialog::TSaveDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setSizeGripEnabled(true);
    HideFileTypeChoice(this);
}

bool TSaveDialog::Execute() {
    if (std::optional<QString> answer; preset_.Take(answer)) {
        if (!answer) {
            return false;
        }
        fileName_ = *answer;
        return true;
    }
    if (fileName_.isEmpty()) {
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->clear();
        }
    } else {
        selectFile(fileName_);
    }
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = selectedFiles().first();
    return true;
}
