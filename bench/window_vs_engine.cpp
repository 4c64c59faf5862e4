// The window's share of a join: 1,000 sources of 64 KiB joined through the join button (row marks, captions,
// repaints) against the same join by the engine alone, pair by pair in one run: in each round both, in turns
// first, and the share taken within the round. Prints the median share with its minimum and maximum.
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
#include "verkettieren_form.h"

using kettwerk::bench::Median;
using kettwerk::bench::Seconds;
using kettwerk::bench::Silent;

namespace {

constexpr int kRounds = 21;

}  // namespace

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
    std::vector<double> engine, window, share;
    for (int round = 0; round < kRounds; ++round) {
        const auto byEngine = [&] { engine.push_back(Seconds([&] { kettwerk::JoinJob(target, sources, silent); })); };
        const auto byWindow = [&] {
            window.push_back(Seconds([&] { form.Starten1Click(&form); }));
            QApplication::processEvents();  // outside the clock: what the window still paints afterwards
        };
        if (round % 2 == 0) {
            byEngine();
            byWindow();
        } else {
            byWindow();
            byEngine();
        }
        share.push_back(100.0 * (window.back() - engine.back()) / engine.back());
    }
    std::printf("| engine alone (s) | through the window (s) | window's share | min | max |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| %.4f | %.4f | %.0f %% | %.0f %% | %.0f %% |\n", Median(engine), Median(window), Median(share),
                *std::min_element(share.begin(), share.end()), *std::max_element(share.begin(), share.end()));
    std::filesystem::remove_all(dir);
    return 0;
}
