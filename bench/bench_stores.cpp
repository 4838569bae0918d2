// What the main thread pays, at three store sizes, for the changes a poll brings:
// - a poll that ends 50 runs (TaskEnding::apply, and the taking of the list its batch
//   writes; the text and the write are the queue's) over backlogs of 500, 2,000 and 8,000 tasks;
// - the all-products grid's cards (200 products) on a poll that changed nothing, and after
//   one task changed, over the same backlogs;
// - the icon scans of a start for 50, 200 and 800 products, until products.json holds them;
// - 500 automation runs arriving one by one over runs files of 2,000, 20,000 and 80,000 runs
//   of 200 automations (the last at the cap of 400 each, so every new run prunes one), and
//   over files of those sizes whose every automation is at the cap;
// - the grid's cards after 200 tasks of as many products changed in one change, over the
//   same backlogs: the longest refresh of the turns that make them;
// - the grid's cards over 2,000 tasks with chats of 4,000, 16,000 and 64,000 entries, a few
//   of them questions of tasks.
// After the runs a line per family gives the cost at the largest size over the smallest:
// near 1 when the cost follows what changed, not what is stored.
#include "BenchModelFolder.h"
#include "dispatch/ending/TaskEnding.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"
#include "products/grid/ProductGrid.h"
#include "products/grid/ProductGridCards.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace orvane;

namespace {

constexpr int kProducts = 200;
constexpr int kEnded = 50;

// A model over a backlog of `tasks` tasks spread over kProducts products; the first kEnded
// are at work in folders of their own, each with an engine instance whose run passed.
struct Backlog {
    bench::BenchModelFolder folder;
    std::unique_ptr<AppModel> model;
    SupervisorSnapshot snapshot;
    std::vector<QUuid> atWork;

    explicit Backlog(int tasks)
    {
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        std::vector<Project> projects;
        std::vector<Product> products;
        {
            const auto setup = folder.open();
            for (int n = 0; n < kProducts; ++n) {
                const QString projectFolder = folder.path(QStringLiteral("projects/app%1").arg(n));
                QDir().mkpath(projectFolder);
                projects.push_back(setup->projects().addProject(projectFolder));
                ProductResource r;
                r.id = QUuid::createUuid();
                r.projectID = projects.back().id;
                r.access = ResourceAccess::Workspace;
                products.push_back(setup->products().createProduct(QStringLiteral("P%1").arg(n), {r}, QString()));
            }
        }
        QJsonArray list;
        for (int n = 0; n < tasks; ++n) {
            BacklogTask t;
            t.id = QUuid::createUuid();
            t.title = QStringLiteral("task %1: keep the window size").arg(n);
            t.detail = QStringLiteral("The settings window opens at its default size every time.");
            t.state = static_cast<TaskState>(n % 13);
            t.priority = static_cast<Priority>(n % 4);
            t.createdAt = t0.addSecs(-n);
            t.updatedAt = t0.addSecs(-(n * 7) % 5000);
            const int owner = n % kProducts;
            if (n < kEnded) {
                t.state = TaskState::Executing;
                t.dispatchedAt = t0.addSecs(-600);
                t.projectPath = folder.path(QStringLiteral("work/run%1").arg(n));
                atWork.push_back(t.id);
                SupervisorInstance i;
                i.projectPath = *t.projectPath;
                i.slug = InstanceNames::instanceName(i.projectPath);
                i.doneResult = QStringLiteral("passed");
                i.finishedAt = t0.addSecs(-60);
                i.runID = QStringLiteral("run-%1").arg(n);
                snapshot.instances.push_back(i);
            } else if (n % 3 == 0) {
                t.productID = products[std::size_t(owner)].id;
            } else if (n % 3 == 1) {
                t.projectID = projects[std::size_t(owner)].id;
            } else {
                t.projectPath = projects[std::size_t(owner)].path;
            }
            list.append(t.toJson());
        }
        QFile file(folder.state + QStringLiteral("/backlog.json"));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
        file.close();
        model = folder.open();
    }
};

Backlog& backlogOf(int tasks)
{
    static std::map<int, std::unique_ptr<Backlog>> made;
    auto& slot = made[tasks];
    if (!slot)
        slot = std::make_unique<Backlog>(tasks);
    return *slot;
}

void BM_PollEndingRuns(benchmark::State& state)
{
    Backlog& b = backlogOf(int(state.range(0)));
    TaskEnding ending(*b.model, {});
    // The key the store writes its file under, as the model's parts name it.
    const QString backlogFile = QDir(b.folder.state).filePath(QStringLiteral("backlog.json"));
    b.model->setSnapshot(SupervisorSnapshot::empty(QDateTime::currentDateTimeUtc()));
    for (auto _ : state) {
        state.PauseTiming();
        for (const QUuid& id : b.atWork)
            b.model->backlog().setState(id, TaskState::Executing);
        b.model->setSnapshot(b.snapshot);
        CoalescedWrites::shared().flushAll();
        state.ResumeTiming();
        ending.apply();
        // The batch's write takes the whole list on the main thread when it is due.
        CoalescedWrites::shared().settle(backlogFile);
    }
    CoalescedWrites::shared().flushAll();
    state.counters["tasks"] = double(state.range(0));
    state.counters["ended"] = kEnded;
}
BENCHMARK(BM_PollEndingRuns)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(5);

ProductGridCards::Sources gridSourcesOf(const AppModel& m)
{
    return {m.backlog(), m.products(), m.projects(), m.conversations(), m.automations(), m.workItems(), m.snapshot()};
}

void BM_GridCardsOnAPoll(benchmark::State& state)
{
    Backlog& b = backlogOf(int(state.range(0)));
    const auto readings = ModelGridReadings::withProductStatus(*b.model);
    ProductGridCards cards(*b.model, gridSourcesOf(*b.model), *readings);
    cards.refresh();
    qsizetype made = 0;
    for (auto _ : state) {
        // A poll brings a snapshot of the same instances.
        b.model->setSnapshot(SupervisorSnapshot(b.model->snapshot()));
        benchmark::DoNotOptimize(cards.refresh());
        made += cards.madeLastTime();
    }
    state.counters["tasks"] = double(state.range(0));
    state.counters["made/refresh"] = double(made) / double(state.iterations());
}
BENCHMARK(BM_GridCardsOnAPoll)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_GridCardsAfterATaskChanged(benchmark::State& state)
{
    Backlog& b = backlogOf(int(state.range(0)));
    const auto readings = ModelGridReadings::withProductStatus(*b.model);
    ProductGridCards cards(*b.model, gridSourcesOf(*b.model), *readings);
    cards.refresh();
    const QUuid id = b.model->backlog().tasks().back().id;
    bool review = false;
    qsizetype made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        review = !review;
        b.model->backlog().setState(id, review ? TaskState::Review : TaskState::Ready);
        // The write of the backlog is the store's, not the grid's.
        CoalescedWrites::shared().flushAll();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cards.refresh());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        made += cards.madeLastTime();
    }
    state.counters["tasks"] = double(state.range(0));
    state.counters["made/refresh"] = double(made) / double(state.iterations());
}
BENCHMARK(BM_GridCardsAfterATaskChanged)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseManualTime();

