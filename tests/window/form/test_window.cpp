// The main window on the offscreen platform: layout, texts, keyboard, and joins through the join button.

#include <QAccessible>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <chrono>
#include <functional>
#include <thread>

#include "caption_widening.h"
#include "confirmed_box.h"
#include "observed_form.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "window_suite.h"

using kettwerk::testing::AddRows;
using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::SeenBox;
using kettwerk::testing::ShownForm;
using kettwerk::testing::ShownObservedForm;
using kettwerk::testing::TempDir;

class WindowTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void layoutFollowsTheMeasuredTextHeight();
    void resizingChangesOnlyTheListHeight();
    void openingShowsTheTitleCaptionsAndInstructions();
    void onlyTheAddAndClearButtonsShowAHint();
    void theListMarksOneRowAndNeverScrollsSideways();
    void tabOrderBothWays();
    void acceleratorsClickFromAnywhereAndKeepTheFocus_data();
    void acceleratorsClickFromAnywhereAndKeepTheFocus();
    void bareLetterClicksOnlyWhileAButtonHasTheFocus();
    void enterClicksOnlyTheFocusedButton();
    void joinShowsEachSourceThenFinishes();
    void failedJoinShowsTheErrorAndTheWindowCarriesOn();
    void checkedJoinTellsItsChecksum();
    void markedRowIsScrolledIntoView();
    void focusOnTheListIsVisible_data();
    void focusOnTheListIsVisible();
    void screenReadersKnowTheListAndTheEdit();
    void eachButtonIsAnnouncedWithItsAccelerator_data();
    void eachButtonIsAnnouncedWithItsAccelerator();
    void screenReadersHearTheJoinAsTheWindowsName();
};

// Tahoma at each density the suite runs at: 13 x dpi / 120 pixels, its cell height T (12, 16, 19), and every
// place and size scaled by T / 16 from the layout at 120 dpi. The same figures as the window under X measures.
void WindowTest::layoutFollowsTheMeasuredTextHeight() {
    struct Geometry {
        int textHeight;
        QSize client;
        QRect list, button1, edit, label, button2, button3, button4;
        QRect instructions;  // reaching beyond the window's right and bottom edges: cut off there, never wrapped
    };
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
    QVERIFY2(byDensity.contains(dpi), qPrintable(QStringLiteral("unexpected density %1").arg(dpi)));
    const Geometry& expected = byDensity[dpi];
    QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Tahoma"));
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
    QCOMPARE(form->LabeledEdit1->geometry(), expected.edit);
    QCOMPARE(form->EditLabel->geometry(), placeOf(form->EditLabel, expected.label));  // 3 pixels above the edit
    QCOMPARE(form->StaticText1->geometry(), placeOf(form->StaticText1, expected.instructions));
}

