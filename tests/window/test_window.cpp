// The main window on the offscreen platform: layout, texts, keyboard, and joins through the join button.

#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <thread>

#include "caption_widening.h"
#include "confirmed_box.h"
#include "no_window_left.h"
#include "observed_form.h"
#include "paced.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "window_watch.h"

using kettwerk::testing::AddRows;
using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::NoWindowLeftOpen;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::ShownObservedForm;
using kettwerk::testing::TempDir;

// Drives the main form through synthetic keys, mouse clicks and direct calls, then reads the
// result back from the widgets, the window title, the accessibility interfaces and the joined file
// on disk. Qt Test runs each private slot as a test of its own, with cleanup() as the closing step
// after each one. Each form is local to its test, so rows, texts and focus do not carry over; the
// window watcher is the member that all tests share. Key tests wait for the window to become
// active first, because focus, and with it the receiver of a key, is settled only then. Sources
// and targets are put in temporary directories.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void layoutFollowsTheMeasuredTextHeight();
    void resizingChangesOnlyTheListHeight();
    void textsAndHints();
    void tabOrderBothWays();
    void acceleratorsClickFromAnywhereAndKeepTheFocus();
    void bareLetterClicksOnlyWhileAButtonHasTheFocus();
    void enterClicksOnlyTheFocusedButton();
    void joinShowsEachSourceThenFinishes();
    void failedJoinShowsTheErrorAndTheWindowCarriesOn();
    void markedRowIsScrolledIntoView();
    void focusOnTheListIsVisible();
    void screenReadersKnowTheListAndTheEdit();
    void screenReadersHearTheJoinAsTheWindowsName();
    void pacedHandsOnTheLastRequestByItself();

private:
    // A member rather than a local, so it exists before the first test starts and is still there
    // when cleanup() asks it for windows that nobody answered.
    kettwerk::testing::UnansweredWindows unanswered_;
};

// Tahoma at each density the suite runs at: 13 x dpi / 120 pixels, its cell height T (12, 16, 19), and every
// place and size scaled by T / 16 from the layout at 120 dpi. The same figures as the window under X measures.
void WindowTest::layoutFollowsTheMeasuredTextHeight() {
    // One column of expected figures for a density. The rectangles are x, y, width and height, and
    // are compared with geometry(), so they are relative to the parent widget. textHeight is T,
    // the figure the other sizes depend on.
    struct Geometry {
        int textHeight;
        QSize client;
        QRect list, button1, edit, label, button2, button3, button4;
        QRect instructions;  // reaching beyond the window's right and bottom edges: cut off there, never wrapped
    };
    // Edges are scaled and rounded, and a width is the difference of two rounded edges. Button1 at
    // 144 dpi: left 280 x 19 / 16 = 332.5, so 333; right 401 x 19 / 16 = 476.2, so 476; width 143,
    // although 121 scaled alone would give 144. The edit's height is T + 8 instead (20, 24, 27),
    // and the label's top is the edit's top less T and 3: 76 - 16 - 3 = 57. The instructions keep
    // a height of 200 throughout.
    const QMap<int, Geometry> byDensity = {
        {96,
         {12,
          {475, 266},
          {0, 0, 196, 266},
          {210, 12, 91, 19},
          {210, 57, 253, 20},
          {210, 42, 41, 12},
          {210, 90, 91, 19},
          {210, 129, 91, 19},
          {327, 12, 91, 19},
          {210, 165, 649, 200}}},
        {120,
         {16,
          {633, 355},
          {0, 0, 261, 355},
          {280, 16, 121, 25},
          {280, 76, 337, 24},
          {280, 57, 53, 16},
          {280, 120, 121, 25},
          {280, 172, 121, 25},
          {436, 16, 121, 25},
          {280, 220, 843, 200}}},
        {144,
         {19,
          {752, 422},
          {0, 0, 310, 422},
          {333, 19, 143, 30},
          {333, 90, 400, 27},
          {333, 68, 65, 19},
          {333, 143, 143, 29},
          {333, 204, 143, 30},
          {518, 19, 143, 30},
          {333, 261, 1037, 200}}},
    };
    auto form = ShownForm();
    const int dpi = form->logicalDpiY();
    // The test stops here at a density without figures. Without this check the lookup below would
    // hand back an empty Geometry, and the comparisons would fail with misleading zeros.
    QVERIFY2(byDensity.contains(dpi), qPrintable(QStringLiteral("unexpected density %1").arg(dpi)));
    // operator[] on a const QMap returns a value, not a reference into the map; binding it to a
    // const reference keeps that temporary alive to the end of the function.
    const Geometry& expected = byDensity[dpi];
    QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Tahoma"));
    // Adding 60, half the divisor, makes the integer division round to the nearest pixel: 10.4
    // becomes 10 at 96 dpi, 13 stays 13 at 120, and 15.6 becomes 16 at 144.
    QCOMPARE(form->font().pixelSize(), (13 * dpi + 60) / 120);
    QCOMPARE(form->TextHeight(), expected.textHeight);
    QCOMPARE(form->size(), expected.client);
    QCOMPARE(form->ListBox1->geometry(), expected.list);
    // No caption is cut, so no button grew beyond its place (except where the offscreen platform's drawing is
    // wider than the system's, see caption_widening.h).
    const auto placeOf = [](QWidget* control, QRect place) { return PlaceWithCaptionWidening(control, place); };
    QCOMPARE(form->Button1->geometry(), placeOf(form->Button1, expected.button1));
    QCOMPARE(form->Button2->geometry(), placeOf(form->Button2, expected.button2));
    QCOMPARE(form->Button3->geometry(), placeOf(form->Button3, expected.button3));
    QCOMPARE(form->Button4->geometry(), placeOf(form->Button4, expected.button4));
    // The edit and the list above are compared with the bare figures, since they have no caption
    // that could widen them.
    QCOMPARE(form->LabeledEdit1->geometry(), expected.edit);
    QCOMPARE(form->EditLabel->geometry(), placeOf(form->EditLabel, expected.label));  // 3 pixels above the edit
    QCOMPARE(form->StaticText1->geometry(), placeOf(form->StaticText1, expected.instructions));
}

