// The window while a join runs: it lives (marks, paints, takes drops), the user's input waits and runs afterwards
// in the order it came, and the wait itself neither spins nor ends the process early. Input goes into the window
// system's queue, as a real display delivers it; the join is held by a named pipe that the test lets go.

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAccessible>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "confirmed_box.h"
#include "dead_keys.h"
#include "dialog_driving.h"
#include "drag_and_drop.h"
#include "held_source.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "window_suite.h"
#include "window_watch.h"

using kettwerk::testing::AcceptButton;
using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::DragAndDrop;
using kettwerk::testing::FileUrls;
using kettwerk::testing::NameEdit;
using kettwerk::testing::Rows;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;
using kettwerk::testing::WhenWindowOpens;
using Async = QWindowSystemInterface::AsynchronousDelivery;

namespace {

// Runs body once, as soon as the join waits on the held source: its row is marked and painted and the caption
// names the source before it. Scoped, like the modal helpers.
class WhenJoinWaits {
public:
    WhenJoinWaits(TVerkettierenForm& form, int row, const QString& caption, std::function<void()> body)
        : WhenJoinWaits(
              [&form, row, caption] { return form.ListBox1->currentRow() == row && form.windowTitle() == caption; },
              std::move(body)) {}
    // The join of a list that holds only the row it waits on (a second join, of a pipe dropped alone), whose caption
    // still names the join before.
    WhenJoinWaits(TVerkettierenForm& form, std::function<void()> body)
        : WhenJoinWaits([&form] { return form.ListBox1->count() == 1 && form.ListBox1->currentRow() == 0; },
                        std::move(body)) {}
    // Once waits() holds.
    WhenJoinWaits(std::function<bool()> waits, std::function<void()> body) : body_(std::move(body)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, waits = std::move(waits)] {
            if (!waits()) {
                return;
            }
            timer_.stop();
            fired_ = true;
            body_();
        });
        timer_.start();
    }
    bool Fired() const { return fired_; }

private:
    std::function<void()> body_;
    QTimer timer_;
    bool fired_ = false;
};

// What every case starts with: the window, shown and active, listing [a.001 ("eins"), the held pipe] for the
// target ziel; a case adds rows of its own.
struct HeldJoin {
    HeldJoin() : a(QString::fromStdU16String(dir.Write("a.001", "eins"))), slow(dir, "lang.002"), form(ShownForm()) {
        form->ListBox1->addItems({a, slow.Path()});
        form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    }
    bool Ready() const { return slow.Ready() && QTest::qWaitForWindowActive(form.get()); }

    TempDir dir;
    QString a;
    HeldSource slow;
    std::unique_ptr<TVerkettierenForm> form;
};

QPointF CentreOf(QWidget* control) {
    return control->mapTo(control->window(), control->rect().center());
}

void PressAltKey(QWindow* window, Qt::Key key, const char* text) {
    QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, key, Qt::AltModifier, text);
    QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, key, Qt::AltModifier, text);
}

void ClickAt(QWindow* window, QPointF at) {
    QWindowSystemInterface::handleMouseEvent<Async>(window, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                                    QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Async>(window, at, window->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                                    QEvent::MouseButtonRelease);
}

// What the window system has queued is handled now, as the join's wait would handle it: held, in that order.
void Deliver() {
    QCoreApplication::processEvents();
}

// A key as the X server describes it: its keysym goes with it, as the input method composes with it.
struct TypedKey {
    Qt::Key key;
    quint32 keysym;
    QString text;
};

void TypeKeys(QWindow* window, const QList<TypedKey>& keys) {
    for (const TypedKey& k : keys) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QWindowSystemInterface::handleExtendedKeyEvent(window, type, k.key, Qt::NoModifier, 0, k.keysym, 0, k.text);
        }
    }
}

// A letter of the basic Latin alphabet, whose keysym is its code.
TypedKey Letter(char letter) {
    return {Qt::Key(QChar::fromLatin1(letter).toUpper().unicode()), static_cast<quint32>(letter),
            QString(QChar::fromLatin1(letter))};
}

void TypeText(QWindow* window, const char* text) {
    QList<TypedKey> keys;
    for (const char* c = text; *c; ++c) {
        keys << Letter(*c);
    }
    TypeKeys(window, keys);
}

// How the window system tells a key held down.
enum class Repeats { Marked, PressesOnly, SameMoment, TypedTwice };

const TypedKey kTab{Qt::Key_Tab, 0xff09, QStringLiteral("\t")};
const TypedKey kDeadAcute{Qt::Key_Dead_Acute, 0xfe51, {}};
const TypedKey kDeadCircumflex{Qt::Key_Dead_Circumflex, 0xfe52, {}};

// A screen reader's press of button, through the button's accessible interface.
void PressAsScreenReader(QPushButton* button) {
    QAccessible::setActive(true);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Lets the event loop turn for a while inside a box or dialog, as a user who takes time to answer.
void WhileOpen(int ms) {
    QTest::qWait(ms);
}

// Where the system composes dead keys before the window sees them (Windows puts the composed text into the key), the
// window has no sequence of its own to hold.
bool WindowComposesDeadKeys() {
    DeadKeys keys;
    return keys.Take(QKeyEvent(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier, 0, kDeadAcute.keysym, 0), nullptr);
}

int OpenBoxes() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return static_cast<int>(std::count_if(windows.begin(), windows.end(),
                                          [](QWidget* w) { return w->isVisible() && qobject_cast<QMessageBox*>(w); }));
}

}  // namespace

class DuringJoinTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void inputRunsAfterTheJoinInTheOrderItCame();
    void listKeysWaitForTheJoin();
    void keyHeldDownIsOnePress_data();
    void keyHeldDownIsOnePress();
    void typingBeforeADropIsReplacedByItsProposal();
    void failedJoinShowsItsErrorFirstThenTheHeldInputRuns();
    void pressOfAssistiveTechnologyTakesItsPlaceAtOnce();
    void pressOutsideAJoinComesFromTheEventLoopBehindABox();
    void pressJustBeforeTheEndWaitsForTheHeldDialog();
    void modalWindowsHoldPressesAndHeldInput_data();
    void modalWindowsHoldPressesAndHeldInput();
    void heldMousePressWithoutItsReleaseIsNotHandedOn();
    void rowDraggedDuringTheJoinMovesAfterIt();
    void deadKeysAreComposedWhereTheyAreHandedOn_data();
    void deadKeysAreComposedWhereTheyAreHandedOn();
    void sequenceBegunBeforeTheJoinIsFinishedByTheInputMethod();
    void sequenceLeftOpenInOneJoinDoesNotReachTheNext();
    void nothingRunsAfterAHeldClose();
    void windowThatIsGoingToCloseTakesNoHandOver();
    void handOverWaitsBehindInputHeldForTheFailureBox();
    void closeRequestsAreCountedAgainInAHeldJoin();
    void dropDuringTheQuestionIsTaken();
    void secondCloseRequestAsksWhetherToEndNow_data();
    void secondCloseRequestAsksWhetherToEndNow();
    void quitDuringTheJoinLeavesTheWaitIdleAndAnswering();
    void escapeDuringTheJoinAsksWhetherToStop_data();
    void escapeDuringTheJoinAsksWhetherToStop();
    void escapeWithoutAJoinAsksNothing();
};

// The list [eins, held pipe, drei] is joined into ziel. During the join: Alt+K, a click on "Liste löschen", a
// drop, Alt+K. Nothing of it runs while the join does; afterwards, in that order: the whole list is joined into
// ziel again, the list is cleared, the drop's name is appended and proposes its target, and that is joined.
void DuringJoinTest::inputRunsAfterTheJoinInTheOrderItCame() {
    HeldJoin held;
    QVERIFY(held.Ready());
    const QString b = QString::fromStdU16String(held.dir.Write("b.003", "drei"));
    const QString dropped = QString::fromStdU16String(held.dir.Write("abgelegt.004", "vier"));
    held.form->ListBox1->addItem(b);
    QStringList order;
    // Pressed comes before the click's handler runs, keys and mouse alike.
    QObject::connect(held.form->Button3, &QPushButton::pressed, held.form.get(),
                     [&] { order << QStringLiteral("join %1").arg(held.form->ListBox1->count()); });
    QObject::connect(held.form->Button4, &QPushButton::pressed, held.form.get(),
                     [&] { order << QStringLiteral("clear"); });

    QStringList seenWhileJoining;
    int rowsWhileJoining = -1;
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        PressAltKey(window, Qt::Key_K, "k");
        ClickAt(window, CentreOf(held.form->Button4));
        Deliver();
        QVERIFY(DragAndDrop(held.form.get(), FileUrls({dropped})));  // taken at once, while the join runs
        PressAltKey(window, Qt::Key_K, "k");
        QTimer::singleShot(100, held.form.get(), [&] {
            seenWhileJoining = order;
            rowsWhileJoining = held.form->ListBox1->count();
            held.slow.Release("zwei");
        });
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QCOMPARE(seenWhileJoining, QStringList({"join 3"}));
    QCOMPARE(rowsWhileJoining, 3);
    QTRY_COMPARE(order, QStringList({"join 3", "join 3", "clear", "join 1"}));
    QCOMPARE(Rows(*held.form), QStringList({dropped}));
    QCOMPARE(held.form->LabeledEdit1->text(), QString::fromStdString(held.dir.Path("abgelegt")));
    QCOMPARE(held.dir.Read("ziel"), std::string("einsdrei"));  // the second time the pipe had no writer left
    QCOMPARE(held.dir.Read("abgelegt"), std::string("vier"));
    QCOMPARE(held.form->windowTitle(), QStringLiteral("Fertig!"));
}

// Keys that edit the list wait while the join reads it: the join joins the list as it was when it started.
void DuringJoinTest::listKeysWaitForTheJoin() {
    HeldJoin held;
    const QString b = QString::fromStdU16String(held.dir.Write("b.003", "drei"));
    held.form->ListBox1->addItem(b);
    held.form->ListBox1->setFocus();
    QVERIFY(held.Ready());
    QWindow* window = held.form->windowHandle();
    QList<int> rowsWhileJoining;
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        // Marked now is the row being joined, the pipe's: Entf would take it, Strg+Up move it first.
        QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
        QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, Qt::Key_Up, Qt::ControlModifier);
        QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QTimer::singleShot(100, held.form.get(), [&] {
            rowsWhileJoining << held.form->ListBox1->count();
            held.slow.Release("zwei");
        });
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QCOMPARE(rowsWhileJoining, QList<int>{3});
    QCOMPARE(held.dir.Read("ziel"), std::string("einszweidrei"));
    // Then the keys, on the row the join marked last: b moved up over the pipe, and removed.
    QTRY_COMPARE(Rows(*held.form), (QStringList{held.a, held.slow.Path()}));
}