void WindowTest::resizingChangesOnlyTheListHeight() {
    auto form = ShownForm();
    QList<QRect> before;
    for (QWidget* w : {static_cast<QWidget*>(form->Button1), static_cast<QWidget*>(form->Button4),
                       static_cast<QWidget*>(form->LabeledEdit1), static_cast<QWidget*>(form->EditLabel),
                       static_cast<QWidget*>(form->StaticText1)}) {
        before << w->geometry();
    }
    const int listWidth = form->ListBox1->width();
    for (const QSize size : {QSize(900, 700), QSize(120, 90)}) {
        form->resize(size);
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

// What a user meets on opening, as drawn and as a screen reader reads it: the title, the captions, the label, an
// empty list and target, and the instructions in four lines, each in one piece and with "&" as a character.
void WindowTest::openingShowsTheTitleCaptionsAndInstructions() {
    auto form = ShownForm();
    QAccessible::setActive(true);
    const auto heard = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    QCOMPARE(form->windowTitle(), QStringLiteral("Dateien verkettieren"));
    QCOMPARE(heard(form->Button1), QStringLiteral("Dateien hinzufügen"));
    QCOMPARE(heard(form->Button2), QStringLiteral("Zieldatei festlegen"));
    QCOMPARE(heard(form->Button3), QStringLiteral("Verkettieren"));
    QCOMPARE(heard(form->Button4), QStringLiteral("Liste löschen"));
    QCOMPARE(heard(form->EditLabel), QStringLiteral("Zieldatei:"));
    QCOMPARE(form->LabeledEdit1->text(), QString());
    QCOMPARE(form->ListBox1->count(), 0);

    const QStringList lines = {QStringLiteral("1: Quelldateien hinzufügen über Knopf oder Drag & Drop"),
                               QStringLiteral("2: Dateiname der Zieldatei festlegen oder ändern"),
                               QStringLiteral("3: Auf \"Verkettieren\" klicken"), QStringLiteral("4: Fertig!")};
    QCOMPARE(heard(form->StaticText1).split(u'\n'), lines);
    const QFontMetrics metrics(form->StaticText1->font());
    const QRect drawn = metrics.boundingRect(form->StaticText1->contentsRect(), Qt::AlignLeft | Qt::AlignTop,
                                             form->StaticText1->text());
    QCOMPARE(drawn.height(), 4 * metrics.lineSpacing() - metrics.leading());  // no line wrapped
    for (const QString& line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= form->StaticText1->width(), qPrintable(line));
    }
}

// Hovering shows a hint over the buttons that add and clear, and over nothing else the window starts with.
void WindowTest::onlyTheAddAndClearButtonsShowAHint() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const auto hintOver = [](QWidget* w) {
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {  // the last hint goes after a moment
            return QStringLiteral("(the hint before stayed)");
        }
        const QPoint at(2, 2);
        QHelpEvent hover(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &hover);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    QCOMPARE(hintOver(form->Button1),
             QStringLiteral("Markieren sie im Dialog mehrere Dateien mit SHIFT+Click und STRG+Click"));
    QCOMPARE(hintOver(form->Button4), QStringLiteral("Löscht die Liste der Dateien"));
    for (QWidget* w : {static_cast<QWidget*>(form->Button2), static_cast<QWidget*>(form->Button3),
                       static_cast<QWidget*>(form->StaticText1), static_cast<QWidget*>(form->EditLabel),
                       static_cast<QWidget*>(form->ListBox1->viewport()), static_cast<QWidget*>(form->LabeledEdit1)}) {
        QVERIFY2(hintOver(w).isEmpty(), w->metaObject()->className());
    }
}

// One row is marked at a time, however the user clicks; a row wider than the list is cut at its edge, never
// scrolled to sideways.
void WindowTest::theListMarksOneRowAndNeverScrollsSideways() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    AddRows(*form, {QStringLiteral("/d/a.001"), QStringLiteral("/d/") + QString(400, u'b')});
    const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, modifiers,
                          form->ListBox1->visualItemRect(form->ListBox1->item(row)).center());
    };
    clickRow(0, Qt::NoModifier);
    clickRow(1, Qt::ControlModifier);
    clickRow(0, Qt::ShiftModifier);
    QCOMPARE(form->ListBox1->selectedItems().size(), 1);
    QCoreApplication::processEvents();
    QVERIFY(!form->ListBox1->horizontalScrollBar()->isVisible());
}

void WindowTest::tabOrderBothWays() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ListBox1));
    const QList<QWidget*> forward = {form->Button1, form->LabeledEdit1, form->Button2,
                                     form->Button3, form->Button4,      form->ListBox1};
    for (QWidget* next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (int i = forward.size() - 2; i >= -1; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), i >= 0 ? forward[i] : static_cast<QWidget*>(form->ListBox1));
    }
}

// Each accelerator clicks its button wherever the focus is, at once, and leaves the focus where it was.
void WindowTest::acceleratorsClickFromAnywhereAndKeepTheFocus_data() {
    QTest::addColumn<QString>("focus");  // the control that has the focus: "edit", "list" or "join"
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("button");  // 1 to 4
    QTest::newRow("Alt+K in the edit") << "edit" << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::AltModifier) << 3;
    QTest::newRow("Alt+Z in the list") << "list" << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::AltModifier) << 2;
    QTest::newRow("Alt+D on a button") << "join" << int(Qt::Key_D) << Qt::KeyboardModifiers(Qt::AltModifier) << 1;
    QTest::newRow("Alt+Shift+L in the edit")
        << "edit" << int(Qt::Key_L) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier) << 4;
}