// Takes the places of five controls before any resize and expects the same list after each one.
// Both loops must name the controls in the same order, because the lists are compared position by
// position.
void WindowTest::resizingChangesOnlyTheListHeight() {
    auto form = ShownForm();
    QList<QRect> before;
    for (QWidget* w : {static_cast<QWidget*>(form->Button1), static_cast<QWidget*>(form->Button4),
                       static_cast<QWidget*>(form->LabeledEdit1), static_cast<QWidget*>(form->EditLabel),
                       static_cast<QWidget*>(form->StaticText1)}) {
        before << w->geometry();
    }
    const int listWidth = form->ListBox1->width();
    // One size is larger than the layout at each density, the other far smaller: at 120 x 90 even
    // the list, at least 196 wide, is wider than the window, and the buttons, which start at 210
    // or further right, lie outside it. Nothing may move or shrink to fit.
    for (const QSize size : {QSize(900, 700), QSize(120, 90)}) {
        form->resize(size);
        // The height is compared with the one the form really has, not with the one asked for.
        // Retrying gives the resize time to reach the list before the checks below, which do not
        // wait, read its place.
        QTRY_COMPARE(form->ListBox1->height(), form->height());
        QCOMPARE(form->ListBox1->width(), listWidth);
        QCOMPARE(form->ListBox1->pos(), QPoint(0, 0));
        QList<QRect> after;
        for (QWidget* w : {static_cast<QWidget*>(form->Button1), static_cast<QWidget*>(form->Button4),
                           static_cast<QWidget*>(form->LabeledEdit1), static_cast<QWidget*>(form->EditLabel),
                           static_cast<QWidget*>(form->StaticText1)}) {
            after << w->geometry();
        }
        QCOMPARE(after, before);
    }
}

