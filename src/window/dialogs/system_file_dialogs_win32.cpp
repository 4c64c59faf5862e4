#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "system_file_dialogs.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <shlguid.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include "choice_order.h"

using Microsoft::WRL::ComPtr;

namespace {

LPCWSTR Wide(const QString& text) {
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

QString PathOf(IShellItem* item) {
    PWSTR path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        return {};
    }
    const QString text = QString::fromWCharArray(path);
    ::CoTaskMemFree(path);
    return text;
}

QStringList PathsOf(IShellItemArray* items) {
    QStringList paths;
    DWORD count = 0;
    if (!items || FAILED(items->GetCount(&count))) {
        return paths;
    }
    for (DWORD i = 0; i < count; ++i) {
        ComPtr<IShellItem> item;
        if (SUCCEEDED(items->GetItemAt(i, &item))) {
            if (const QString path = PathOf(item.Get()); !path.isEmpty()) {
                paths << path;
            }
        }
    }
    return paths;
}

// What the dialog's view has selected, in the order it shows it. Empty where the view does not tell (wine's,
// whose own results come in the view's order anyway).
QStringList SelectedInViewOrder(IFileDialog* dialog) {
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IFolderView2> folderView;
    ComPtr<IShellItemArray> selection;
    if (FAILED(dialog->QueryInterface(IID_PPV_ARGS(&services))) ||
        FAILED(services->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(&browser))) ||
        FAILED(browser->QueryActiveShellView(&view)) || FAILED(view.As(&folderView)) ||
        FAILED(folderView->Items(SVGIO_SELECTION | SVGIO_FLAG_VIEWORDER, IID_PPV_ARGS(&selection)))) {
        return {};
    }
    return PathsOf(selection.Get());
}

// Follows the dialog while it is up. As the choice is confirmed, it notes the view's selection in the view's order,
// while the view is still there to tell it (Windows reports a selection with the file clicked last first). When the
// dialog has come up, it selects the text of the focused name field, so that typing replaces the proposed name: wine's
// dialog leaves it unselected with the cursor before it.
class DialogEvents final : public IFileDialogEvents {
public:
    explicit DialogEvents(QObject* shown) : shown_(shown) {}

    QStringList selectedInView;

    IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IFileDialogEvents) {
            *object = static_cast<IFileDialogEvents*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // It lives on the stack of the call that shows the dialog, and outlasts the dialog's hold on it.
    IFACEMETHODIMP_(ULONG) AddRef() override { return 2; }
    IFACEMETHODIMP_(ULONG) Release() override { return 1; }

    IFACEMETHODIMP OnFileOk(IFileDialog* dialog) override {
        selectedInView = SelectedInViewOrder(dialog);
        return S_OK;
    }
    // The first folder is shown while the dialog is made; what is posted now runs once it is up and has focused
    // its field.
    IFACEMETHODIMP OnFolderChange(IFileDialog* dialog) override {
        if (!nameSelected_) {
            nameSelected_ = true;
            ComPtr<IOleWindow> window;
            HWND hwnd = nullptr;
            if (SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(&window))) && SUCCEEDED(window->GetWindow(&hwnd))) {
                QTimer::singleShot(0, shown_, [hwnd] { SelectFocusedName(hwnd); });
            }
        }
        return S_OK;
    }
    IFACEMETHODIMP OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    IFACEMETHODIMP OnSelectionChange(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
        return E_NOTIMPL;
    }
    IFACEMETHODIMP OnTypeChange(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override { return E_NOTIMPL; }

private:
    static void SelectFocusedName(HWND dialog) {
        const HWND focus = ::GetFocus();
        wchar_t kind[16] = {};
        if (focus && ::IsChild(dialog, focus) && ::GetClassNameW(focus, kind, 16) && ::lstrcmpiW(kind, L"Edit") == 0) {
            ::SendMessageW(focus, EM_SETSEL, 0, -1);
        }
    }

    QObject* shown_;  // lives while the dialog is up; what is posted for the dialog goes with it
    bool nameSelected_ = false;
};

// While the system's dialog is up, the window is blocked as behind one of its own: Qt hands it no input and no
// drop, and what waits for a modal window to close (held input) waits for this one.
class ModalStandIn {
public:
    explicit ModalStandIn(QWidget* owner) : dialog_(owner) {
        dialog_.setAttribute(Qt::WA_DontShowOnScreen);
        dialog_.setModal(true);
        dialog_.show();
    }
    ~ModalStandIn() { dialog_.hide(); }
    QObject* Object() { return &dialog_; }
    ModalStandIn(const ModalStandIn&) = delete;
    ModalStandIn& operator=(const ModalStandIn&) = delete;

private:
    QDialog dialog_;
};

