// Following a file that grows fast. Not a test; run by hand (offscreen):
//   QT_QPA_PLATFORM=offscreen follow_bench [seconds, default 30] [MB per second, default 20]
// A writer thread appends engine-like rows (TIME and four values) in place at the given rate, in batches
// every 25 ms, the last line of a batch often cut. A view window shows the file and a plot window two of
// its columns against TIME, both following it. The bench prints how long after a batch was written the
// view and the plot showed it (median and largest), the CPU time of the windows' side (the process less
// the writer) against the time of reading the final file once with the output reader, and the CPU time
// of three idle seconds after the writer stopped.
#include "appstate.h"
#include "outputfile.h"
#include "plotfollow.h"
#include "plotform.h"
#include "textview.h"
#include "viewform.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

using namespace bramoli;
using Clock = std::chrono::steady_clock;

namespace {

double Cpu(clockid_t id) {
    timespec t{};
    ::clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct TBatch {
    Clock::time_point Written;
    std::int64_t Rows = 0; ///< whole rows in the file after the batch
    double ViewLag = -1;
    double PlotLag = -1;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TAppState state;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    const double rate = (argc > 2 ? std::atof(argv[2]) : 20) * 1e6;
    QTemporaryDir dir;
    const QString path = dir.filePath("RUN.PLT");
    std::ofstream(path.toStdString(), std::ios::binary) << "TIME A B C D\r\n";

    TViewForm view;
    view.resize(700, 500);
    view.show();
    view.Open(path);
    view.Viewer->SetFollowing(true);
    TPlotForm plot;
    plot.resize(600, 400);
    plot.show();
    TPlotDocument doc;
    for (int y : {1, 3}) {
        TPlotLine line;
        line.SourceFile = path.toStdString();
        line.XColumn = 0;
        line.YColumn = y;
        line.FromRow = 1;
        doc.Record.Lines.push_back(line);
    }
    doc.Record.XMax = seconds;
    doc.Record.YMin = -1;
    doc.Record.YMax = 1;
    plot.SetDocument(std::move(doc));

    std::mutex mutex;
    std::vector<TBatch> batches;
    std::atomic<bool> done{false};
    double writerCpu = 0;
    std::thread writer([&] {
        std::ofstream out(path.toStdString(), std::ios::binary | std::ios::app);
        const auto start = Clock::now();
        std::string pending; // a cut line waits for the next batch
        std::int64_t rows = 0;
        char line[160];
        for (int k = 1; std::chrono::duration<double>(Clock::now() - start).count() < seconds; ++k) {
            const std::size_t target = static_cast<std::size_t>(rate * 0.025);
            std::string batch = std::move(pending);
            pending.clear();
            std::int64_t whole = rows;
            while (batch.size() < target) {
                const double t = static_cast<double>(whole) * 1e-3;
                const int n = std::snprintf(line, sizeof line, "%.7E %16.7E %16.7E %16.7E %16.7E\r\n", t,
                                            std::sin(t), std::cos(t), std::sin(2 * t), std::cos(3 * t));
                batch.append(line, static_cast<std::size_t>(n));
                ++whole;
            }
            // Cut the last line in the middle every other batch.
            if (k % 2 == 0) {
                const std::size_t lastStart = batch.rfind('\n', batch.size() - 2) + 1;
                const std::size_t cut = lastStart + (batch.size() - lastStart) / 2;
                pending = batch.substr(cut);
                batch.resize(cut);
                --whole;
            }
            out.write(batch.data(), static_cast<std::streamsize>(batch.size()));
            out.flush();
            rows = whole;
            {
                std::lock_guard lock(mutex);
                batches.push_back({Clock::now(), rows});
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(25 * k));
        }
        out << pending;
        writerCpu = Cpu(CLOCK_THREAD_CPUTIME_ID);
        done = true;
    });

    const double cpuStart = Cpu(CLOCK_PROCESS_CPUTIME_ID);
    QTimer sampler;
    std::size_t nextView = 0, nextPlot = 0;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const qint64 viewRows = view.Viewer->LineCount() - 1; // less the names line
        const auto plotRows = static_cast<std::int64_t>(plot.Document().Record.Lines[0].PointCount());
        std::lock_guard lock(mutex);
        for (; nextView < batches.size() && batches[nextView].Rows <= viewRows; ++nextView)
            batches[nextView].ViewLag =
                std::chrono::duration<double>(now - batches[nextView].Written).count();
        for (; nextPlot < batches.size() && batches[nextPlot].Rows <= plotRows; ++nextPlot)
            batches[nextPlot].PlotLag =
                std::chrono::duration<double>(now - batches[nextPlot].Written).count();
    });
    sampler.start(5);
    (void)QTest::qWaitFor([&] { return done.load(); }, static_cast<int>(seconds * 1000) + 60000);
    QTest::qWait(1000);
    sampler.stop();
    const double following = Cpu(CLOCK_PROCESS_CPUTIME_ID) - cpuStart - writerCpu;
    writer.join();

    const double idleStart = Cpu(CLOCK_PROCESS_CPUTIME_ID);
    QTest::qWait(3000);
    const double idle = Cpu(CLOCK_PROCESS_CPUTIME_ID) - idleStart;

    const double readStart = Cpu(CLOCK_PROCESS_CPUTIME_ID);
    TColumnTable table;
    std::string error;
    TOutputReadOptions one;
    one.Threads = 1;
    ReadOutputFile(path.toStdString(), table, error, one);
    const double reading = Cpu(CLOCK_PROCESS_CPUTIME_ID) - readStart;

    std::vector<double> viewLags, plotLags;
    int missed = 0;
    for (const TBatch& b : batches) {
        if (b.ViewLag < 0 || b.PlotLag < 0)
            ++missed;
        if (b.ViewLag >= 0)
            viewLags.push_back(b.ViewLag);
        if (b.PlotLag >= 0)
            plotLags.push_back(b.PlotLag);
    }
    const double mb = static_cast<double>(QFileInfo(path).size()) / 1e6;
    std::printf("file: %.0f MB in %.0f s (%zu batches, %lld rows, %d batches never seen)\n", mb, seconds,
                batches.size(), static_cast<long long>(table.RowCount), missed);
    std::printf("view lag:  median %.0f ms, largest %.0f ms (goal <= 250)\n", 1e3 * Median(viewLags),
                viewLags.empty() ? 0 : 1e3 * *std::max_element(viewLags.begin(), viewLags.end()));
    std::printf("plot lag:  median %.0f ms, largest %.0f ms (goal <= 250)\n", 1e3 * Median(plotLags),
                plotLags.empty() ? 0 : 1e3 * *std::max_element(plotLags.begin(), plotLags.end()));
    std::printf("CPU while following: %.2f s = %.0f%% of a core; reading the file once: %.2f s; beyond the "
                "reading: %.0f%% of a core (goal < 10%%)\n",
                following, 100 * following / seconds, reading, 100 * (following - reading) / seconds);
    std::printf("CPU of 3 idle seconds: %.3f s\n", idle);
    return 0;
}