// The & in a button's text marks the accelerator letter, so these comparisons also fix the keys
// that the accelerator tests press: D, Z, K and L.
void WindowTest::textsAndHints() {
    auto form = ShownForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Dateien verkettieren"));
    QCOMPARE(form->Button1->text(), QStringLiteral("&Dateien hinzufügen"));
    QCOMPARE(form->Button2->text(), QStringLiteral("&Zieldatei festlegen"));
    QCOMPARE(form->Button3->text(), QStringLiteral("Ver&kettieren"));
    QCOMPARE(form->Button4->text(), QStringLiteral("Liste &löschen"));
    QCOMPARE(form->EditLabel->text(), QStringLiteral("Zieldatei:"));
    QCOMPARE(form->LabeledEdit1->text(), QString());
    QCOMPARE(form->ListBox1->count(), 0);

    QCOMPARE(form->StaticText1->textFormat(), Qt::PlainText);
    // Splitting at the line breaks checks the number of lines too; a trailing break would give a
    // fifth, empty entry and fail.
    QCOMPARE(form->StaticText1->text().split(u'\n'),
             QStringList({QStringLiteral("1: Quelldateien hinzufügen über Knopf oder Drag & Drop"),
                          QStringLiteral("2: Dateiname der Zieldatei festlegen oder ändern"),
                          QStringLiteral("3: Auf \"Verkettieren\" klicken"), QStringLiteral("4: Fertig!")}));
    QVERIFY(!form->StaticText1->wordWrap());

    QCOMPARE(form->Button1->toolTip(),
             QStringLiteral("Markieren sie im Dialog mehrere Dateien mit SHIFT+Click und STRG+Click"));
    QCOMPARE(form->Button4->toolTip(), QStringLiteral("Löscht die Liste der Dateien"));
    // The remaining controls must have no hint. The object name in the failure message tells which
    // of the six broke the rule.
    for (QWidget* w : {static_cast<QWidget*>(form->Button2), static_cast<QWidget*>(form->Button3),
                       static_cast<QWidget*>(form->StaticText1), static_cast<QWidget*>(form->EditLabel),
                       static_cast<QWidget*>(form->ListBox1), static_cast<QWidget*>(form->LabeledEdit1)}) {
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
    }
    QCOMPARE(form->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(form->ListBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void WindowTest::tabOrderBothWays() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ListBox1));
    // The list has the focus at the start and therefore stands last: the sixth Tab has to wrap
    // round to it.
    const QList<QWidget*> forward = {form->Button1, form->LabeledEdit1, form->Button2,
                                     form->Button3, form->Button4,      form->ListBox1};
    for (QWidget* next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The walk back begins with the focus on the list, the last entry, so the first expected stop
    // is the one before it, index 4 (Button4). Index 0 is Button1, and -1 stands for one more
    // step, which wraps to the list again.
    for (int i = forward.size() - 2; i >= -1; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), i >= 0 ? forward[i] : static_cast<QWidget*>(form->ListBox1));
    }
}

void WindowTest::acceleratorsClickFromAnywhereAndKeepTheFocus() {
    TempDir dir;
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    // The first case joins these two files into the target set above, so that Alt+K leads to a
    // join that can succeed instead of an error box.
    AddRows(*form, {QString::fromStdU16String(dir.Write("a", "A")), QString::fromStdU16String(dir.Write("b", "B"))});
    form->OpenDialog1->PresetNextAnswer(std::nullopt);  // Alt+D and Alt+Z open dialogs: answer them with a cancel
    form->SaveDialog1->PresetNextAnswer(std::nullopt);

    // focus is the control that holds the focus and receives the key, button the one that must be
    // clicked although the focus stays where it was.
    struct Case {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPushButton* button;
    };
    // Clearing the list comes last, because the join in the first case needs the rows. That case
    // also holds Shift, which must not keep the accelerator from working.
    const QList<Case> cases = {
        {form->LabeledEdit1, Qt::Key_K, Qt::AltModifier, form->Button3},
        {form->ListBox1, Qt::Key_Z, Qt::AltModifier, form->Button2},
        {form->Button3, Qt::Key_D, Qt::AltModifier, form->Button1},
        {form->LabeledEdit1, Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier, form->Button4},
    };
    for (const Case& c : cases) {
        // A new spy for each case counts that case's click alone.
        QSignalSpy clicked(c.button, &QPushButton::clicked);
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key, c.modifiers);
        QCOMPARE(clicked.size(), 1);  // at once, so that input given next cannot overtake it
        QCOMPARE(QApplication::focusWidget(), c.focus);
    }
    QCOMPARE(form->ListBox1->count(), 0);  // Alt+Shift+L cleared the list
}

