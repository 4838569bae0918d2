// One automation tick of the watches: 200 watch automations with 400 seen ids each, one of
// them a folder of 5,000 files; and the looks a tick folds in.
#include "automations/sources/WatchSources.h"
#include "automations/sources/local/FolderCheck.h"
#include "automations/watches/WatchRules.h"
#include "automations/watches/WatchTick.h"
#include "persistence/AutomationStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <chrono>
#include <memory>

using namespace orvane;

namespace {

constexpr int kWatches = 200;
constexpr int kSeen = 400;
constexpr int kFiles = 5000;

const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1'740'823'200, QTimeZone::utc());

class NoStarts final : public WatchRunStarts {
public:
    BeginOutcome beginRun(const Automation&, const QString&, const AutomationRun::Reason&,
                          const std::vector<WatchItem>&, const QDateTime&, bool) override
    {
        return {};
    }
};

Automation watchAutomation(const AutomationTrigger& trigger, const QString& prefix)
{
    Automation a;
    a.id = QUuid::createUuid();
    a.productID = QUuid::createUuid();
    a.projectID = QUuid::createUuid();
    a.name = prefix;
    a.trigger = trigger;
    a.enabled = true;
    a.createdAt = kAt;
    a.updatedAt = kAt;
    WatchState state;
    state.baselined = true;
    state.lastCheckedAt = kAt;
    state.lastSucceededAt = kAt;
    for (int i = 0; i < kSeen; ++i)
        state.seen.append(QStringLiteral("%1:%2").arg(prefix).arg(i));
    a.watch = state;
    return a;
}

struct WatchBench {
    QTemporaryDir root;
    QString folder;
    std::unique_ptr<AutomationStore> store;
    NoStarts starts;
    std::unique_ptr<WatchSources> sources;
    std::unique_ptr<WatchTick> tick;

    WatchBench()
    {
        folder = root.path() + QStringLiteral("/watched");
        QDir().mkpath(folder);
        for (int i = 0; i < kFiles; ++i) {
            QFile file(folder + QStringLiteral("/file-%1.txt").arg(i));
            (void)file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        QDir().mkpath(root.path() + QStringLiteral("/state"));
        store = std::make_unique<AutomationStore>(root.path() + QStringLiteral("/state"));
        AutomationEvent event;
        event.kind = AutomationEvent::Folder{folder};
        store->add(watchAutomation(event, QStringLiteral("folder")));
        for (int i = 1; i < kWatches; ++i) {
            AutomationWatch watch;
            watch.source = AutomationWatch::Feed{QStringLiteral("https://example.com/%1").arg(i)};
            store->add(watchAutomation(watch, QStringLiteral("feed%1").arg(i)));
        }
        sources = std::make_unique<WatchSources>(WatchSources::Options{});
        tick = std::make_unique<WatchTick>(*store, *sources, starts, nullptr, [] { return kAt; });
    }
};

// The tick on which no look is due: what every 4 s costs on the main thread.
void BM_WatchTickOverTwoHundredWatches(benchmark::State& state)
{
    WatchBench bench;
    for (auto _ : state)
        bench.tick->tick(kAt.addSecs(60));
    state.counters["watches"] = kWatches;
}
BENCHMARK(BM_WatchTickOverTwoHundredWatches)->Unit(benchmark::kMillisecond);

// The folder's look, off the main thread: listing 5,000 files.
void BM_FolderLookOfFiveThousandFiles(benchmark::State& state)
{
    WatchBench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(watches::checkFolder(bench.folder));
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_FolderLookOfFiveThousandFiles)->Unit(benchmark::kMillisecond);

// Folding the answers into the watch states, on the main thread: the folder's 5,000 files
// (all seen but one) and 199 feeds listing 400 entries (all seen but one).
void BM_FoldingTheLooksOfOneTick(benchmark::State& state)
{
    WatchBench bench;
    const WatchCheck listing = watches::checkFolder(bench.folder);
    std::vector<Automation> automations = bench.store->automations();
    Automation& folder = automations.front();
    folder.watch->seen.clear();
    for (const WatchItem& item : listing.items)
        folder.watch->seen.append(item.id);
    // Each feed lists its own 400 entries, the newest of them not seen yet.
    std::vector<WatchCheck> feeds(automations.size());
    for (size_t a = 1; a < automations.size(); ++a) {
        for (int i = 1; i <= kSeen; ++i) {
            WatchItem entry;
            entry.id = QStringLiteral("feed%1:%2").arg(a).arg(i);
            entry.title = QStringLiteral("entry");
            feeds[a].items.push_back(entry);
        }
    }
    for (auto _ : state) {
        std::vector<Automation> copies = automations;
        // Only the folding counts, not making and dropping the copies.
        const auto start = std::chrono::steady_clock::now();
        watches::applyWatchCheck(copies.front(), copies.front().trigger, kAt, listing);
        for (size_t i = 1; i < copies.size(); ++i)
            watches::applyWatchCheck(copies[i], copies[i].trigger, kAt, feeds[i]);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(copies);
    }
}
BENCHMARK(BM_FoldingTheLooksOfOneTick)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
