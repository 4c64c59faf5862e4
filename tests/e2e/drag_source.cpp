// A small window from which a test drags files, as a file manager would: pressing the mouse in it starts an
// XDND drag of the files named on the command line, offered as a file manager offers them, a raw "text/uri-list"
// of the names' bytes. When a drag ends, it prints whether the drop was taken ("genommen" or "abgelehnt").
//   drag_source FILE...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

class DragSource : public QWidget {
public:
    explicit DragSource(QByteArray uriList) : uriList_(std::move(uriList)) {
        setWindowTitle(QStringLiteral("Ziehquelle"));
        resize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), uriList_);
        drag->setMimeData(data);
        const bool taken = drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
        std::printf("%s\n", taken ? "genommen" : "abgelehnt");
        std::fflush(stdout);
    }

private:
    QByteArray uriList_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QByteArray uriList;
    for (int i = 1; i < argc; ++i) {  // the bytes as given, whatever their encoding
        uriList += "file://" + QByteArray(argv[i]).toPercentEncoding("/") + "\r\n";
    }
    DragSource source(uriList);
    source.move(600, 300);
    source.show();
    return app.exec();
}