// With the focus on a button, a letter without Alt acts as an accelerator, even for another
// button: K on Button1 clicks Button3. In the edit and the list the same kind of key belongs to
// the control itself.
void WindowTest::bareLetterClicksOnlyWhileAButtonHasTheFocus() {
    TempDir dir;
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    QSignalSpy joins(form->Button3, &QPushButton::clicked);

    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_K);
    QCOMPARE(joins.size(), 1);
    QTest::keyClick(form->Button1, Qt::Key_K, Qt::ShiftModifier);
    QCOMPARE(joins.size(), 2);
    // The list is still empty here, so a join without sources also ends with the finished caption
    // and opens no error box.
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));

    form->LabeledEdit1->setFocus();
    form->LabeledEdit1->clear();
    QTest::keyClick(form->LabeledEdit1, Qt::Key_K, Qt::NoModifier);
    // The row is there to be lost: if L in the list reached Button4, the count below would be 0.
    AddRows(*form, {QStringLiteral("x")});
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_L);
    // A click that must not happen cannot be waited for, so the test gives a late one 300 ms to
    // arrive. The spy must then still stand at the two joins from above.
    QTest::qWait(300);
    QCOMPARE(joins.size(), 2);
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("k"));
    QCOMPARE(form->ListBox1->count(), 1);  // l in the list is the list's, not "Liste löschen"
}

// The form has no default button that Return would press from elsewhere. A wrong click on Button3
// shows in the spy, one on Button4 in the loss of the single row.
void WindowTest::enterClicksOnlyTheFocusedButton() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QSignalSpy anyClick3(form->Button3, &QPushButton::clicked);
    AddRows(*form, {QStringLiteral("a")});

    for (QWidget* w : {static_cast<QWidget*>(form->LabeledEdit1), static_cast<QWidget*>(form->ListBox1)}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Escape);
    }
    // Escape on a focused button must not click it or any other; the checks that follow cover this
    // key and those sent in the loop.
    form->Button2->setFocus();
    QTest::keyClick(form->Button2, Qt::Key_Escape);
    QTest::qWait(200);
    QCOMPARE(anyClick3.size(), 0);
    QCOMPARE(form->ListBox1->count(), 1);

    // The counterpart: Return on the button that has the focus does click it, and the list is
    // emptied.
    form->Button4->setFocus();
    QTest::keyClick(form->Button4, Qt::Key_Return);
    QCOMPARE(form->ListBox1->count(), 0);
}

void WindowTest::joinShowsEachSourceThenFinishes() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("film.avi.001", "eins"));
    const QString b = QString::fromStdU16String(dir.Write("film.avi.002", "zwei"));
    // This form records its marks, captions and repaints in calls. It must be exposed before the
    // join, since a window that is not exposed gets no paint events and viewportPaints could stay
    // 0.
    auto form = ShownObservedForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    AddRows(*form, {a, b});
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("film.avi")));

    QTest::mouseClick(form->Button3, Qt::LeftButton);

    // Three entries for each source and one at the end, seven in all. The row is marked before its
    // caption is set, and the repaint follows both, so the user sees them while the file is being
    // copied. The comparison does not wait: the whole join has run by the time the click returns.
    QCOMPARE(form->calls, QStringList({QStringLiteral("mark 0 selected 0"), QStringLiteral("caption Bearbeitet: ") + a,
                                       QStringLiteral("repaint"), QStringLiteral("mark 1 selected 1"),
                                       QStringLiteral("caption Bearbeitet: ") + b, QStringLiteral("repaint"),
                                       QStringLiteral("caption Fertig!")}));
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    QVERIFY(form->viewportPaints > 0);  // the first mark is painted while the join still runs
    QCOMPARE(dir.Read("film.avi"), std::string("einszwei"));
    QCOMPARE(form->ListBox1->currentRow(), 1);
    QCOMPARE(form->ListBox1->count(), 2);  // the join changes neither the list nor the target
    QCOMPARE(form->LabeledEdit1->text(), QString::fromStdString(dir.Path("film.avi")));
}