void WindowTest::acceleratorsClickFromAnywhereAndKeepTheFocus() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, button);
    TempDir dir;
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    AddRows(*form, {QString::fromStdU16String(dir.Write("a", "A")), QString::fromStdU16String(dir.Write("b", "B"))});
    form->OpenDialog1->PresetNextAnswer(std::nullopt);  // Alt+D and Alt+Z open dialogs: answer them with a cancel
    form->SaveDialog1->PresetNextAnswer(std::nullopt);
    QWidget* focused = focus == QStringLiteral("edit")   ? static_cast<QWidget*>(form->LabeledEdit1)
                       : focus == QStringLiteral("list") ? static_cast<QWidget*>(form->ListBox1)
                                                         : static_cast<QWidget*>(form->Button3);
    QPushButton* clicked = QList<QPushButton*>{form->Button1, form->Button2, form->Button3, form->Button4}[button - 1];
    QSignalSpy clicks(clicked, &QPushButton::clicked);
    focused->setFocus();
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(clicks.size(), 1);  // at once, so that input given next cannot overtake it
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(form->ListBox1->count(), button == 4 ? 0 : 2);
}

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
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));

    form->LabeledEdit1->setFocus();
    form->LabeledEdit1->clear();
    QTest::keyClick(form->LabeledEdit1, Qt::Key_K, Qt::NoModifier);
    AddRows(*form, {QStringLiteral("x")});
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_L);
    QTest::qWait(300);
    QCOMPARE(joins.size(), 2);
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("k"));
    QCOMPARE(form->ListBox1->count(), 1);  // l in the list is the list's, not "Liste löschen"
}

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
    form->Button2->setFocus();
    QTest::keyClick(form->Button2, Qt::Key_Escape);
    QTest::qWait(200);
    QCOMPARE(anyClick3.size(), 0);
    QCOMPARE(form->ListBox1->count(), 1);

    form->Button4->setFocus();
    QTest::keyClick(form->Button4, Qt::Key_Return);
    QCOMPARE(form->ListBox1->count(), 0);
}

void WindowTest::joinShowsEachSourceThenFinishes() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("film.avi.001", "eins"));
    const QString b = QString::fromStdU16String(dir.Write("film.avi.002", "zwei"));
    auto form = ShownObservedForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    AddRows(*form, {a, b});
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("film.avi")));

    QTest::mouseClick(form->Button3, Qt::LeftButton);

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

// A join whose target a checksum file names ends with the checksum's word in the caption, and a wrong sum is its
// error box, the target kept; the screen reader hears the caption as the window's name.
void WindowTest::checkedJoinTellsItsChecksum() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("film.avi.001", "123456789"));
    dir.Write("film.avi.sfv", "film.avi CBF43926\n");
    auto form = ShownForm();
    AddRows(*form, {a});
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("film.avi")));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig! Prüfsumme stimmt (CRC32 aus film.avi.sfv)"));

    dir.Write("film.avi.sfv", "film.avi 00000000\n");
    ConfirmNextBox box;
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QVERIFY(box.seen.shown);
    QCOMPARE(box.seen.text, QStringLiteral("Die Prüfsumme stimmt nicht (CRC32 aus film.avi.sfv): die Zieldatei ist "
                                           "nicht wie erwartet - ") +
                                QString::fromStdString(dir.Path("film.avi")) + u'.');
    QCOMPARE(box.seen.icon, QMessageBox::Critical);
    QCOMPARE(dir.Read("film.avi"), std::string("123456789"));
}

void WindowTest::failedJoinShowsTheErrorAndTheWindowCarriesOn() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("teil.001", "eins"));
    const QString missing = QString::fromStdString(dir.Path("teil.002"));
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    AddRows(*form, {a, missing});
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));

    ConfirmNextBox box;
    const SeenBox& seen = box.seen;
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Kettwerk"));
    QCOMPARE(seen.text, QStringLiteral("Datei nicht gefunden."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(seen.parent, static_cast<QWidget*>(form.get()));
    QCOMPARE(form->windowTitle(), QStringLiteral("Bearbeitet: ") + a);
    QCOMPARE(form->ListBox1->currentRow(), 1);
    QCOMPARE(dir.Read("ziel"), std::string("eins"));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->Button3));  // the click gave it the focus

    // Once the cause is put right the same button works at once, from the keyboard too.
    dir.Write("teil.002", "zwei");
    QTest::keyClick(form->Button3, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    QCOMPARE(dir.Read("ziel"), std::string("einszwei"));
}

