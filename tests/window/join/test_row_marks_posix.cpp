// The list's marks while a join waits on a source that is slow to give its bytes: a named pipe, which the test fills
// when it has seen what it waits for.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "observed_form.h"
#include "temp_dir.h"
#include "window_suite.h"

using kettwerk::testing::AddRows;
using kettwerk::testing::ShownObservedForm;
using kettwerk::testing::TempDir;

class RowMarksDuringASlowSourceTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void longSourceIsMarkedAndPaintedWhileItIsCopied();
    void lastMarkIsPaintedWithoutAFurtherCall();
};

// While a join copies a long source, the window lives: the long source's row is marked and painted, and the
// caption names the source before it. The long source is a named pipe that the test fills when it has seen that.
void RowMarksDuringASlowSourceTest::longSourceIsMarkedAndPaintedWhileItIsCopied() {
    TempDir dir;
    const QString a = QString::fromStdU16String(dir.Write("a.001", "eins"));
    const QString b = QString::fromStdU16String(dir.Write("b.003", "drei"));
    const QString slow = QString::fromStdString(dir.Path("lang.002"));
    QVERIFY(mkfifo(dir.Path("lang.002").c_str(), 0644) == 0);
    // A reader of the test's own lets the writer open at once; it never reads.
    const int holder = open(dir.Path("lang.002").c_str(), O_RDONLY | O_NONBLOCK);
    int writer = open(dir.Path("lang.002").c_str(), O_WRONLY);
    QVERIFY(holder >= 0 && writer >= 0);

    auto form = ShownObservedForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    AddRows(*form, {a, slow, b});
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    bool markShown = false;
    auto* poll = new QTimer(form.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, form.get(), [&] {
        if (form->ListBox1->currentRow() != 1 || form->windowTitle() != QStringLiteral("Bearbeitet: ") + a ||
            form->viewportPaints <= form->paintsAtLastMark) {
            return;
        }
        poll->stop();
        markShown = true;
        QVERIFY(write(writer, "zwei", 4) == 4);
        close(writer);
        writer = -1;
    });
    poll->start();
    // The test's own limit: a mark that is never painted must fail the test, not hold it.
    QTimer::singleShot(5'000, form.get(), [&] {
        if (writer >= 0) {
            close(writer);
            writer = -1;
        }
    });
    form->Button3->click();

    QVERIFY(markShown);
    QCOMPARE(dir.Read("ziel"), std::string("einszweidrei"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    close(holder);
}

// A source that follows within a paint interval of the list's last paint is marked, and then the join waits for
// a long time without another progress call: the list still catches up with that mark, by itself. The first
// source is let go as the list paints its first mark, so that no paint asked for earlier is still to come.
void RowMarksDuringASlowSourceTest::lastMarkIsPaintedWithoutAFurtherCall() {
    TempDir dir;
    const std::string first = dir.Path("erst.001"), held = dir.Path("lang.002");
    QVERIFY(mkfifo(first.c_str(), 0644) == 0 && mkfifo(held.c_str(), 0644) == 0);
    // Readers of the test's own let the writers open at once; they never read.
    const int holders[] = {open(first.c_str(), O_RDONLY | O_NONBLOCK), open(held.c_str(), O_RDONLY | O_NONBLOCK)};
    int firstWriter = open(first.c_str(), O_WRONLY);
    int heldWriter = open(held.c_str(), O_WRONLY);
    QVERIFY(holders[0] >= 0 && holders[1] >= 0 && firstWriter >= 0 && heldWriter >= 0);

    auto form = ShownObservedForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    AddRows(*form, {QString::fromStdString(first), QString::fromStdString(held)});
    form->LabeledEdit1->setText(QString::fromStdString(dir.Path("ziel")));
    bool markShown = false;
    form->onPaint = [&] {
        if (form->ListBox1->currentRow() == 0 && firstWriter >= 0) {
            close(firstWriter);  // the first source ends: the second is marked at once
            firstWriter = -1;
        } else if (form->ListBox1->currentRow() == 1 && form->viewportPaints > form->paintsAtLastMark &&
                   heldWriter >= 0) {
            markShown = true;
            close(heldWriter);
            heldWriter = -1;
        }
    };
    // The test's own limit: without the catch-up, the held source would wait for good.
    QTimer::singleShot(5'000, form.get(), [&] {
        if (firstWriter >= 0) {
            close(firstWriter);
            firstWriter = -1;
        }
        if (heldWriter >= 0) {
            close(heldWriter);
            heldWriter = -1;
        }
    });
    form->Button3->click();
    form->onPaint = nullptr;

    QVERIFY(markShown);
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    for (const int holder : holders) {
        close(holder);
    }
}

QTEST_MAIN(RowMarksDuringASlowSourceTest)
#include "test_row_marks_posix.moc"
