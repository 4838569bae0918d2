// The thumbnail cache over 240 image files of 1600 × 1200 asked for at once, as a long
// conversation of pictures does. Timed: the longest the GUI thread is kept busy at once, from
// the requests until every picture is in the cache (decoding runs off it): the asking, or one
// turn of its event loop, in the GUI thread's own processor time. Counted: the asking alone,
// the longest turn by the clock, the turns, and the whole wall time.
#include "kit/ThumbnailCache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <chrono>

#include <time.h>

namespace {

using orvane::kit::ThumbnailCache;

// The GUI thread's own processor time: a busy machine that takes the processor away from it
// is no work of the cache's.
double guiThreadSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_ThumbnailsOf240Images(benchmark::State& state)
{
    QTemporaryDir folder;
    QImage image(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); x += 8)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QList<QString> files;
    for (int i = 0; i < 240; ++i) {
        const QString path = folder.filePath(QStringLiteral("picture-%1.jpg").arg(i));
        image.save(path, "JPEG", 85);
        files.append(path);
    }
    int round = 0;
    int turns = 0;
    double wall = 0;
    double worstAsking = 0;
    double worstWallTurn = 0;
    for (auto _ : state) {
        ++round;
        int answered = 0;
        const auto begin = std::chrono::steady_clock::now();
        const double askingCpu = guiThreadSeconds();
        // A fresh key per round, so every round makes all 240 again.
        for (const QString& path : files) {
            QUrl url = QUrl::fromLocalFile(path);
            url.setQuery(QStringLiteral("r=%1").arg(round));
            ThumbnailCache::shared().preview(url, {208, 156}, [&answered](std::optional<QPixmap>) { ++answered; });
        }
        // Asking for all 240 is one turn of its own.
        const double asking = guiThreadSeconds() - askingCpu;
        worstAsking = std::max(worstAsking, asking);
        // Each turn handles what is there and returns without waiting, so its length is
        // time the GUI thread was busy, never idle time.
        double worstTurn = 0;
        while (answered < int(files.size())) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = guiThreadSeconds();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            worstTurn = std::max(worstTurn, guiThreadSeconds() - cpuStart);
            worstWallTurn = std::max(worstWallTurn,
                                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++turns;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(std::max(asking, worstTurn));
    }
    state.counters["asking_ms"] = 1000 * worstAsking;
    // With preemption on a loaded machine: what a user could feel, not what the cache costs.
    state.counters["wall_turn_ms"] = 1000 * worstWallTurn;
    state.counters["turns"] = double(turns) / double(state.iterations());
    state.counters["wall_ms"] = 1000 * wall / double(state.iterations());
    state.counters["cached"] = double(ThumbnailCache::shared().size());
}
BENCHMARK(BM_ThumbnailsOf240Images)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
