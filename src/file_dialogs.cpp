#include "file_dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "file_columns.h"
#include "system_file_dialogs.h"

namespace {

// The item dialog of Qt offers a file type box even without filters; there is nothing to choose here.
void HideFileTypeChoice(QFileDialog* dialog) {
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"}) {
        if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name))) {
            w->hide();
        }
    }
}

// Against the dialog's folder, and otherwise as typed: ".." after a symbolic link leads where the system says,
// not where cutting the text would lead, so only the system may resolve it.
QString Absolute(const QDir& folder, const QString& name) {
    return folder.absoluteFilePath(QDir::fromNativeSeparators(name));
}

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

QStringList MediaRootsOfThisUser() {
#if defined(Q_OS_WIN)
    return {};  // Windows gives each medium a drive of its own
#else
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = QDir::home().dirName();
    }
    return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
#endif
}

// The name field's completion list, as Qt makes it. Qt completes the name again when the folder's listing changes,
// even after the dialog has closed (the join has just made the target named there): shown then, the list would
// stand alone over the main window and take its next click. It shows only while its dialog does.
class CompletionList : public QListView {
public:
    explicit CompletionList(QWidget* dialog) : dialog_(dialog) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

    void setVisible(bool visible) override {
        if (visible && !dialog_->isVisible()) {
            return;
        }
        QListView::setVisible(visible);
    }

private:
    QWidget* dialog_;  // owns the completer, which owns this list
};

}  // namespace

QList<QUrl> SidebarPlaces(const QStringList& mediaRoots) {
    const QString home = QDir::homePath();
    QList<QUrl> places = {QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(home)};
    for (const auto location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
          QStandardPaths::MusicLocation, QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // An unset XDG folder falls back to the home folder, which is there already.
        if (!folder.isEmpty() && QDir::cleanPath(folder) != QDir::cleanPath(home) && QFileInfo(folder).isDir()) {
            places << QUrl::fromLocalFile(folder);
        }
    }
#if defined(Q_OS_WIN)
    for (const QFileInfo& drive : QDir::drives()) {
        places << QUrl::fromLocalFile(drive.absolutePath());
    }
#endif
    for (const QString& root : mediaRoots) {
        for (const QFileInfo& medium : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            places << QUrl::fromLocalFile(medium.absoluteFilePath());
        }
    }
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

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

QStringList InViewOrder(const QStringList& chosen, const QStringList& selectedInView) {
    // Positions looked up, not searched: a choice of thousands of files is sorted at once.
    QHash<QString, qsizetype> place;
    for (qsizetype i = selectedInView.size() - 1; i >= 0; --i) {
        place.insert(selectedInView[i], i);
    }
    QSet<QString> seen;
    for (const QString& path : chosen) {
        if (!place.contains(path) || seen.contains(path)) {
            return chosen;
        }
        seen.insert(path);
    }
    QStringList ordered = chosen;
    std::sort(ordered.begin(), ordered.end(),
              [&](const QString& a, const QString& b) { return place.value(a) < place.value(b); });
    return ordered;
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
        QDialog::accept();
    }
    return false;
}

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
    if (QString chosen; AskSystemForTarget(parentWidget(), fileName_, chosen) != SystemDialog::kUnavailable) {
        if (chosen.isEmpty()) {
            return false;
        }
        fileName_ = QDir::toNativeSeparators(chosen);
        return true;
    }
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