// With more sources than the list shows, the row being joined is scrolled into view.
void WindowTest::markedRowIsScrolledIntoView() {
    TempDir dir;
    QStringList rows;
    for (int i = 0; i < 200; ++i) {
        rows << QString::fromStdU16String(dir.Write("teil." + std::to_string(1000 + i), "x"));
    }
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    AddRows(*form, rows);
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    form->Button3->click();

    QCOMPARE(form->ListBox1->currentRow(), 199);
    const QRect shown = form->ListBox1->visualItemRect(form->ListBox1->currentItem());
    // Rows wider than the list are cut at its right edge; what counts is the height.
    QVERIFY2(shown.top() >= 0 && shown.bottom() < form->ListBox1->viewport()->height(),
             qPrintable(QStringLiteral("the last row is at %1 to %2 of %3")
                            .arg(shown.top())
                            .arg(shown.bottom())
                            .arg(form->ListBox1->viewport()->height())));
}

// The list shows that it has the focus, empty or with rows, however the focus came to it.
void WindowTest::focusOnTheListIsVisible_data() {
    QTest::addColumn<bool>("withRows");
    QTest::newRow("empty") << false;
    QTest::newRow("with rows") << true;
}

void WindowTest::focusOnTheListIsVisible() {
    QFETCH(bool, withRows);
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    {
        if (withRows) {
            AddRows(*form, {QStringLiteral("/d/a.001"), QStringLiteral("/d/b.002")});
        }
        form->Button1->setFocus();
        QTRY_VERIFY(!form->ListBox1->hasFocus());
        const QImage without = form->ListBox1->grab().toImage();
        form->ListBox1->setFocus(Qt::OtherFocusReason);  // as at start, not by the keyboard
        QTRY_VERIFY(form->ListBox1->hasFocus());
        QVERIFY(form->ListBox1->grab().toImage() != without);
    }
}

void WindowTest::screenReadersKnowTheListAndTheEdit() {
    auto form = ShownForm();
    QAccessible::setActive(true);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->ListBox1);
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->LabeledEdit1);
    QVERIFY(list && edit);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Quelldateien"));
    QCOMPARE(edit->role(), QAccessible::EditableText);
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Zieldatei:"));
    QCOMPARE(form->EditLabel->text(), QStringLiteral("Zieldatei:"));  // nothing visible changed
}

// Each button's press is announced with its accelerator, written as everywhere else; the focus, which the
// accelerator does not move, with none.
void WindowTest::eachButtonIsAnnouncedWithItsAccelerator_data() {
    QTest::addColumn<int>("button");  // 1 to 4
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Dateien hinzufügen") << 1 << "Dateien hinzufügen"
                                        << "Alt+D";
    QTest::newRow("Zieldatei festlegen") << 2 << "Zieldatei festlegen"
                                         << "Alt+Z";
    QTest::newRow("Verkettieren") << 3 << "Verkettieren"
                                  << "Alt+K";
    QTest::newRow("Liste löschen") << 4 << "Liste löschen"
                                   << "Alt+L";
}

void WindowTest::eachButtonIsAnnouncedWithItsAccelerator() {
    QFETCH(int, button);
    QFETCH(QString, name);
    QFETCH(QString, keys);
    auto form = ShownForm();
    QAccessible::setActive(true);
    QPushButton* pressed = QList<QPushButton*>{form->Button1, form->Button2, form->Button3, form->Button4}[button - 1];
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pressed);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{keys});
    QCOMPARE(accessible->text(QAccessible::Accelerator), keys);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::setFocusAction()).join(QString()), QString());
}

// The window is a frame to assistive technology, whose name changes a screen reader presents wherever the focus is:
// that a join runs, its caption, and after a join that failed before its first caption, not the "Fertig!" of the
// join before.
void WindowTest::screenReadersHearTheJoinAsTheWindowsName() {
    TempDir dir;
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QAccessible::setActive(true);
    const auto name = [&] { return QAccessible::queryAccessibleInterface(form.get())->text(QAccessible::Name); };
    QCOMPARE(QAccessible::queryAccessibleInterface(form.get())->role(), QAccessible::Window);
    QCOMPARE(name(), QStringLiteral("Dateien verkettieren"));
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    AddRows(*form, {QString::fromStdU16String(dir.Write("a.001", "eins"))});
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    QCOMPARE(name(), QStringLiteral("Fertig!"));

    form->ListBox1->clear();
    AddRows(*form, {QString::fromStdString(dir.Path("fehlt.001"))});
    ConfirmNextBox box;
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QVERIFY(box.seen.shown);
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));  // what it showed before the join
    QCOMPARE(name(), QStringLiteral("Dateien verkettieren"));
}

QTEST_MAIN(WindowTest)
#include "test_window.moc"
