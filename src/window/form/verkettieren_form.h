#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "join_progress.h"
#include "lazy_dialog.h"
#include "open_dialog.h"
#include "save_dialog.h"
#include "source_list_box.h"

struct DroppedNames;
class HeldInput;
class ImmediateAccelerators;
class JoinDisplay;
class WindowJoin;
class PartLookup;
class QDropEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Runs one handler of the window it is given. The application shell supplies it: it shows whatever the handler
// throws, over that window, and returns normally, so that no exception unwinds through the toolkit's frames.
using HandlerGuard = std::function<void(const std::function<void()>& handler, QWidget* window)>;

// The one window: the source list on the left, the target name, four buttons and the instructions. It is also
// the join's progress display: the running source's row is marked and the caption says what was done last.
// The join runs beside the window's thread, which meanwhile repaints and answers the window system but holds
// the user's input until the join has ended, to hand it on then in the order it came.
class TVerkettierenForm : public QWidget, public kettwerk::JoinProgress {
    Q_OBJECT

public:
    explicit TVerkettierenForm(HandlerGuard guard, QWidget* parent = nullptr);
    ~TVerkettierenForm() override;

    // The components, named as in the form's design. The dialogs are made when they are first used.
    LazyDialog<TOpenDialog> OpenDialog1{this};  // "Öffnen": the sources to add, several at once
    TListBox* ListBox1;                         // the sources, in the order they are joined ("Quelldateien")
    LazyDialog<TSaveDialog> SaveDialog1{this};  // "Speichern unter": the target's name
    QPushButton* Button1;                       // "&Dateien hinzufügen": opens OpenDialog1
    QLineEdit* LabeledEdit1;                    // the target's name
    QLabel* EditLabel;                          // "Zieldatei:", the label bound to LabeledEdit1
    QPushButton* Button2;                       // "&Zieldatei festlegen": opens SaveDialog1
    QPushButton* Button3;                       // "Ver&kettieren": runs the join
    QLabel* StaticText1;                        // the instructions (InstructionsText)
    QPushButton* Button4;                       // "Liste &löschen": empties ListBox1

    // Handlers. Each runs inside the shell's guard, which shows what it throws; none handles a failure itself
    // (Starten1Click catches the join's only to bring the list and the caption up to date, and throws it on).
    void Starten1Click(QObject* Sender);  // Button3: joins ListBox1's rows into LabeledEdit1's name
    void FormCreate(QObject* Sender);     // as the window is made: the instructions, sized to their text
    void Button2Click(QObject* Sender);   // Button2: the target's name from SaveDialog1
    void Button1Click(QObject* Sender);   // Button1: sources from OpenDialog1, one file with its run of parts
    void Button4Click(QObject* Sender);   // Button4: the list emptied
    // Files dropped from the file manager anywhere on the window.
    void WMDropFiles(QDropEvent* Message);
    // Files handed over at start or by a later start (as a drop's, URIs of local files): listed as if dropped,
    // behind whatever input still waits (during a join, or while a box or dialog that held input opened is up),
    // and the window brought forward with the later start's tokens. False, and nothing taken, when the window is
    // going to close: it would take them along.
    bool TakeHandedOver(const QByteArray& uriList, const QByteArray& activationToken = {},
                        const QByteArray& startupId = {});
    // Makes the two file dialogs, one after the other, in idle moments once the window has been painted: making Qt's
    // file dialog takes longer than the rest of the window together, and the first dialog then opens as quickly as
    // later ones. A dialog needed before is made then.
    void MakeDialogsWhenIdle();

    // JoinProgress: what the join reports reaches the window's display of it (join_display.h).
    void MarkSource(std::size_t index) override;
    void ShowProgress(std::u16string_view text) override;
    void RepaintNow() override;
    void ShowShare(std::uint64_t done, std::uint64_t total) override;
    void CheckingTarget() override;

    // A request to end that the system sends (a signal at logout, a closed terminal, Ctrl+C): outside a join it
    // closes the window; during one the first waits like a close of the window, and a second one ends the
    // program at once, as "Ja" in the question does.
    void CloseRequestedBySystem();

    // The text height the layout was adapted to (the font's cell height).
    int TextHeight() const { return textHeight_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void AdaptToDensity();
    void SetUpKeyboard();
    // Every click and every drop reaches its handler through here.
    void Guarded(const std::function<void()>& handler);
    // Lists dropped names (one alone with the parts numbered after it, once they are looked up); then runs
    // `then`, at once or from the event loop.
    void AddDroppedNames(const QStringList& names, const std::function<void()>& then);
    void AnnounceAdded(int rows);
    // announce: a hand-over's, which screen readers are told of (a drop is the user's own doing).
    void AddNamesWhenFree(const DroppedNames& names, bool announce);
    void AppendPartRun(const QString& first, std::function<void()> then);
    static void TellRefused(const QStringList& refused);  // throws the German text of what a drop left out
    void TellLater(const QString& text);
    void AcceptLocalFiles(QDropEvent* event);
    void AppendSources(const QStringList& paths);
    void ProposeTarget(const QString& source);

    HandlerGuard guard_;
    int textHeight_ = 0;
    JoinDisplay* display_ = nullptr;  // what the window shows of a join; the window's progress calls go there
    ImmediateAccelerators* accelerators_ = nullptr;
    bool dragTakesFiles_ = false;  // the drag over the window names local files
    HeldInput* held_;              // the input that waits for the join
    std::unique_ptr<WindowJoin> join_;
    std::unique_ptr<PartLookup> parts_;  // before held_ goes: a look-up that ends holds input until it has listed
};

// The instructions, with their line ends: CR LF after the first line, a lone CR after the others.
extern const char16_t* const InstructionsText;
