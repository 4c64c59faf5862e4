// The window's share of a join: 1,000 sources of 64 KiB joined through the join button (row marks, captions,
// repaints) against the same join by the engine alone, interleaved in one run. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen window_vs_engine [DIR]
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench_util.h"
#include "join_job.h"
#include "kettwerk.h"

using kettwerk::bench::Median;
using kettwerk::bench::Seconds;
using kettwerk::bench::Silent;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::filesystem::path dir = std::filesystem::path(argc > 1 ? argv[1] : "/tmp") / "kettwerk-bench-window";
    std::filesystem::create_directories(dir);
    const std::string block(64 * 1024, 'x');
    kettwerk::SourceList sources;
    for (int i = 0; i < 1000; ++i) {
        const auto path = dir / ("teil." + std::to_string(i));
        std::ofstream(path, std::ios::binary) << block;
        sources.push_back(path.u16string());
    }
    const std::u16string target = (dir / "ziel").u16string();

    TVerkettierenForm form([](const std::function<void()>& handler, QWidget*) { handler(); });
    for (const auto& s : sources) {
        form.ListBox1->addItem(QString::fromStdU16String(s));
    }
    form.LabeledEdit1->setText(QString::fromStdU16String(target));
    form.show();
    QApplication::processEvents();

    Silent silent;
    std::vector<double> engine, window;
    for (int run = 0; run < 7; ++run) {
        engine.push_back(Seconds([&] { kettwerk::JoinJob(target, sources, silent); }));
        window.push_back(Seconds([&] { form.Starten1Click(&form); }));
        QApplication::processEvents();
    }
    const double e = Median(engine), w = Median(window);
    std::printf("| engine alone (s) | through the window (s) | window's share of the engine's time |\n");
    std::printf("|---|---|---|\n");
    std::printf("| %.4f | %.4f | %.0f %% |\n", e, w, 100.0 * (w - e) / e);
    std::filesystem::remove_all(dir);
    return 0;
}