bool OnSystemScreens() {
    return QGuiApplication::platformName() == QLatin1String("windows");
}

// The dialog's options, as the window's own dialog behaves: no file or folder must exist, no question before a
// file is replaced, nothing added to the recent files, the process's current folder left alone.
void SetOptions(IFileDialog* dialog, FILEOPENDIALOGOPTIONS add) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options &= ~(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_CREATEPROMPT | FOS_OVERWRITEPROMPT | FOS_NOREADONLYRETURN |
                 FOS_STRICTFILETYPES);
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_DONTADDTORECENT | add;
    dialog->SetOptions(options);
}

// Opens in the folder of `path` with its name in the name field; a bare name or a path whose folder is not there
// stands in the field as it is.
void StartAt(IFileDialog* dialog, const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo file(QDir::fromNativeSeparators(path));
    const QString folder = QDir::toNativeSeparators(file.path());
    ComPtr<IShellItem> item;
    if (file.isAbsolute() && QFileInfo(file.path()).isDir() &&
        SUCCEEDED(::SHCreateItemFromParsingName(Wide(folder), nullptr, IID_PPV_ARGS(&item)))) {
        dialog->SetFolder(item.Get());
        dialog->SetFileName(Wide(file.fileName()));
    } else {
        dialog->SetFileName(Wide(path));
    }
}

// Shows the dialog over the owner's window until the user confirms (true) or cancels it; `selectedInView` gets
// what its view had selected then, in the view's order.
bool ShowOver(QWidget* owner, IFileDialog* dialog, QStringList* selectedInView = nullptr) {
    ModalStandIn blocked(owner);
    DialogEvents events(blocked.Object());
    DWORD cookie = 0;
    const bool followed = SUCCEEDED(dialog->Advise(&events, &cookie));
    const bool confirmed = SUCCEEDED(dialog->Show(owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr));
    if (followed) {
        dialog->Unadvise(cookie);
    }
    if (selectedInView) {
        *selectedInView = events.selectedInView;
    }
    return confirmed;
}

// The system's dialog of that kind, with the options, title and starting place every Kettwerk dialog has; none
// where the window is not on the system's screens or the system has no such dialog.
template <class Dialog>
ComPtr<Dialog> MakeSystemDialog(REFCLSID kind, FILEOPENDIALOGOPTIONS options, LPCWSTR title, const QString& start) {
    ComPtr<Dialog> dialog;
    if (!OnSystemScreens() || FAILED(::CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) {
        return nullptr;
    }
    SetOptions(dialog.Get(), options);
    dialog->SetTitle(title);
    StartAt(dialog.Get(), start);
    return dialog;
}

}  // namespace

SystemDialog AskSystemForSources(QWidget* owner, const QString& lastChoice, QStringList& files) {
    const auto dialog =
        MakeSystemDialog<IFileOpenDialog>(CLSID_FileOpenDialog, FOS_ALLOWMULTISELECT, L"Öffnen", lastChoice);
    if (!dialog) {
        return SystemDialog::kUnavailable;
    }
    QStringList selectedInView;
    ComPtr<IShellItemArray> results;
    if (!ShowOver(owner, dialog.Get(), &selectedInView) || FAILED(dialog->GetResults(&results))) {
        return SystemDialog::kCancelled;
    }
    const QStringList chosen = PathsOf(results.Get());
    if (chosen.isEmpty()) {
        return SystemDialog::kCancelled;
    }
    files = InViewOrder(chosen, selectedInView);
    return SystemDialog::kConfirmed;
}

SystemDialog AskSystemForTarget(QWidget* owner, const QString& proposed, QString& file) {
    const auto dialog = MakeSystemDialog<IFileSaveDialog>(CLSID_FileSaveDialog, 0, L"Speichern unter", proposed);
    if (!dialog) {
        return SystemDialog::kUnavailable;
    }
    ComPtr<IShellItem> result;
    if (!ShowOver(owner, dialog.Get()) || FAILED(dialog->GetResult(&result))) {
        return SystemDialog::kCancelled;
    }
    const QString path = PathOf(result.Get());
    if (path.isEmpty()) {
        return SystemDialog::kCancelled;
    }
    file = path;
    return SystemDialog::kConfirmed;
}