// 200 tasks of as many products change in one change of the backlog, as when the runs of a
// poll end: timed, the longest single refresh of the grid's cards until every card is made
// (the cards spread over turns are made turn by turn); counted, the refreshes it took.
void BM_GridCardsAfterManyTasksEnded(benchmark::State& state)
{
    constexpr int kChanged = 200;
    Backlog& b = backlogOf(int(state.range(0)));
    const auto readings = ModelGridReadings::withProductStatus(*b.model);
    ProductGridCards cards(*b.model, gridSourcesOf(*b.model), *readings);
    cards.refresh();
    bool review = false;
    int refreshes = 0;
    for (auto _ : state) {
        review = !review;
        std::vector<BacklogTask> changed;
        const std::vector<BacklogTask>& tasks = b.model->backlog().tasks();
        for (int n = kEnded; n < kEnded + kChanged && n < int(tasks.size()); ++n) {
            BacklogTask t = tasks[std::size_t(n)];
            t.state = review ? TaskState::Review : TaskState::Ready;
            changed.push_back(std::move(t));
        }
        b.model->backlog().update(changed);
        CoalescedWrites::shared().flushAll();
        double worst = 0;
        do {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(cards.refresh());
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++refreshes;
        } while (cards.pending());
        state.SetIterationTime(worst);
    }
    state.counters["tasks"] = double(state.range(0));
    state.counters["refreshes"] = double(refreshes) / double(state.iterations());
}
BENCHMARK(BM_GridCardsAfterManyTasksEnded)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every product's icon scanned once, as at a first start, and then written.
void BM_IconScansOfAStart(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/products.json");
    QJsonArray list;
    std::vector<QUuid> ids;
    for (int n = 0; n < count; ++n) {
        Product p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("Product %1").arg(n);
        ids.push_back(p.id);
        list.append(p.toJson());
    }
    const QByteArray unscanned = QJsonDocument(list).toJson();
    CoalescedWrites writer(std::make_unique<ManualScheduler>());
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(unscanned);
        }
        ProductsStore::Options options;
        options.writer = &writer;
        auto store = std::make_unique<ProductsStore>(path, root.path() + QStringLiteral("/adopted.json"),
                                                     root.path() + QStringLiteral("/cleaned.json"), QString(), options);
        state.ResumeTiming();
        for (int n = 0; n < count; ++n)
            store->recordIconScan(QStringLiteral("/icons/%1.png").arg(n), ids[std::size_t(n)]);
        writer.flushAll();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    // (the last reset is timed: one store's destruction, the same at every size)
    state.counters["products"] = count;
    state.counters["writes/start"] = double(writer.writtenCount(path)) / double(state.iterations());
}
BENCHMARK(BM_IconScansOfAStart)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// 500 runs, each its own call as the tick makes them, over a runs file of `stored` runs of
// `automationCount` automations. Timed: what the main thread pays, the adds and the taking of
// what the burst's write needs; the write itself, on the writer's queue in the application,
// is not.
void runsArriving(benchmark::State& state, int stored, int automationCount)
{
    constexpr int kArriving = 500;
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/automation-runs.json");
    std::vector<QUuid> automations;
    for (int n = 0; n < automationCount; ++n)
        automations.push_back(QUuid::createUuid());
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addDays(-400);
    const auto makeRun = [&](int n) {
        AutomationRun r;
        r.id = QUuid::createUuid();
        r.automationID = automations[std::size_t(n % automationCount)];
        r.occurrence = QStringLiteral("slot:%1").arg(n);
        r.createdAt = t0.addSecs(60LL * n);
        r.startedAt = r.createdAt;
        r.finishedAt = r.createdAt.addSecs(30);
        r.state = AutomationRun::State::Finished;
        r.result = AutomationRun::Result::Done;
        r.summary = QStringLiteral("Checked the build; nothing to change.");
        r.seen = true;
        return r;
    };
    QJsonArray list;
    for (int n = 0; n < stored; ++n)
        list.append(makeRun(n).toJson());
    const QByteArray file = QJsonDocument(list).toJson();
    CoalescedWrites writer(std::make_unique<ManualScheduler>());
    int writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(file);
        }
        AutomationStore::Options options;
        options.writer = &writer;
        auto store = std::make_unique<AutomationStore>(root.path(), options);
        std::vector<AutomationRun> arriving;
        for (int n = 0; n < kArriving; ++n)
            arriving.push_back(makeRun(stored + n));
        const int before = writer.writtenCount(path);
        state.ResumeTiming();
        for (const AutomationRun& run : arriving)
            store->addRunOnce(run);
        writer.settle(path);
        state.PauseTiming();
        writer.flushAll();
        writes += writer.writtenCount(path) - before;
        store.reset();
        state.ResumeTiming();
    }
    state.counters["stored"] = stored;
    state.counters["writes/burst"] = double(writes) / double(state.iterations());
}

