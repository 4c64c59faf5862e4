// The references for the start-up benchmark, built against the same Qt as Kettwerk and sized like its window:
//   startup_minimal             the least a Qt Widgets program does to put a window on the screen
//   startup_minimal --controls  the same window with the kinds of controls Kettwerk's has (a list, an edit, two
//                               labels with text, four buttons), without anything behind them: what a window of
//                               such controls costs before any of Kettwerk's own work
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(475, 266);
    if (argc > 1 && !std::strcmp(argv[1], "--controls")) {
        (new QListWidget(&window))->setGeometry(8, 8, 280, 190);
        (new QLabel(QStringLiteral("Zieldatei:"), &window))->setGeometry(8, 204, 280, 16);
        (new QLineEdit(&window))->setGeometry(8, 222, 280, 22);
        const char* const captions[] = {"&Dateien hinzufügen", "&Zieldatei festlegen", "Ver&kettieren",
                                        "Liste &löschen"};
        int top = 8;
        for (const char* caption : captions) {
            (new QPushButton(QString::fromUtf8(caption), &window))->setGeometry(300, top, 160, 26);
            top += 34;
        }
        (new QLabel(QStringLiteral("1: Dateien hinzufügen\n2: Zieldatei festlegen"), &window))
            ->setGeometry(300, 150, 160, 60);
    }
    window.show();
    return app.exec();
}
