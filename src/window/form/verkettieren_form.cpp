#include "verkettieren_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <utility>

#include "accelerators.h"
#include "accessible_press.h"
#include "after_first_paint.h"
#include "desktop_notice.h"
#include "form_layout.h"
#include "held_input.h"
#include "join_display.h"
#include "join_error.h"
#include "part_lookup.h"
#include "path_limit.h"
#include "source_list_box.h"
#include "window_font.h"
#include "window_join.h"

const char16_t* const InstructionsText =
    u"1: Quelldateien hinzufügen über Knopf oder Drag & Drop\r\n"
    u"2: Dateiname der Zieldatei festlegen oder ändern\r"
    u"3: Auf \"Verkettieren\" klicken\r"
    u"4: Fertig!";

namespace {

QRect ToQRect(const kettwerk::Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

QPushButton* MakeButton(QWidget* parent, const QString& text) {
    auto* button = new QPushButton(text, parent);
    // Enter clicks the focused button; outside a dialog only auto-default buttons do that.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

TVerkettierenForm::TVerkettierenForm(HandlerGuard guard, QWidget* parent)
    : QWidget(parent),
      guard_(std::move(guard)),
      held_(new HeldInput(this)),
      join_(std::make_unique<WindowJoin>(this, *held_)),
      parts_(std::make_unique<PartLookup>(*held_, nullptr)) {
    held_->OnCloseRequest([this] { return join_->TakeCloseRequest(); });
    held_->OnStopRequest([this] { return join_->TakeStopRequest(); });
    CreateComponents();
    AdaptToDensity();
    SetUpKeyboard();
    FormCreate(this);
}

TVerkettierenForm::~TVerkettierenForm() = default;

void TVerkettierenForm::MakeDialogsWhenIdle() {
    new AfterFirstPaint(this, [this] {
        OpenDialog1.Get();
        QTimer::singleShot(0, this, [this] { SaveDialog1.Get(); });
    });
}

void TVerkettierenForm::CreateComponents() {
    setWindowTitle(QStringLiteral("Dateien verkettieren"));

    ListBox1 = new TListBox(this);
    Button1 = MakeButton(this, QStringLiteral("&Dateien hinzufügen"));
    LabeledEdit1 = new QLineEdit(this);
    EditLabel = new QLabel(QStringLiteral("Zieldatei:"), this);
    Button2 = MakeButton(this, QStringLiteral("&Zieldatei festlegen"));
    Button3 = MakeButton(this, QStringLiteral("Ver&kettieren"));
    StaticText1 = new QLabel(this);
    Button4 = MakeButton(this, QStringLiteral("Liste &löschen"));

    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    ListBox1->setUniformItemSizes(true);  // keeps thousands of rows cheap to lay out
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setWordWrap(false);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Drops belong to the window wherever they land; an edit would paste the file URLs as text.
    ListBox1->setAcceptDrops(false);
    ListBox1->viewport()->setAcceptDrops(false);
    LabeledEdit1->setAcceptDrops(false);
    // No longer than a path the system takes (the toolkit's default, 32,767, cut a longer paste silently too).
    LabeledEdit1->setMaxLength(kLongestPathUnits);

    EditLabel->setTextFormat(Qt::PlainText);
    EditLabel->setFocusPolicy(Qt::NoFocus);
    // Screen readers name a control after its label; the list has no visible one.
    EditLabel->setBuddy(LabeledEdit1);
    ListBox1->setAccessibleName(QStringLiteral("Quelldateien"));
    // The list's rows are edited with the keyboard (Entf, Strg+Pfeil) and by dragging a row within the list, and
    // Escape stops a join; its hint is the first chosen path, so the keys are told to screen readers here.
    ListBox1->setAccessibleDescription(
        QStringLiteral("Entf entfernt die markierte Datei, Strg+Pfeil hoch und Strg+Pfeil runter verschieben sie. "
                       "Esc bricht eine laufende Verkettung ab"));
    ListBox1->setDragEnabled(true);
    ListBox1->TellPastPressesBy([this] { return held_->HandingOnPastPress(); });

    StaticText1->setTextFormat(Qt::PlainText);  // the "&" in "Drag & Drop" is text, not an accelerator
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setWordWrap(false);
    StaticText1->setFocusPolicy(Qt::NoFocus);

    Button1->setToolTip(QStringLiteral("Markieren sie im Dialog mehrere Dateien mit SHIFT+Click und STRG+Click"));
    Button4->setToolTip(QStringLiteral("Löscht die Liste der Dateien"));

    const std::pair<QPushButton*, void (TVerkettierenForm::*)(QObject*)> clicks[] = {
        {Button1, &TVerkettierenForm::Button1Click},
        {Button2, &TVerkettierenForm::Button2Click},
        {Button3, &TVerkettierenForm::Starten1Click},
        {Button4, &TVerkettierenForm::Button4Click},
    };
    for (const auto& [button, handler] : clicks) {
        RouteAccessiblePress(button, [this, button = button] { held_->HoldPress([button] { button->click(); }); });
        connect(button, &QPushButton::clicked, this,
                [this, button = button, handler = handler] { Guarded([=, this] { (this->*handler)(button); }); });
    }
}

void TVerkettierenForm::AdaptToDensity() {
    const QFont font = WindowFont(logicalDpiY());
    setFont(font);
    const QFontMetrics metrics(font);
    textHeight_ = CellHeight(font);
    display_ = new JoinDisplay(this, ListBox1, textHeight_);

    const kettwerk::FormLayout layout = kettwerk::AdaptLayout(textHeight_);
    resize(layout.client.width, layout.client.height);
    ListBox1->setGeometry(ToQRect(layout.listBox1));
    Button1->setGeometry(ToQRect(layout.button1));
    Button2->setGeometry(ToQRect(layout.button2));
    Button3->setGeometry(ToQRect(layout.button3));
    Button4->setGeometry(ToQRect(layout.button4));
    for (QPushButton* button : {Button1, Button2, Button3, Button4}) {
        FitCaption(button);
    }
    StaticText1->move(layout.staticText1.left, layout.staticText1.top);

    // The edit's height and its label follow the font: a text line plus eight thin borders, the label on top.
    QRect edit = ToQRect(layout.labeledEdit1);
    edit.setHeight(textHeight_ + 8);
    LabeledEdit1->setGeometry(edit);
    const QSize label(metrics.horizontalAdvance(EditLabel->text()), textHeight_);
    EditLabel->setGeometry(edit.left(), edit.top() - label.height() - kettwerk::kEditLabelGap, label.width(),
                           label.height());
}

void TVerkettierenForm::SetUpKeyboard() {
    setTabOrder(ListBox1, Button1);
    setTabOrder(Button1, LabeledEdit1);
    setTabOrder(LabeledEdit1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    ListBox1->setFocus();

    accelerators_ = new ImmediateAccelerators(this, {Button1, Button2, Button3, Button4});
}

void TVerkettierenForm::Guarded(const std::function<void()>& handler) {
    // A click that reaches a button while a join runs came from no input the queue holds. It waits with the rest.
    if (held_->Holding()) {
        held_->Hold([this, handler] { Guarded(handler); });
        return;
    }
    guard_(handler, this);
    // The handler may have been a join: what waited for it runs now, after any error box it showed.
    held_->RunHeld();
}

void TVerkettierenForm::FormCreate(QObject*) {
    QString text = QString::fromUtf16(InstructionsText);
    const QFontMetrics metrics(font());
    // Measured as one line, the line ends counting like any other character.
    QString oneLine = text;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    StaticText1->setText(text);
    StaticText1->resize(metrics.horizontalAdvance(oneLine) + 4, kettwerk::kStaticTextHeight);

    // Files dropped anywhere on the window come to the window.
    setAcceptDrops(true);
}

void TVerkettierenForm::Starten1Click(QObject*) {
    kettwerk::SourceList sources;
    sources.reserve(static_cast<std::size_t>(ListBox1->count()));
    for (int row = 0; row < ListBox1->count(); ++row) {
        sources.push_back(ListBox1->item(row)->text().toStdU16String());
    }
    std::exception_ptr failure;
    display_->JoinStarted();
    try {
        join_->Run(LabeledEdit1->text().toStdU16String(), std::move(sources), *this);
    } catch (const kettwerk::JoinStopped& stopped) {
        // Stopped by the user: no failure to report, and nothing is done.
        display_->ShowProgress(stopped.CheckStopped()    ? u"Prüfung abgebrochen, Zieldatei nicht geprüft"
                               : stopped.TargetRemoved() ? u"Verkettung abgebrochen, Zieldatei gelöscht"
                                                         : u"Verkettung abgebrochen");
    } catch (...) {
        failure = std::current_exception();
    }
    display_->JoinEnded(failure != nullptr);
    // A user who went on elsewhere meanwhile learns that it has ended (the taskbar button flashes, the window
    // manager marks the window urgent, the desktop tells it), once; the window stops asking as it is activated.
    // A failure is told by its box.
    if (!isActiveWindow()) {
        QApplication::alert(this);
        if (!failure) {
            DesktopNotice::Of(this).Tell(windowTitle());
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TVerkettierenForm::CloseRequestedBySystem() {
    join_->SystemAskedToEnd();
    close();  // during a join it waits in the queue like any close request
}

void TVerkettierenForm::Button1Click(QObject*) {
    if (!OpenDialog1->Execute()) {
        return;
    }
    const QString chosen = OpenDialog1->FileName();
    const auto listed = [this, chosen] {
        ListBox1->setToolTip(chosen);
        ProposeTarget(chosen);
    };
    if (OpenDialog1->Files().size() == 1) {
        AppendPartRun(chosen, listed);
        return;
    }
    AppendSources(OpenDialog1->Files());
    listed();
}

void TVerkettierenForm::Button2Click(QObject*) {
    SaveDialog1->SetFileName(LabeledEdit1->text());
    if (!SaveDialog1->Execute()) {
        return;
    }
    LabeledEdit1->setText(SaveDialog1->FileName());
}

void TVerkettierenForm::Button4Click(QObject*) {
    ListBox1->clear();
}

void TVerkettierenForm::MarkSource(std::size_t index) {
    display_->MarkSource(index);
}

void TVerkettierenForm::ShowProgress(std::u16string_view text) {
    display_->ShowProgress(text);
}

void TVerkettierenForm::ShowShare(std::uint64_t done, std::uint64_t total) {
    display_->ShowShare(done, total);
}

void TVerkettierenForm::CheckingTarget() {
    join_->CheckingTarget();
}

void TVerkettierenForm::RepaintNow() {
    display_->RepaintNow();
}

void TVerkettierenForm::resizeEvent(QResizeEvent* event) {
    ListBox1->resize(ListBox1->width(), height());  // the list fills the window's height, nothing else follows
    QWidget::resizeEvent(event);
}