// The second source is missing, so the join fails midway. The box, the caption, the marked row and
// the partial target are checked, then the join is repeated on the same form.
void WindowTest::failedJoinShowsTheErrorAndTheWindowCarriesOn() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("teil.001", "eins"));
    const QString missing = QString::fromStdString(dir.Path("teil.002"));
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    AddRows(*form, {a, missing});
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));

    // Must exist before the click: the box comes up during the join, and what was seen of it is
    // read as soon as the click returns.
    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Kettwerk"));
    QCOMPARE(seen.text, QStringLiteral("Datei nicht gefunden."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(seen.parent, static_cast<QWidget*>(form.get()));
    // The failing source is already marked, row 1, but its caption was not set, so the title still
    // names the first one.
    QCOMPARE(form->windowTitle(), QStringLiteral("Bearbeitet: ") + a);
    QCOMPARE(form->ListBox1->currentRow(), 1);
    // What was joined before the failure stays in the target; the file is neither removed nor
    // emptied.
    QCOMPARE(dir.Read("ziel"), std::string("eins"));
    // The window becomes active again some time after the box has closed, hence the retry. The key
    // press further down depends on it.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->Button3));  // the click gave it the focus

    // Once the cause is put right the same button works at once, from the keyboard too.
    dir.Write("teil.002", "zwei");
    QTest::keyClick(form->Button3, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    // The second join starts the target afresh. Had it appended to what the failed one left, the
    // file would hold "einseinszwei".
    QCOMPARE(dir.Read("ziel"), std::string("einszwei"));
}

// With more sources than the list shows, the row being joined is scrolled into view.
void WindowTest::markedRowIsScrolledIntoView() {
    TempDir dir;
    QStringList rows;
    // Numbering from 1000 gives names of equal length, teil.1000 to teil.1199. The files must
    // exist, because a missing one would end the join before the last row is marked.
    for (int i = 0; i < 200; ++i) {
        rows << QString::fromStdU16String(dir.Write("teil." + std::to_string(1000 + i), "x"));
    }
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    AddRows(*form, rows);
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    form->Button3->click();

    QCOMPARE(form->ListBox1->currentRow(), 199);
    // The rectangle is in viewport coordinates, so a row scrolled out at the top has a negative
    // top. QRect::bottom() is top + height - 1: in a viewport 100 high, a fully visible last row
    // ends at 99 at most, which is why the check asks for less than the height.
    const QRect shown = form->ListBox1->visualItemRect(form->ListBox1->currentItem());
    // Rows wider than the list are cut at its right edge; what counts is the height.
    QVERIFY2(shown.top() >= 0 && shown.bottom() < form->ListBox1->viewport()->height(),
             qPrintable(QStringLiteral("the last row is at %1 to %2 of %3")
                            .arg(shown.top())
                            .arg(shown.bottom())
                            .arg(form->ListBox1->viewport()->height())));
}

// The list shows that it has the focus, empty or with rows, however the focus came to it.
void WindowTest::focusOnTheListIsVisible() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The empty list has to come first, as the rows added for the second pass stay in the form.
    for (const bool withRows : {false, true}) {
        if (withRows) {
            AddRows(*form, {QStringLiteral("/d/a.001"), QStringLiteral("/d/b.002")});
        }
        // The focus goes elsewhere first so that the picture without it can be taken; both
        // pictures then show the same rows and differ by the focus alone.
        form->Button1->setFocus();
        QTRY_VERIFY(!form->ListBox1->hasFocus());
        const QImage without = form->ListBox1->grab().toImage();
        form->ListBox1->setFocus(Qt::OtherFocusReason);  // as at start, not by the keyboard
        QTRY_VERIFY(form->ListBox1->hasFocus());
        QVERIFY2(form->ListBox1->grab().toImage() != without, withRows ? "with rows" : "empty");
    }
}

void WindowTest::screenReadersKnowTheListAndTheEdit() {
    auto form = ShownForm();
    // Accessibility is switched on by hand, since no screen reader does it during a test run.
    QAccessible::setActive(true);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->ListBox1);
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->LabeledEdit1);
    QVERIFY(list && edit);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Quelldateien"));
    QCOMPARE(edit->role(), QAccessible::EditableText);
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Zieldatei:"));
    QCOMPARE(form->EditLabel->text(), QStringLiteral("Zieldatei:"));  // nothing visible changed

    // Each button's press is announced with its accelerator, written as everywhere else; the focus, which the
    // accelerator does not move, with none.
    const QList<std::pair<QPushButton*, QString>> buttons = {{form->Button1, QStringLiteral("Alt+D")},
                                                             {form->Button2, QStringLiteral("Alt+Z")},
                                                             {form->Button3, QStringLiteral("Alt+K")},
                                                             {form->Button4, QStringLiteral("Alt+L")}};
    for (const auto& [button, keys] : buttons) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // text() returns a copy, so taking out the & leaves the button as it is. "Ver&kettieren"
        // is expected to be read as "Verkettieren".
        QCOMPARE(accessible->text(QAccessible::Name), button->text().remove(u'&'));
        QAccessibleActionInterface* actions = accessible->actionInterface();
        QVERIFY(actions);
        // value(0) gives an empty string for an empty list, so a button without actions fails the
        // comparison instead of reading past the end.
        QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{keys});
        QCOMPARE(accessible->text(QAccessible::Accelerator), keys);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        // Joining the entries lets both an empty list and a list of empty strings count as no key.
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::setFocusAction()).join(QString()),
                 QString());
    }
}