// A key held down during the join repeats (the window system sends pressed and released again and again, marked
// as repeats): that is one press, handed on once. Separate presses stay as many as they were.
void DuringJoinTest::keyHeldDownIsOnePress_data() {
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("released and pressed again, marked as repeats") << int(Repeats::Marked) << 4;
    QTest::newRow("pressed again without a release") << int(Repeats::PressesOnly) << 4;
    // Under load the toolkit may not pair the server's release with the press of the same moment.
    QTest::newRow("released and pressed again at the same moment, unmarked") << int(Repeats::SameMoment) << 4;
    // A tool that types for the user presses a key again in the millisecond it released it.
    QTest::newRow("typed twice at once, then once more") << int(Repeats::TypedTwice) << 3;
}

void DuringJoinTest::keyHeldDownIsOnePress() {
    QFETCH(int, repeats);
    QFETCH(int, rowsLeft);
    HeldJoin held;
    for (const char* name : {"b.003", "c.004", "d.005", "e.006"}) {
        held.form->ListBox1->addItem(QString::fromStdU16String(held.dir.Write(name, "x")));
    }
    held.form->ListBox1->setFocus();
    QVERIFY(held.Ready());
    QWindow* window = held.form->windowHandle();
    const auto key = [window](ulong at, QEvent::Type type, bool repeated) {
        QWindowSystemInterface::handleKeyEvent<Async>(window, at, type, Qt::Key_Delete, Qt::NoModifier, QString(),
                                                      repeated);
    };
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        ulong at = 1000;
        key(at, QEvent::KeyPress, false);
        if (repeats == int(Repeats::TypedTwice)) {
            key(at + 2, QEvent::KeyRelease, false);
            key(at + 2, QEvent::KeyPress, false);
            at += 4;
        }
        // X's repeats: after 660 ms, then every 40 ms.
        for (int i = 0; repeats != int(Repeats::TypedTwice) && i < 20; ++i) {
            at += i == 0 ? 660 : 40;
            if (repeats != int(Repeats::PressesOnly)) {
                key(at, QEvent::KeyRelease, repeats == int(Repeats::Marked));
            }
            key(at, QEvent::KeyPress, repeats == int(Repeats::Marked));
        }
        key(at + 20, QEvent::KeyRelease, false);
        key(at + 150, QEvent::KeyPress, false);  // and once more, on its own
        key(at + 230, QEvent::KeyRelease, false);
        QTimer::singleShot(100, held.form.get(), [&] { held.slow.Release("zwei"); });
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    // The presses remove the pipe's row (marked last by the join) and the ones after it.
    QTRY_COMPARE(held.form->ListBox1->count(), rowsLeft);
    QTest::qWait(100);
    QCOMPARE(held.form->ListBox1->count(), rowsLeft);
}

// Text typed into the target edit during the join, at a cursor placed by a click, comes before a drop made after
// it: the drop's proposal replaces the text, not the reverse.
void DuringJoinTest::typingBeforeADropIsReplacedByItsProposal() {
    HeldJoin held;
    QVERIFY(held.Ready());
    held.form->ListBox1->setFocus();

    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        ClickAt(window, CentreOf(held.form->LabeledEdit1));
        for (const char* letter : {"x", "y"}) {
            const Qt::Key key = Qt::Key(QChar::fromLatin1(letter[0]).toUpper().unicode());
            QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, key, Qt::NoModifier, letter);
            QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, key, Qt::NoModifier, letter);
        }
        Deliver();
        QVERIFY(DragAndDrop(held.form.get(), FileUrls({QStringLiteral("/quelle/teil.001")})));
        QTimer::singleShot(50, held.form.get(), [&] { held.slow.Release("zwei"); });
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QCOMPARE(held.dir.Read("ziel"), std::string("einszwei"));
    QCOMPARE(held.form->LabeledEdit1->text(), QDir::toNativeSeparators(QStringLiteral("/quelle/teil")));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(held.form->LabeledEdit1));  // the held click's focus
}

