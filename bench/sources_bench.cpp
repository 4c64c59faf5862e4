// Adding many sources at once must take time linear in their number: a drop of N names and an open-dialog
// result of N names, for N = 1,000 and 10,000, each into a fresh window. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen sources_bench
#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "verkettieren_form.h"

using kettwerk::bench::Median;
using kettwerk::bench::Seconds;

namespace {

// The number is padded to five digits, so 7 becomes film.avi.00007 and, for the 10,000 used here,
// all names are distinct and equally long.
QStringList Names(int n) {
    QStringList names;
    for (int i = 0; i < n; ++i) {
        names << QStringLiteral("/home/anna/Filme/Urlaub 2026/film.avi.%1").arg(i, 5, 10, QLatin1Char('0'));
    }
    return names;
}

// Builds the URLs and a new window before the clock starts, then times only the two drag events
// and the repaint they cause.
double Drop(int n) {
    QList<QUrl> urls;
    for (const QString& name : Names(n)) {
        urls << QUrl::fromLocalFile(name);
    }
    QMimeData data;
    data.setUrls(urls);
    TVerkettierenForm form([](const std::function<void()>& handler, QWidget*) { handler(); });
    form.show();
    // Handles the events of the first show here, so that their cost stays out of the measured
    // time.
    QApplication::processEvents();
    const QPoint at(400, 100);
    const double seconds = Seconds([&] {
        // Qt hands a drop to the widget that accepted the drag enter before it, so the enter has
        // to come first. Both events only point to data, which must outlive them.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        QApplication::processEvents();  // the list lays out and paints its new rows
    });
    // A run that lost names would look fast, so a wrong count ends the benchmark instead of
    // yielding a time.
    if (form.ListBox1->count() != n) {
        std::fprintf(stderr, "drop of %d names added %d\n", n, form.ListBox1->count());
        std::exit(1);
    }
    return seconds;
}

double Dialog(int n) {
    TVerkettierenForm form([](const std::function<void()>& handler, QWidget*) { handler(); });
    form.show();
    QApplication::processEvents();
    // The names are built and handed over outside the clock; the click is what adds them.
    form.OpenDialog1->PresetNextAnswer(Names(n));
    const double seconds = Seconds([&] {
        form.Button1->click();
        QApplication::processEvents();
    });
    if (form.ListBox1->count() != n) {
        std::fprintf(stderr, "dialog of %d names added %d\n", n, form.ListBox1->count());
        std::exit(1);
    }
    return seconds;
}

// Five runs, so the median is the third smallest time and one slow run cannot shift it far.
template <typename F>
double MedianOf(F&& f, int n) {
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r) {
        runs.push_back(f(n));
    }
    return Median(runs);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("| action | 1,000 names (s) | 10,000 names (s) | ratio (linear: 10) |\n|---|---|---|---|\n");
    const double d1 = MedianOf(Drop, 1000), d10 = MedianOf(Drop, 10000);
    // With 0.002 s and 0.020 s the ratio prints as 10.0; quadratic work would come near 100.
    std::printf("| drop | %.4f | %.4f | %.1f |\n", d1, d10, d10 / d1);
    const double o1 = MedianOf(Dialog, 1000), o10 = MedianOf(Dialog, 10000);
    std::printf("| open dialog | %.4f | %.4f | %.1f |\n", o1, o10, o10 / o1);
    return 0;
}
