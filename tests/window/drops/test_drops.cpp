// Drops from the file manager: where they land, what they name, what they leave out.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "confirmed_box.h"
#include "dialog_driving.h"
#include "drag_and_drop.h"
#include "shown_form.h"
#include "verkettieren_form.h"
#include "window_suite.h"

using kettwerk::testing::ConfirmNextBox;
using kettwerk::testing::DragAndDrop;
using kettwerk::testing::FileUrls;
using kettwerk::testing::Native;
using kettwerk::testing::Rows;
using kettwerk::testing::ShownForm;

// Files dropped on the window, and drags that name none.
class DropsTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void dropsAnywhereReachTheWindowAndInsertNoText();
    void dragsWithoutLocalFilesAreRefused();
    void dropTellsWhatItLeftOut();
};

void DropsTest::dropsAnywhereReachTheWindowAndInsertNoText() {
    auto form = ShownForm();
    QList<QWidget*> places = {
        form->LabeledEdit1, form->ListBox1->viewport(), form->EditLabel, form->StaticText1, form->Button3, form.get()};
    QStringList expected;
    int i = 0;
    for (QWidget* place : places) {
        const QString path = QStringLiteral("/quelle/teil.%1").arg(++i, 3, 10, QLatin1Char('0'));
        QVERIFY2(DragAndDrop(place, FileUrls({path})), qPrintable(place->metaObject()->className()));
        expected << Native(path);
        QCOMPARE(form->LabeledEdit1->text(), Native(QStringLiteral("/quelle/teil")));
    }
    QCOMPARE(Rows(*form), expected);
}

void DropsTest::dragsWithoutLocalFilesAreRefused() {
    auto form = ShownForm();
    auto* text = new QMimeData;
    text->setText(QStringLiteral("/etc/passwd"));
    QVERIFY(!DragAndDrop(form->LabeledEdit1, text));
    auto* web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("https://example.org/film.avi.001"))});
    QVERIFY(!DragAndDrop(form.get(), web));
    QCOMPARE(form->ListBox1->count(), 0);
    QCOMPARE(form->LabeledEdit1->text(), QString());
}

// A drop that names files of no local name takes the others and says in one box, once the drop was answered,
// what it left out: here a name with an encoded slash, which decoded would be another file.
void DropsTest::dropTellsWhatItLeftOut() {
    auto form = ShownForm();
    ConfirmNextBox box;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), "file:///quelle/a.001\r\nfile:///quelle/b%2Fc.002\r\n");
    QVERIFY(DragAndDrop(form->ListBox1->viewport(), data));
    QVERIFY(!box.seen.shown);
    QTRY_VERIFY_WITH_TIMEOUT(box.seen.shown, 5000);
    QCOMPARE(box.seen.title, QStringLiteral("Kettwerk"));
    QCOMPARE(box.seen.text, QStringLiteral("Keine lokale Datei, nicht übernommen - file:///quelle/b%2Fc.002."));
    QCOMPARE(Rows(*form), QStringList({Native(QStringLiteral("/quelle/a.001"))}));
    QCOMPARE(form->LabeledEdit1->text(), Native(QStringLiteral("/quelle/a")));
}

QTEST_MAIN(DropsTest)
#include "test_drops.moc"