// The error box is news and comes first; what the user asked for during the join still happens after it: the
// list is cleared and the window closes.
void DuringJoinTest::failedJoinShowsItsErrorFirstThenTheHeldInputRuns() {
    HeldJoin held;
    QVERIFY(held.Ready());
    held.form->ListBox1->addItem(QString::fromStdString(held.dir.Path("fehlt.003")));

    QWindow* window = held.form->windowHandle();
    int rowsWhenTheBoxOpened = -1;
    bool visibleWhenTheBoxOpened = false;
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        ClickAt(window, CentreOf(held.form->Button4));
        QWindowSystemInterface::handleCloseEvent<Async>(window);
        Deliver();
        held.slow.Release("zwei");
    });
    const WhenWindowOpens<QMessageBox> box([&](QMessageBox* opened) {
        rowsWhenTheBoxOpened = held.form->ListBox1->count();
        visibleWhenTheBoxOpened = held.form->isVisible();
        QCOMPARE(opened->text(), QStringLiteral("Datei nicht gefunden."));
        opened->button(QMessageBox::Ok)->click();
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(box.Fired());
    QCOMPARE(rowsWhenTheBoxOpened, 3);
    QVERIFY(visibleWhenTheBoxOpened);
    QCOMPARE(held.form->ListBox1->count(), 0);
    QVERIFY(!held.form->isVisible());  // the held close request, after the box
    QCOMPARE(held.dir.Read("ziel"), std::string("einszwei"));
}

// Outside a join too, a screen reader's press runs from the event loop, not inside the call the screen reader
// waits on, and not behind a box that blocks the window: it waits until the box is answered.
void DuringJoinTest::pressOutsideAJoinComesFromTheEventLoopBehindABox() {
    auto form = ShownForm();
    form->ListBox1->addItems({"a", "b"});
    PressAsScreenReader(form->Button4);
    QCOMPARE(form->ListBox1->count(), 2);  // the call has returned, nothing pressed yet
    QTRY_COMPARE(form->ListBox1->count(), 0);

    form->ListBox1->addItems({"a", "b"});
    int rowsWhileTheBoxIsUp = -1;
    const WhenWindowOpens<QMessageBox> box([&](QMessageBox* opened) {
        PressAsScreenReader(form->Button4);
        WhileOpen(200);
        rowsWhileTheBoxIsUp = form->ListBox1->count();
        opened->button(QMessageBox::Ok)->click();
    });
    QMessageBox::warning(form.get(), QStringLiteral("Kettwerk"), QStringLiteral("Fehler."));
    QVERIFY(box.Fired());
    QCOMPARE(rowsWhileTheBoxIsUp, 2);
    QTRY_COMPARE(form->ListBox1->count(), 0);
}

// A screen reader's press reaches the button directly, not through the window system. It takes its place in the
// queue when it is made, not when Qt's animated click would click 100 ms later: a key given right after it
// comes after it. The held join runs on the whole list (the pipe has no writer left by then), then Alt+L clears.
void DuringJoinTest::pressOfAssistiveTechnologyTakesItsPlaceAtOnce() {
    HeldJoin held;
    QVERIFY(held.Ready());
    int rowsBeforeRelease = -1;
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        PressAsScreenReader(held.form->Button3);
        PressAltKey(window, Qt::Key_L, "l");
        QTimer::singleShot(300, held.form.get(), [&] {
            rowsBeforeRelease = held.form->ListBox1->count();
            held.slow.Release("zwei");
        });
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QCOMPARE(rowsBeforeRelease, 2);
    QTRY_COMPARE(held.form->ListBox1->count(), 0);
    QCOMPARE(held.dir.Read("ziel"), std::string("eins"));
}

// A press made just before the join ends waits behind a held Alt+D: the list is cleared after the dialog, not
// while it is open.
void DuringJoinTest::pressJustBeforeTheEndWaitsForTheHeldDialog() {
    HeldJoin held;
    QVERIFY(held.Ready());
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        PressAltKey(window, Qt::Key_D, "d");
        Deliver();
        PressAsScreenReader(held.form->Button4);
        held.slow.Release("zwei");
    });
    int rowsWhileTheDialogWasOpen = -1;
    const WhenWindowOpens<QFileDialog> dialog([&](QFileDialog* opened) {
        WhileOpen(300);
        rowsWhileTheDialogWasOpen = held.form->ListBox1->count();
        opened->reject();
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QTRY_VERIFY(dialog.Fired());
    QCOMPARE(rowsWhileTheDialogWasOpen, 2);
    QTRY_COMPARE(held.form->ListBox1->count(), 0);
}

void DuringJoinTest::modalWindowsHoldPressesAndHeldInput_data() {
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("chooses");
    QTest::newRow("error box of a failed join") << true << false;
    QTest::newRow("dialog of a held Alt+D") << false << false;
    // The files chosen come before the held Alt+L behind the dialog: the list is cleared after they were added.
    QTest::newRow("dialog of a held Alt+D, a file chosen") << false << true;
}

// While a modal window is open (the error box of a failed join, the dialog of a held Alt+D) a press waits, and
// so does what was held: the window system would throw away input handed on behind a modal window. The failed
// join: a name typed during it and "Liste löschen" pressed while its box is open both come after OK, in that
// order. The dialog: "Verkettieren" pressed while it is open joins after the held Alt+L, not before it.
void DuringJoinTest::modalWindowsHoldPressesAndHeldInput() {
    QFETCH(bool, failing);
    QFETCH(bool, chooses);
    HeldJoin held;
    QVERIFY(held.Ready());
    const QString chosen = QString::fromStdU16String(held.dir.Write("gewaehlt.003", "drei"));
    held.form->OpenDialog1->setDirectory(QString::fromStdString(held.dir.Path("")));
    if (failing) {
        held.form->ListBox1->addItem(QString::fromStdString(held.dir.Path("fehlt.003")));
    }
    QStringList order;
    QObject::connect(held.form->Button3, &QPushButton::pressed, held.form.get(),
                     [&] { order << QStringLiteral("join %1").arg(held.form->ListBox1->count()); });
    QObject::connect(held.form->Button4, &QPushButton::pressed, held.form.get(), [&] { order << "clear"; });

    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        if (failing) {
            ClickAt(window, CentreOf(held.form->LabeledEdit1));
            QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
            QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
            TypeText(window, "neu");
        } else {
            PressAltKey(window, Qt::Key_D, "d");
            PressAltKey(window, Qt::Key_L, "l");
        }
        Deliver();
        held.slow.Release("zwei");
    });
    QStringList orderWhileOpen;
    QString editWhileOpen;
    bool visibleWhileOpen = false;
    const auto whileOpen = [&](QDialog* opened) {
        PressAsScreenReader(failing ? held.form->Button4 : held.form->Button3);
        WhileOpen(300);
        orderWhileOpen = order;
        editWhileOpen = held.form->LabeledEdit1->text();
        visibleWhileOpen = held.form->isVisible();
        auto* dialog = qobject_cast<QFileDialog*>(opened);
        if (chooses && dialog) {
            NameEdit(dialog)->setText(chosen);
            QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
            Deliver();  // what its close set off runs before its loop returns, as a real display's events do
        } else {
            opened->reject();
        }
    };
    const WhenWindowOpens<QMessageBox> box(whileOpen);
    const WhenWindowOpens<QFileDialog> dialog(whileOpen);
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QTRY_VERIFY(failing ? box.Fired() : dialog.Fired());
    QCOMPARE(orderWhileOpen, QStringList{QStringLiteral("join %1").arg(failing ? 3 : 2)});
    QCOMPARE(editWhileOpen, QString::fromStdString(held.dir.Path("ziel")));
    QVERIFY(visibleWhileOpen);
    if (failing) {
        QTRY_COMPARE(order, QStringList({"join 3", "clear"}));
        QCOMPARE(held.form->LabeledEdit1->text(), QStringLiteral("neu"));  // typed, not thrown away
    } else {
        QTRY_COMPARE(order, QStringList({"join 2", "clear", "join 0"}));
        // The user's last word: join the empty list, into the chosen file's proposal when one was chosen.
        QCOMPARE(held.dir.Read(chooses ? "gewaehlt" : "ziel"), std::string());
    }
}

