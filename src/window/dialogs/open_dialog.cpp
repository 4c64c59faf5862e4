#include "open_dialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include "system_file_dialogs.h"
#include "typed_file_names.h"

namespace {

// Against the dialog's folder, and otherwise as typed: ".." after a symbolic link leads where the system says,
// not where cutting the text would lead, so only the system may resolve it.
QString Absolute(const QDir& folder, const QString& name) {
    return folder.absoluteFilePath(QDir::fromNativeSeparators(name));
}

}  // namespace

TOpenDialog::TOpenDialog(QWidget* parent)
    : FileDialogBase(parent), view_(findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    // ExistingFiles greys out Open while a typed name does not exist; it is turned back on after each of the
    // dialog's own checks, which run on the same signals.
    if (QLineEdit* edit = NameEdit()) {
        connect(edit, &QLineEdit::textChanged, this, &TOpenDialog::EnableAccept, Qt::QueuedConnection);
        connect(edit, &QLineEdit::textEdited, this, [this] { namesInField_ = true; });
    }
    connect(this, &QFileDialog::currentChanged, this, &TOpenDialog::EnableAccept, Qt::QueuedConnection);
    connect(this, &QFileDialog::directoryEntered, this, &TOpenDialog::EnableAccept, Qt::QueuedConnection);
    // A selection made in the view replaces whatever names the field held. While the field has the focus, the
    // selection only follows what is typed there (the dialog marks the typed names it finds).
    if (view_) {
        connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!NameEdit() || !NameEdit()->hasFocus()) {
                namesInField_ = false;
            }
        });
    }
}

void TOpenDialog::EnableAccept() {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons && NameEdit()) {
        if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) {
            open->setEnabled(!NameEdit()->text().trimmed().isEmpty() ||
                             (view_ && view_->selectionModel()->hasSelection()));
        }
    }
}

bool TOpenDialog::Execute() {
    if (std::optional<QStringList> answer; preset_.Take(answer)) {
        if (!answer || answer->isEmpty()) {
            return false;
        }
        files_ = NativePaths(*answer);
        return true;
    }
    if (QStringList chosen; AskSystemForSources(parentWidget(), FileName(), chosen) != SystemDialog::kUnavailable) {
        if (chosen.isEmpty()) {
            return false;
        }
        files_ = NativePaths(chosen);
        return true;
    }
    // Opens on the first path of the last confirmed choice: a name in the field, as if typed.
    namesInField_ = false;
    if (!files_.isEmpty()) {
        selectFile(files_.first());
        namesInField_ = true;
    }
    QStringList before = files_;
    if (ExecWithNameSelected() != QDialog::Accepted || files_.isEmpty()) {
        files_ = before;
        return false;
    }
    return true;
}

QStringList TOpenDialog::SelectedInView() const {
    QStringList paths;
    if (!view_) {
        return paths;
    }
    // Row by row in the order the view shows them: the selection's own ranges follow how it was made, and after
    // the folder's listing was sorted meanwhile they can overlap and name a row twice.
    const QAbstractItemModel* model = view_->model();
    const QItemSelectionModel* selection = view_->selectionModel();
    const QModelIndex folder = view_->rootIndex();
    for (int row = 0, rows = model->rowCount(folder); row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, folder);
        if (selection->isSelected(index)) {
            paths << index.data(QFileSystemModel::FilePathRole).toString();
        }
    }
    return paths;
}

// Instead of QFileDialog::accept, which in ExistingFiles mode refuses a typed name of a file that does not exist
// (the join reports a missing source itself, in German, with its path) and reads the choice back from the name
// field, a rendering of the view's selection that is cut at its length limit and ambiguous for names with quotes
// or outer spaces. Only the dialog's own folder navigation is kept: one folder named goes into it.
void TOpenDialog::accept() {
    if (namesInField_ && NameEdit()) {
        const QStringList typed = TypedFileNames(NameEdit()->text());
        const QDir folder = directory();
        QStringList chosen;
        for (const QString& name : typed) {
            chosen << Absolute(folder, name);
        }
        if (AcceptNames(chosen)) {
            NameEdit()->clear();
        }
        return;
    }
    // The selection whole: a folder among several chosen is a source like any other (the join reports it).
    AcceptNames(SelectedInView());
}

// Takes names as the choice and closes, or goes into the one folder named. Returns whether it went there.
bool TOpenDialog::AcceptNames(const QStringList& names) {
    if (names.size() == 1 && QFileInfo(names.first()).isDir()) {
        setDirectory(names.first());
        return true;
    }
    if (!names.isEmpty()) {  // Open with nothing chosen and nothing typed adds nothing
        files_ = NativePaths(names);
        // Past QFileDialog's own accept, which would take the typed names again as its own.
        QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
    }
    return false;
}
