// 200 task cards of open chats over the real model and card wiring, with a backlog of 500,
// 1,000 and 2,000 tasks (a tenth at work, two to a folder, a live worker in each such
// folder): one task changes in one batch of the backlog, as a poll that ends it does. Timed:
// the change told to every card. Two cases: a task none of the cards shows, and one a card
// shows. Then a poll that brings a new snapshot, told to every card; and 200 work item cards
// (two streams each) hearing a change of a work item none of them shows, and of one shown.
#include "BenchModelFolder.h"
#include "app/ShellState.h"
#include "app/wiring/TaskCardWiring.h"
#include "app/wiring/WorkWiring.h"
#include "chat/ChatArea.h"
#include "core/ModelRun.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/WorkItemStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWidget>

#include <memory>

using namespace orvane;

namespace {

constexpr int kShownCards = 200;

struct CardsOverBacklog {
    bench::BenchModelFolder folder;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ModelRun> run;
    std::unique_ptr<app::WorkWiring> work;
    std::unique_ptr<app::TaskCardWiring> cards;
    QWidget chat;
    std::vector<BacklogTask> shown;
    std::vector<QWidget*> made;
    BacklogTask unshown;

    SupervisorSnapshot snapshot;
    std::vector<WorkItem> items;
    WorkItem unshownItem;

    enum class Cards { Tasks, Items };
    explicit CardsOverBacklog(int count, Cards kind = Cards::Tasks)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        snapshot = SupervisorSnapshot::empty(now);
        {
            // Written as the store writes it, in one go: an add per task writes the file each time.
            QJsonArray list;
            for (int n = 0; n < count; ++n) {
                BacklogTask task;
                task.id = QUuid::createUuid();
                task.title = QStringLiteral("Task %1: make the sign-in page remember the last account").arg(n);
                task.createdAt = now.addSecs(-86400);
                task.updatedAt = task.createdAt;
                const bool atWork = n % 10 == 0;
                // The engine runs one worker per folder: a folder has a task at work and one
                // queued behind it.
                task.projectPath = atWork ? folder.path(QStringLiteral("projects/busy%1").arg(n / 20))
                                          : folder.path(QStringLiteral("projects/site%1").arg(n % 20));
                if (atWork && n % 20 == 0) {
                    SupervisorInstance worker;
                    worker.slug = InstanceNames::instanceName(*task.projectPath);
                    worker.projectPath = *task.projectPath;
                    worker.watchdogAlive = true;
                    worker.startedAt = now.addSecs(-300);
                    snapshot.instances.push_back(worker);
                }
                task.state = atWork ? TaskState::Executing : (n % 3 == 0 ? TaskState::Review : TaskState::Ready);
                if (atWork || task.state == TaskState::Review)
                    task.dispatchedAt = now.addSecs(-600 - n);
                list.append(task.toJson());
            }
            QFile file(folder.state + QStringLiteral("/backlog.json"));
            if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(list).toJson()) < 0)
                qFatal("cannot write the backlog");
        }
        model = folder.open();
        auto area = ChatArea::createRun(*model);
        run = std::move(area.run);
        app::WorkWiring::Options options;
        options.foremanFolder = folder.state;
        options.foremanPath = QStringLiteral("/usr/bin:/bin");
        options.openInBrowser = [](const QUrl&) {};
        work = std::make_unique<app::WorkWiring>(*model, *run, area.chats, std::move(options));
        cards = std::make_unique<app::TaskCardWiring>(*model, *work, nullptr, area.chats);
        const std::vector<BacklogTask>& tasks = model->backlog().tasks();
        for (std::size_t i = 0; i < tasks.size() && int(shown.size()) < kShownCards; i += tasks.size() / kShownCards)
            shown.push_back(tasks[i]);
        unshown = tasks[1];
        model->setSnapshot(snapshot);
        if (kind == Cards::Tasks) {
            for (const BacklogTask& task : shown)
                made.push_back(cards->makeTaskCard(task, &chat));
            return;
        }
        const QUuid product = QUuid::createUuid();
        const auto itemOf = [&](const BacklogTask& first, const BacklogTask& second) {
            WorkItem item;
            item.id = QUuid::createUuid();
            item.productID = product;
            item.title = first.title;
            item.createdAt = now;
            for (const BacklogTask* task : {&first, &second}) {
                WorkItem::Stream stream;
                stream.id = task->id;
                stream.title = task->title;
                item.streams.push_back(stream);
            }
            return model->workItems().add(item);
        };
        for (std::size_t i = 0; i < shown.size(); ++i)
            items.push_back(itemOf(shown[i], tasks[(i * (tasks.size() / kShownCards) + 1) % tasks.size()]));
        unshownItem = itemOf(tasks[2], tasks[3]);
        for (const WorkItem& item : items)
            made.push_back(cards->makeWorkItemCard(item, &chat));
    }
    ~CardsOverBacklog()
    {
        // The cards go before the wiring they read.
        qDeleteAll(made);
        cards.reset();
        work.reset();
        run.reset();
        CoalescedWrites::shared().flushAll();
    }
};

// One batch of the backlog that gives the task a new plan.
void changeOnce(CardsOverBacklog& bench, BacklogTask& task)
{
    static qint64 plans = 0;
    task.planSteps = {QStringLiteral("Look again, take %1").arg(++plans)};
    bench.model->backlog().update(std::vector<BacklogTask>{task});
}

void BM_TaskCardsHearAnUnshownTaskChange(benchmark::State& state)
{
    CardsOverBacklog bench(int(state.range(0)));
    BacklogTask task = bench.unshown;
    for (auto _ : state)
        changeOnce(bench, task);
    state.counters["cards"] = double(bench.made.size());
}
BENCHMARK(BM_TaskCardsHearAnUnshownTaskChange)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TaskCardsHearAShownTaskChange(benchmark::State& state)
{
    CardsOverBacklog bench(int(state.range(0)));
    BacklogTask task = bench.shown[bench.shown.size() / 2];
    for (auto _ : state)
        changeOnce(bench, task);
    state.counters["cards"] = double(bench.made.size());
}
BENCHMARK(BM_TaskCardsHearAShownTaskChange)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// A poll that read the engine again: a new snapshot, told to every card.
void BM_TaskCardsHearAPoll(benchmark::State& state)
{
    CardsOverBacklog bench(int(state.range(0)));
    for (auto _ : state)
        bench.model->setSnapshot(bench.snapshot);
    state.counters["cards"] = double(bench.made.size());
}
BENCHMARK(BM_TaskCardsHearAPoll)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void changeItemOnce(CardsOverBacklog& bench, const WorkItem& item)
{
    static int turn = 0;
    bench.model->workItems().setPriority(item.id, ++turn % 2 ? WorkPriority::Urgent : WorkPriority::Normal);
}

void BM_WorkItemCardsHearAnUnshownItemChange(benchmark::State& state)
{
    CardsOverBacklog bench(int(state.range(0)), CardsOverBacklog::Cards::Items);
    for (auto _ : state)
        changeItemOnce(bench, bench.unshownItem);
    state.counters["cards"] = double(bench.made.size());
}
BENCHMARK(BM_WorkItemCardsHearAnUnshownItemChange)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_WorkItemCardsHearAShownItemChange(benchmark::State& state)
{
    CardsOverBacklog bench(int(state.range(0)), CardsOverBacklog::Cards::Items);
    for (auto _ : state)
        changeItemOnce(bench, bench.items[bench.items.size() / 2]);
    state.counters["cards"] = double(bench.made.size());
}
BENCHMARK(BM_WorkItemCardsHearAShownItemChange)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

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
