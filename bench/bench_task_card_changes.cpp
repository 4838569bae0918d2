// 200 task cards of open chats over the real model and card wiring, with a backlog of 500,
// 1,000 and 2,000 tasks (a tenth at work, two to a folder): one task changes in one
// batch of the backlog, as a poll that ends it does. Timed: the change told to every card.
// Two cases: a task none of the cards shows, and one a card shows.
#include "BenchModelFolder.h"
#include "app/ShellState.h"
#include "app/wiring/TaskCardWiring.h"
#include "app/wiring/WorkWiring.h"
#include "chat/ChatArea.h"
#include "core/ModelRun.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"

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

    explicit CardsOverBacklog(int count)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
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
        for (const BacklogTask& task : shown)
            made.push_back(cards->makeTaskCard(task, &chat));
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