// Over 200 automations: the last size at the cap of 400 each, so every new run prunes one.
void BM_RunsArrivingOneByOne(benchmark::State& state)
{
    runsArriving(state, int(state.range(0)), 200);
}
BENCHMARK(BM_RunsArrivingOneByOne)->Arg(2000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every automation at the cap at each size (5, 50 and 200 automations of 400 runs), so every
// new run prunes one: what a prune costs beside how many runs the store holds.
void BM_RunsArrivingAtTheCap(benchmark::State& state)
{
    const int stored = int(state.range(0));
    runsArriving(state, stored, stored / int(AutomationStore::kRunsPerAutomation));
}
BENCHMARK(BM_RunsArrivingAtTheCap)->Arg(2000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A backlog of 2,000 tasks whose products' chats hold `entries` entries; every 500th entry is
// a question of a task.
Backlog& chattyBacklogOf(int entries)
{
    static std::map<int, std::unique_ptr<Backlog>> made;
    auto& slot = made[entries];
    if (slot)
        return *slot;
    slot = std::make_unique<Backlog>(2000);
    const std::vector<Product>& products = slot->model->products().products();
    const std::vector<BacklogTask>& tasks = slot->model->backlog().tasks();
    std::vector<ConversationEntry> list;
    list.reserve(std::size_t(entries));
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    for (int n = 0; n < entries; ++n) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = products[std::size_t(n) % products.size()].id;
        e.at = t0.addSecs(-entries + n);
        e.kind = n % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
        e.text = QStringLiteral("entry %1: the window keeps its size now.").arg(n);
        if (n % 500 == 0) {
            e.kind = ConversationEntry::Kind::Question;
            e.taskID = tasks[std::size_t(n / 500) % tasks.size()].id;
        }
        list.push_back(std::move(e));
    }
    slot->model->conversations().appendAll(std::move(list));
    CoalescedWrites::shared().flushAll();
    return *slot;
}

void BM_GridCardsOverChats(benchmark::State& state)
{
    Backlog& b = chattyBacklogOf(int(state.range(0)));
    const auto readings = ModelGridReadings::withProductStatus(*b.model);
    benchmark::DoNotOptimize(ProductGrid::cards(*readings));
    for (auto _ : state)
        benchmark::DoNotOptimize(ProductGrid::cards(*readings));
    state.counters["entries"] = double(state.range(0));
}
BENCHMARK(BM_GridCardsOverChats)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// Prints, per family, the time at the largest size over the time at the smallest.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::string family = name.substr(0, name.find('/'));
            const double ms = run.GetAdjustedRealTime();
            const double size = name.size() > family.size() ? std::atof(name.c_str() + family.size() + 1) : 1.0;
            auto& [first, last] = m_times[family];
            if (first.first == 0)
                first = {ms, size};
            last = {ms, size};
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [family, times] : m_times)
            std::printf("%s: largest / smallest size = %.2f (the store is %.0fx larger)\n", family.c_str(),
                        times.second.first / times.first.first, times.second.second / times.first.second);
    }

private:
    // Per family: (time, size) at the smallest and at the largest size.
    std::map<std::string, std::pair<std::pair<double, double>, std::pair<double, double>>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
