// Drops of names whose bytes are not UTF-8, which only POSIX systems have.

#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <string>

#include "drag_and_drop.h"
#include "shown_form.h"
#include "temp_dir.h"
#include "utf.h"
#include "verkettieren_form.h"
#include "window_suite.h"

using kettwerk::testing::DragAndDrop;
using kettwerk::testing::ShownForm;
using kettwerk::testing::TempDir;

// Dropped names taken byte for byte.
class PosixDropsTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void droppedNameThatIsNotUtf8JoinsByteExact();
};

// A file manager hands over the name's bytes; the list may show a replacement glyph, the join reads the file.
void PosixDropsTest::droppedNameThatIsNotUtf8JoinsByteExact() {
    TempDir dir;
    const std::string a = dir.Path("caf\xe9.001"), b = dir.Path("\xff\xfe.002");
    std::ofstream(a, std::ios::binary) << "erster ";
    std::ofstream(b, std::ios::binary) << "zweiter";
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), "file://" + QByteArray::fromStdString(a).toPercentEncoding("/") +
                                                       "\r\nfile://" +
                                                       QByteArray::fromStdString(b).toPercentEncoding("/") + "\r\n");
    auto form = ShownForm();
    QVERIFY(DragAndDrop(form.get(), data));
    QCOMPARE(form->ListBox1->count(), 2);
    form->LabeledEdit1->setText(QString::fromStdU16String(kettwerk::Utf16FromPathBytes(dir.Path("ziel"))));
    form->Button3->click();
    QCOMPARE(form->windowTitle(), QStringLiteral("Fertig!"));
    QCOMPARE(dir.Read("ziel"), std::string("erster zweiter"));
}

QTEST_MAIN(PosixDropsTest)
#include "test_drops_posix.moc"
