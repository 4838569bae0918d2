// The thumbnail cache over 240 image files of 1600 × 1200 asked for at once, as a long
// conversation of pictures does. Timed: the longest single turn of the GUI thread's event
// loop from the requests until every picture is in the cache (decoding runs off it).
// Counted: the turns, and the whole wall time.
#include "kit/ThumbnailCache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using orvane::kit::ThumbnailCache;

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
    for (auto _ : state) {
        ++round;
        int answered = 0;
        double worst = 0;
        const auto begin = std::chrono::steady_clock::now();
        {
            const auto start = std::chrono::steady_clock::now();
            // A fresh key per round, so every round makes all 240 again.
            for (const QString& path : files) {
                QUrl url = QUrl::fromLocalFile(path);
                url.setQuery(QStringLiteral("r=%1").arg(round));
                ThumbnailCache::shared().preview(url, {208, 156}, [&answered](std::optional<QPixmap>) { ++answered; });
            }
            worst = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        while (answered < int(files.size())) {
            const auto start = std::chrono::steady_clock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++turns;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(worst);
    }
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