// The window is a frame to assistive technology, whose name changes a screen reader presents wherever the focus is:
// that a join runs, its caption, and after a join that failed before its first caption, not the "Fertig!" of the
// join before.
void WindowTest::screenReadersHearTheJoinAsTheWindowsName() {
    TempDir dir;
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QAccessible::setActive(true);
    // Asks for the interface and its name afresh at each call, so that each check sees the current
    // name.
    const auto name = [&] { return QAccessible::queryAccessibleInterface(form.get())->text(QAccessible::Name); };
    QCOMPARE(QAccessible::queryAccessibleInterface(form.get())->role(), QAccessible::Window);
    QCOMPARE(name(), QStringLiteral("Dateien verkettieren"));
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    AddRows(*form, {QString::fromStdU16String(dir.Write("a.001", "eins"))});
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    QCOMPARE(name(), QStringLiteral("Fertig!"));

    form->ListBox1->clear();
    // The only source is missing, so the join fails before it sets any caption. The title thus
    // keeps the text of the join before, while the accessible name must have gone back to the one
    // the window started with.
    AddRows(*form, {QString::fromStdString(dir.Path("fehlt.001"))});
    ConfirmNextBox box;
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QVERIFY(box.seen.shown);
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));  // what it showed before the join
    QCOMPARE(name(), QStringLiteral("Dateien verkettieren"));
}

// A request within the interval after the last run is handed on when the interval has passed, without a
// further request; requests meanwhile make one run, not several.
void WindowTest::pacedHandsOnTheLastRequestByItself() {
    int runs = 0;
    // Counts the runs with an interval of 50 ms: the first request runs at once, the next two fall
    // within the interval and share one later run, which makes 2 runs from 3 requests.
    Paced paced(
        std::chrono::milliseconds(50), [&] { ++runs; }, nullptr);
    paced.Request();
    QCOMPARE(runs, 1);
    paced.Request();
    paced.Request();
    QCOMPARE(runs, 1);
    // Nothing is requested while this waits; the event loop it turns is what lets the held request
    // through.
    QTRY_COMPARE(runs, 2);
    // Three further intervals, time enough for a surplus third run to show.
    QTest::qWait(150);
    QCOMPARE(runs, 2);
}

void WindowTest::cleanup() {
    // Windows may need the event loop to finish closing, so this retries before it fails. An
    // unanswered window fails the test that has just run, even if its own checks passed.
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

// Supplies main() with the application object that the widgets need. The .moc file is included
// because a class with Q_OBJECT is defined in this source file, and its generated code must be
// compiled where the definition is visible.
QTEST_MAIN(WindowTest)
#include "test_window.moc"