// A mouse press held during a join whose release came while the error box blocked the window: handing on the
// press alone would leave "Liste löschen" held down after OK. Press and release go on together or not at all.
void DuringJoinTest::heldMousePressWithoutItsReleaseIsNotHandedOn() {
    HeldJoin held;
    QVERIFY(held.Ready());
    held.form->ListBox1->addItem(QString::fromStdString(held.dir.Path("fehlt.003")));
    QWindow* window = held.form->windowHandle();
    const QPointF at = CentreOf(held.form->Button4);
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        QWindowSystemInterface::handleMouseEvent<Async>(window, at, window->mapToGlobal(at), Qt::LeftButton,
                                                        Qt::LeftButton, QEvent::MouseButtonPress);
        Deliver();
        held.slow.Release("zwei");
    });
    const WhenWindowOpens<QMessageBox> box([&](QMessageBox* opened) {
        QWindowSystemInterface::handleMouseEvent<Async>(window, at, window->mapToGlobal(at), Qt::NoButton,
                                                        Qt::LeftButton, QEvent::MouseButtonRelease);
        WhileOpen(100);
        opened->button(QMessageBox::Ok)->click();
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(box.Fired());
    Deliver();
    QVERIFY(!held.form->Button4->isDown());
    QCOMPARE(held.form->ListBox1->count(), 3);
}

// A row dragged within the list during the join moves where it was dropped once the join is over; handed on with
// its button long up, it starts no drag of the system's, which would stay open and take the next click.
void DuringJoinTest::rowDraggedDuringTheJoinMovesAfterIt() {
    HeldJoin held;
    const QString b = QString::fromStdU16String(held.dir.Write("b.1", "b"));
    const QString c = QString::fromStdU16String(held.dir.Write("c.1", "c"));
    held.form->ListBox1->addItems({b, c});
    QVERIFY(held.Ready());
    QWindow* window = held.form->windowHandle();
    const auto rowAt = [&](int row) {
        TListBox* list = held.form->ListBox1;
        return QPointF(list->viewport()->mapTo(held.form.get(), list->visualItemRect(list->item(row)).center()));
    };
    bool strayDrag = false;
    QTimer dragWatch;
    QObject::connect(&dragWatch, &QTimer::timeout, [&] {
        if (held.form->ListBox1->findChild<QDrag*>()) {
            strayDrag = true;
            QDrag::cancel();
        }
    });
    dragWatch.start(20);
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        const QPointF from = rowAt(3);
        const QPointF to = rowAt(0);
        const auto mouse = [&](QPointF at, Qt::MouseButtons buttons, QEvent::Type type) {
            QWindowSystemInterface::handleMouseEvent<Async>(window, at, window->mapToGlobal(at), buttons,
                                                            Qt::LeftButton, type);
        };
        mouse(from, Qt::LeftButton, QEvent::MouseButtonPress);
        for (int step = 1; step <= 4; ++step) {
            mouse(from + (to - from) * step / 4, Qt::LeftButton, QEvent::MouseMove);
        }
        mouse(to, Qt::NoButton, QEvent::MouseButtonRelease);
        Deliver();
        held.slow.Release("zwei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QTRY_COMPARE(Rows(*held.form), (QStringList{c, held.a, held.slow.Path(), b}));
    QCOMPARE(held.form->ListBox1->currentRow(), 0);
    Deliver();
    QVERIFY(!strayDrag);
}

void DuringJoinTest::deadKeysAreComposedWhereTheyAreHandedOn_data() {
    QTest::addColumn<bool>("byTab");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Tab Tab, Caf ´ e") << true << QStringLiteral("Café");
    QTest::newRow("click into the edit, a ^ o ´ e") << false << QStringLiteral("aôé");
    QTest::newRow("Tab Tab, ´ x: the key that breaks the sequence off is kept") << true << QStringLiteral("x");
}

// Dead keys typed during a join while the list has the focus, after a held Tab or click that moves the focus
// into the edit: they come out as they would have been typed into the edit (Tab selects the edit's text, which
// the typing replaces; a click puts the cursor into it).
void DuringJoinTest::deadKeysAreComposedWhereTheyAreHandedOn() {
    if (!WindowComposesDeadKeys()) {
        QSKIP("the system composes dead keys itself");
    }
    QFETCH(bool, byTab);
    QFETCH(QString, expected);
    HeldJoin held;
    QVERIFY(held.Ready());
    held.form->ListBox1->setFocus();
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        if (byTab && expected == QStringLiteral("x")) {
            TypeKeys(window, {kTab, kTab, kDeadAcute, Letter('x')});
        } else if (byTab) {
            TypeKeys(window, {kTab, kTab, Letter('C'), Letter('a'), Letter('f'), kDeadAcute, Letter('e')});
        } else {
            ClickAt(window, CentreOf(held.form->LabeledEdit1));
            TypeKeys(window, {Letter('a'), kDeadCircumflex, Letter('o'), kDeadAcute, Letter('e')});
        }
        Deliver();
        held.slow.Release("zwei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY2(held.form->LabeledEdit1->text().contains(expected), qPrintable(held.form->LabeledEdit1->text()));
}

// A dead key typed just before the join waits in the input method: the first key of the join still goes to it
// (the focus takes its text), and what it composes is held with the rest. After that key the input method is kept
// out, and the keys after it are held as they were pressed.
void DuringJoinTest::sequenceBegunBeforeTheJoinIsFinishedByTheInputMethod() {
    if (!WindowComposesDeadKeys()) {
        QSKIP("the system composes dead keys itself");
    }
    HeldJoin held;
    QVERIFY(held.Ready());
    QLineEdit* edit = held.form->LabeledEdit1;
    edit->setText(QString::fromStdString(held.dir.Path("Caf")));
    edit->setFocus();
    QWindow* window = held.form->windowHandle();
    const auto takesText = [&] {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(edit, &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    QList<bool> taken;
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        taken << takesText();
        QInputMethodEvent composed;  // the input method's answer to the first key, e after ´
        composed.setCommitString(QStringLiteral("é"));
        QCoreApplication::sendEvent(edit, &composed);
        taken << takesText();
        TypeKeys(window, {Letter('a')});
        Deliver();
        held.slow.Release("zwei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QCOMPARE(taken, (QList<bool>{true, false}));
    QCOMPARE(held.dir.Read("Caf"), std::string("einszwei"));
    QTRY_COMPARE(edit->text(), QString::fromStdString(held.dir.Path("Caf")) + QStringLiteral("éa"));
    QVERIFY(takesText());
}

// A dead key handed on last, with a join started after it by a screen reader's press (no key that would break it
// off): the first key of the next join is a letter of its own.
void DuringJoinTest::sequenceLeftOpenInOneJoinDoesNotReachTheNext() {
    if (!WindowComposesDeadKeys()) {
        QSKIP("the system composes dead keys itself");
    }
    HeldJoin held;
    QVERIFY(held.Ready());
    HeldSource second(held.dir, "lang2.003");
    QVERIFY(second.Ready());
    held.form->LabeledEdit1->setFocus();
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        PressAltKey(window, Qt::Key_L, "l");
        Deliver();
        QVERIFY(DragAndDrop(held.form.get(), FileUrls({second.Path()})));
        TypeKeys(window, {kDeadAcute});
        Deliver();
        PressAsScreenReader(held.form->Button3);
        held.slow.Release("zwei");
    });
    const WhenJoinWaits secondJoin(*held.form, [&] {
        TypeKeys(window, {Letter('e')});
        Deliver();
        second.Release("drei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QTRY_COMPARE(held.dir.Read("lang2"), std::string("drei"));
    QTRY_COMPARE(held.form->LabeledEdit1->text(), QString::fromStdString(held.dir.Path("lang2e")));
}

// The window was closed by a held request: what was held after it (a press, a drop) has nowhere to go and does
// not run.
void DuringJoinTest::nothingRunsAfterAHeldClose() {
    HeldJoin held;
    QVERIFY(held.Ready());
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        QWindowSystemInterface::handleCloseEvent<Async>(window);
        Deliver();
        PressAsScreenReader(held.form->Button4);
        QVERIFY(DragAndDrop(held.form.get(), FileUrls({QStringLiteral("/quelle/teil.001")})));
        held.slow.Release("zwei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(!held.form->isVisible());
    QCOMPARE(held.form->ListBox1->count(), 2);
}

// Files handed over by a later start before a held close are listed before the window closes; once a close
// waits, the window takes none (it would close with them): the later start is told so, and opens its own.
void DuringJoinTest::windowThatIsGoingToCloseTakesNoHandOver() {
    HeldJoin held;
    QVERIFY(held.Ready());
    QWindow* window = held.form->windowHandle();
    const QString before = QString::fromStdU16String(held.dir.Write("vorher.001", "v"));
    const QString after = QString::fromStdU16String(held.dir.Write("danach.001", "d"));
    bool takenBefore = false;
    bool takenAfter = true;
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        takenBefore = held.form->TakeHandedOver(QUrl::fromLocalFile(before).toEncoded() + "\r\n");
        QWindowSystemInterface::handleCloseEvent<Async>(window);
        Deliver();
        takenAfter = held.form->TakeHandedOver(QUrl::fromLocalFile(after).toEncoded() + "\r\n");
        held.slow.Release("zwei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(takenBefore);
    QVERIFY(!takenAfter);
    QVERIFY(!held.form->isVisible());
    QCOMPARE(Rows(*held.form), QStringList({held.a, held.slow.Path(), before}));
    QVERIFY(!held.form->TakeHandedOver(QUrl::fromLocalFile(after).toEncoded() + "\r\n"));  // closed
}

// A drop during a failed join waits for the failure box; files handed over while the box is up come after it.
void DuringJoinTest::handOverWaitsBehindInputHeldForTheFailureBox() {
    HeldJoin held;
    QVERIFY(held.Ready());
    held.form->ListBox1->addItem(QString::fromStdString(held.dir.Path("fehlt.003")));
    const QString dropped = QString::fromStdU16String(held.dir.Write("x.1", "x"));
    const QString handed = QString::fromStdU16String(held.dir.Write("y.1", "y"));
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        QVERIFY(DragAndDrop(held.form.get(), FileUrls({dropped})));
        held.slow.Release("zwei");
    });
    bool taken = false;
    int rowsWhileTheBoxIsUp = -1;
    const WhenWindowOpens<QMessageBox> box([&](QMessageBox* opened) {
        taken = held.form->TakeHandedOver(QUrl::fromLocalFile(handed).toEncoded() + "\r\n");
        rowsWhileTheBoxIsUp = held.form->ListBox1->count();
        opened->button(QMessageBox::Ok)->click();
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(box.Fired());
    QVERIFY(taken);
    QCOMPARE(rowsWhileTheBoxIsUp, 3);
    QTRY_COMPARE(held.form->ListBox1->count(), 5);
    QCOMPARE(Rows(*held.form).mid(3), QStringList({dropped, handed}));
    QCOMPARE(held.form->LabeledEdit1->text(), QString::fromStdString(held.dir.Path("y")));
}

// Each join counts its close requests anew: during a held second join the first request waits again, although
// one came during the first join (and still waits behind the second). The second join's list is a held source and a
// file, dropped together: the target proposed from the last lies in the test's folder on every system.
void DuringJoinTest::closeRequestsAreCountedAgainInAHeldJoin() {
    HeldJoin held;
    QVERIFY(held.Ready());
    const QString last = QString::fromStdU16String(held.dir.Write("lang2.004", "vier"));
    HeldSource second(held.dir, "lang2.003");
    QVERIFY(second.Ready());
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        PressAltKey(window, Qt::Key_L, "l");
        Deliver();
        QVERIFY(DragAndDrop(held.form.get(), FileUrls({second.Path(), last})));
        PressAltKey(window, Qt::Key_K, "k");
        QWindowSystemInterface::handleCloseEvent<Async>(window);
        Deliver();
        held.slow.Release("zwei");
    });
    bool askedInTheSecondJoin = true;
    const auto secondJoinWaits = [&] {
        return held.form->ListBox1->currentRow() == 0 && Rows(*held.form) == QStringList({second.Path(), last});
    };
    const WhenJoinWaits secondJoin(secondJoinWaits, [&] {
        QWindowSystemInterface::handleCloseEvent<Async>(window);
        WhileOpen(300);
        askedInTheSecondJoin = OpenBoxes() > 0;
        second.Release("drei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(secondJoin.Fired());
    QVERIFY(!askedInTheSecondJoin);
    QCOMPARE(held.dir.Read("lang2"), std::string("dreivier"));
    QTRY_VERIFY(!held.form->isVisible());
}

// The question after a second close request blocks no window: a drop during it is taken (and held).
void DuringJoinTest::dropDuringTheQuestionIsTaken() {
    HeldJoin held;
    QVERIFY(held.Ready());
    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        QWindowSystemInterface::handleCloseEvent<Async>(window);
        QWindowSystemInterface::handleCloseEvent<Async>(window);
    });
    bool dropTaken = false;
    const WhenWindowOpens<QMessageBox> asks([&](QMessageBox* box) {
        const std::unique_ptr<QMimeData> data(FileUrls({QStringLiteral("/quelle/teil.001")}));
        const QPoint at = CentreOf(held.form->ListBox1).toPoint();
        QWindowSystemInterface::handleDrag(window, data.get(), at, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier);
        dropTaken =
            QWindowSystemInterface::handleDrop(window, data.get(), at, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier)
                .isAccepted();
        box->button(QMessageBox::No)->click();
        held.slow.Release("zwei");
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(asks.Fired());
    QVERIFY(dropTaken);
    QCOMPARE(held.dir.Read("ziel"), std::string("einszwei"));
    QTRY_VERIFY(!held.form->isVisible());  // the first request, held before the drop
}

void DuringJoinTest::secondCloseRequestAsksWhetherToEndNow_data() {
    QTest::addColumn<bool>("answerNein");
    QTest::addColumn<bool>("thirdClose");  // a further close request while the question is open
    QTest::newRow("answered Nein") << true << false;
    QTest::newRow("join ends while asking") << false << false;
    QTest::newRow("third close while asking, then Nein") << true << true;
}

// A join can wait for ever; the first close request waits with the rest, a second one asks. "Nein" (or the join
// ending meanwhile) keeps the program: the join finishes and then the first request closes the window. A further
// request while the question is open closes nothing and asks no second time: the window and its one question stay.
void DuringJoinTest::secondCloseRequestAsksWhetherToEndNow() {
    QFETCH(bool, answerNein);
    QFETCH(bool, thirdClose);
    HeldJoin held;
    QVERIFY(held.Ready());

    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        QWindowSystemInterface::handleCloseEvent<Async>(window);
        QWindowSystemInterface::handleCloseEvent<Async>(window);
    });
    QString question;
    QStringList buttons;
    bool visibleWhileAsking = false;
    bool stayedAfterThirdClose = true;
    const WhenWindowOpens<QMessageBox> asks([&](QMessageBox* box) {
        question = box->text() + u'|' + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        visibleWhileAsking = held.form->isVisible();
        if (thirdClose) {
            QWindowSystemInterface::handleCloseEvent<Async>(window);
            WhileOpen(300);
            stayedAfterThirdClose = held.form->isVisible() && box->isVisible() && OpenBoxes() == 1;
        }
        if (answerNein) {
            box->button(QMessageBox::No)->click();
            QTimer::singleShot(50, held.form.get(), [&] { held.slow.Release("zwei"); });
        } else {
            held.slow.Release("zwei");
        }
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(asks.Fired());
    QCOMPARE(question, QStringLiteral("Die Verkettung läuft noch. Soll Kettwerk jetzt beendet werden?|"
                                      "Die Zieldatei bleibt dann unvollständig."));
    QCOMPARE(buttons.size(), 2);
    QVERIFY(visibleWhileAsking);
    QVERIFY2(stayedAfterThirdClose, "a close request while the question was open closed or asked again");
    QCOMPARE(held.dir.Read("ziel"), std::string("einszwei"));
    QTRY_VERIFY(!held.form->isVisible());
}

void PressEscape(QWindow* window) {
    QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
}

enum class StopAnswer { Nein, Ja, JoinEndsFirst };

void DuringJoinTest::escapeDuringTheJoinAsksWhetherToStop_data() {
    QTest::addColumn<StopAnswer>("answer");
    QTest::newRow("Nein: the join goes on") << StopAnswer::Nein;
    QTest::newRow("Ja: stopped, the target removed") << StopAnswer::Ja;
    QTest::newRow("the join ends first: the question goes by itself") << StopAnswer::JoinEndsFirst;
}

// Escape during a join is not held: it asks at once whether to stop, and only "Ja" stops, breaking off the read
// the join waits in. A stopped join removes the target it made and says so in the caption, with no box; the list
// stays as it was, and a key typed during the join is handed on after it, as after any join.
void DuringJoinTest::escapeDuringTheJoinAsksWhetherToStop() {
    QFETCH(StopAnswer, answer);
    HeldJoin held;
    QVERIFY(held.Ready());
    held.form->LabeledEdit1->setFocus();
    const QString target = held.form->LabeledEdit1->text();

    QWindow* window = held.form->windowHandle();
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        PressEscape(window);
    });
    QString question;
    bool wentByItself = false;
    const WhenWindowOpens<QMessageBox> asks([&](QMessageBox* box) {
        question = box->text() + u'|' + box->informativeText() + u'|' +
                   (box->defaultButton() == box->button(QMessageBox::No) ? "Nein" : "?");
        switch (answer) {
            case StopAnswer::Nein:
                box->button(QMessageBox::No)->click();
                held.slow.Release("zwei");
                break;
            case StopAnswer::Ja:
                box->button(QMessageBox::Yes)->click();
                break;
            case StopAnswer::JoinEndsFirst: {
                const QPointer<QMessageBox> open(box);
                held.slow.Release("zwei");
                QTRY_VERIFY_WITH_TIMEOUT(!open || !open->isVisible(), 3000);
                wentByItself = true;
                break;
            }
        }
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QVERIFY(asks.Fired());
    QCOMPARE(question, QStringLiteral("Soll die Verkettung abgebrochen werden?|"
                                      "Die unvollständige Zieldatei wird dann gelöscht.|Nein"));
    QCOMPARE(held.form->ListBox1->count(), 2);
    QTRY_COMPARE(held.form->LabeledEdit1->text(), target + "x");
    QCOMPARE(OpenBoxes(), 0);
    if (answer == StopAnswer::Ja) {
        QVERIFY(!std::filesystem::exists(held.dir.At("ziel")));
        QTRY_COMPARE(held.form->windowTitle(), QStringLiteral("Verkettung abgebrochen, Zieldatei gelöscht"));
    } else {
        QCOMPARE(held.dir.Read("ziel"), std::string("einszwei"));
        QTRY_COMPARE(held.form->windowTitle(), QStringLiteral("Fertig!"));
        QCOMPARE(wentByItself, answer == StopAnswer::JoinEndsFirst);
    }
}

// Outside a join Escape is the window's as ever: nothing asks.
void DuringJoinTest::escapeWithoutAJoinAsksNothing() {
    const auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const WhenWindowOpens<QMessageBox> asks([](QMessageBox* box) { box->done(QMessageBox::No); });
    PressEscape(form->windowHandle());
    WhileOpen(200);
    QVERIFY(!asks.Fired());
}

// Once the application was told to quit, every event loop's exec returns at once. The wait must still sleep
// until something comes and handle what comes: a timer set during the join fires before it ends. The pipe is let
// go from another thread, so that a wait that handles nothing cannot hang the test.
void DuringJoinTest::quitDuringTheJoinLeavesTheWaitIdleAndAnswering() {
    HeldJoin held;
    QVERIFY(held.Ready());

    bool firedDuringTheJoin = false;
    std::thread release;
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        QCoreApplication::exit(0);
        QTimer::singleShot(10, held.form.get(), [&] { firedDuringTheJoin = held.form->windowTitle() != "Fertig!"; });
        release = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            held.slow.Release("zwei");
        });
    });
    held.form->Button3->click();
    if (release.joinable()) {
        release.join();
    }
    // The application's own loop clears the quit again when it ends.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    QVERIFY(waits.Fired());
    QVERIFY(firedDuringTheJoin);
    QCOMPARE(held.dir.Read("ziel"), std::string("einszwei"));
}

QTEST_MAIN(DuringJoinTest)
#include "test_during_join.moc"
