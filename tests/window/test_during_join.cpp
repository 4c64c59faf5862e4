// The window while a join runs: it lives (marks, paints, takes drops), the user's input waits and runs afterwards
// in the order it came, and the wait itself neither spins nor ends the process early. Input goes into the window
// system's queue, as a real display delivers it; the join is held by a named pipe that the test lets go.

#include <fcntl.h>
#include <qpa/qwindowsysteminterface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <thread>

#include "drag_and_drop.h"
#include "error_box.h"
#include "modal_watch.h"
#include "no_window_left.h"
#include "shown_form.h"
#include "temp_dir.h"

using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::DragAndDrop;
using kettwerk::testing::FileUrls;
using kettwerk::testing::NoWindowLeftOpen;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;
using kettwerk::testing::WhenModalOpens;
using Async = QWindowSystemInterface::AsynchronousDelivery;

namespace {

// A source that delivers nothing until Release(): a named pipe whose writer the test holds. A reader of the
// test's own lets the writer open at once; it never reads.
class HeldSource {
public:
    HeldSource(const TempDir& dir, const char* name) : path_(dir.Path(name)) {
        if (mkfifo(path_.c_str(), 0644) == 0) {
            holder_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            writer_ = open(path_.c_str(), O_WRONLY);
        }
    }
    ~HeldSource() {
        Release("");
        if (holder_ >= 0) {
            close(holder_);
        }
    }
    bool Ready() const { return holder_ >= 0 && writer_ >= 0; }
    QString Path() const { return QString::fromStdString(path_); }
    // Writes bytes and closes the writer: the join reads them and goes on.
    void Release(std::string_view bytes) {
        if (writer_ >= 0) {
            [[maybe_unused]] const ssize_t put = write(writer_, bytes.data(), bytes.size());
            close(writer_);
            writer_ = -1;
        }
    }

private:
    std::string path_;
    int holder_ = -1;
    int writer_ = -1;
};

// Runs body once, as soon as the join waits on the held source: its row is marked and painted and the caption
// names the source before it. Scoped, like the modal helpers.
class WhenJoinWaits {
public:
    WhenJoinWaits(TVerkettierenForm& form, int row, const QString& caption, std::function<void()> body)
        : body_(std::move(body)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, &form, row, caption] {
            if (form.ListBox1->currentRow() != row || form.windowTitle() != caption) {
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

QStringList Rows(const TVerkettierenForm& form) {
    QStringList rows;
    for (int i = 0; i < form.ListBox1->count(); ++i) {
        rows << form.ListBox1->item(i)->text();
    }
    return rows;
}

}  // namespace

class DuringJoinTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void inputRunsAfterTheJoinInTheOrderItCame();
    void typingBeforeADropIsReplacedByItsProposal();
    void failedJoinShowsItsErrorFirstThenTheHeldInputRuns();
    void pressesOfAssistiveTechnologyWaitToo();
    void secondCloseRequestAsksWhetherToEndNow_data();
    void secondCloseRequestAsksWhetherToEndNow();
    void quitDuringTheJoinLeavesTheWaitIdleAndAnswering();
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
    QCOMPARE(held.form->LabeledEdit1->text(), QStringLiteral("/quelle/teil"));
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
    const WhenModalOpens<QMessageBox> box([&](QMessageBox* opened) {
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

// A screen reader's press of "Liste löschen" or "Verkettieren" reaches the button directly, not through the
// window system: it waits like any other input and runs after the join.
void DuringJoinTest::pressesOfAssistiveTechnologyWaitToo() {
    HeldJoin held;
    QVERIFY(held.Ready());
    QAccessible::setActive(true);
    int rowsBeforeRelease = -1;
    const WhenJoinWaits waits(*held.form, 1, QStringLiteral("Bearbeitet: ") + held.a, [&] {
        for (QPushButton* button : {held.form->Button3, held.form->Button4}) {
            QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
            QVERIFY(actions);
            actions->doAction(QAccessibleActionInterface::pressAction());
        }
        // The press is animated: the click comes a little later, still during the join.
        QTimer::singleShot(400, held.form.get(), [&] {
            rowsBeforeRelease = held.form->ListBox1->count();
            held.slow.Release("zwei");
        });
    });
    held.form->Button3->click();

    QVERIFY(waits.Fired());
    QCOMPARE(rowsBeforeRelease, 2);
    // The held join ran first, on the whole list (the pipe had no writer left by then), then the clear.
    QCOMPARE(held.dir.Read("ziel"), std::string("eins"));
    QCOMPARE(held.form->ListBox1->count(), 0);
}

void DuringJoinTest::secondCloseRequestAsksWhetherToEndNow_data() {
    QTest::addColumn<bool>("answerNein");
    QTest::newRow("answered Nein") << true;
    QTest::newRow("join ends while asking") << false;
}

// A join can wait for ever; the first close request waits with the rest, a second one asks. "Nein" (or the join
// ending meanwhile) keeps the program: the join finishes and then the first request closes the window.
void DuringJoinTest::secondCloseRequestAsksWhetherToEndNow() {
    QFETCH(bool, answerNein);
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
    const WhenModalOpens<QMessageBox> asks([&](QMessageBox* box) {
        question = box->text();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        visibleWhileAsking = held.form->isVisible();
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
    QCOMPARE(question, QStringLiteral("Die Verkettung läuft noch. Soll Kettwerk jetzt beendet werden?\n"
                                      "Die Zieldatei bleibt dann unvollständig."));
    QCOMPARE(buttons.size(), 2);
    QVERIFY(visibleWhileAsking);
    QCOMPARE(held.dir.Read("ziel"), std::string("einszwei"));
    QTRY_VERIFY(!held.form->isVisible());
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

void DuringJoinTest::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
}

QTEST_MAIN(DuringJoinTest)
#include "test_during_join.moc"
