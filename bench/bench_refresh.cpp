// One refresh applying a snapshot of 50 engine instances to the application model, in the
// refresh's order: answered decisions hidden, the snapshot stored, the projects' live status,
// the worker activity lines; then what the screens ask of it (live instances, completions).
#include "core/AnsweredDecisions.h"
#include "core/AppModel.h"
#include "core/Completions.h"
#include "core/EngineInstanceViews.h"
#include "core/ModelCreation.h"
#include "core/Refresher.h"
#include "core/WorkerActivityLines.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProjectsStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace orvane;

namespace {

constexpr int kRefreshInstances = 50;

struct RefreshBench;

// The reactions the bench measures, on the bench's model; the others do nothing.
class BenchSteps final : public RefresherNeighbours {
public:
    explicit BenchSteps(RefreshBench& bench)
        : m_bench(bench)
    {
    }
    void readSnapshot(QObject*, std::function<void(const SupervisorSnapshot&)> done) override;
    SupervisorSnapshot hideAnswered(const SupervisorSnapshot& read) const override;
    void storeSnapshot(const SupervisorSnapshot& shown) override;
    void refreshLiveStatus(const SupervisorSnapshot& read) override;
    void workerActivity(Done done) override;
    int tick() const override { return 1; }

private:
    RefreshBench& m_bench;
};

struct RefreshBench {
    QTemporaryDir root;
    std::unique_ptr<AppModel> model;
    SupervisorSnapshot snapshot;
    BenchSteps steps{*this};
    std::unique_ptr<Refresher> refresher;

    RefreshBench()
    {
        const QString state = root.path() + QStringLiteral("/state");
        const QString engine = root.path() + QStringLiteral("/engine");
        QDir().mkpath(state);
        QDir().mkpath(engine);
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        model = std::make_unique<AppModel>(ModelCreation::openParts(state, settings), settings);

        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        snapshot = SupervisorSnapshot::empty(t0);
        for (int n = 0; n < kRefreshInstances; ++n) {
            const QString folder = root.path() + QStringLiteral("/projects/app%1").arg(n);
            model->projects().addProject(folder);
            SupervisorInstance i;
            i.slug = QStringLiteral("app%1-0123456789ab").arg(n);
            i.projectPath = folder;
            i.watchdogAlive = n % 5 != 0;
            i.doneResult = n % 5 == 0 ? std::optional<QString>(QStringLiteral("passed")) : std::nullopt;
            i.finishedAt = t0.addSecs(-n);
            i.runID = QStringLiteral("run-%1").arg(n);
            if (n % 7 == 0) {
                i.codexDecision = CodexDecision{};
                i.codexDecision->id = QStringLiteral("req-%1").arg(n);
                i.pendingQuestion = PendingUserQuestion{};
            }
            snapshot.instances.push_back(i);
        }
        model->answeredDecisions().markAnswered(QStringLiteral("req-7"));

        refresher = std::make_unique<Refresher>(steps);
    }
};

void BenchSteps::readSnapshot(QObject*, std::function<void(const SupervisorSnapshot&)> done)
{
    done(m_bench.snapshot);
}

SupervisorSnapshot BenchSteps::hideAnswered(const SupervisorSnapshot& read) const
{
    return m_bench.model->answeredDecisions().hideAnswered(read);
}

void BenchSteps::storeSnapshot(const SupervisorSnapshot& shown)
{
    m_bench.model->setSnapshot(shown);
}

void BenchSteps::refreshLiveStatus(const SupervisorSnapshot& read)
{
    m_bench.model->projects().refreshLiveStatus(read);
}

void BenchSteps::workerActivity(Done done)
{
    AppModel& model = *m_bench.model;
    const auto folders = WorkerActivityLines::workingFolders(model.snapshot());
    auto lines = WorkerActivityLines::merged(folders, {}, model.workerActivity());
    if (lines != model.workerActivity())
        model.setWorkerActivity(std::move(lines));
    done();
}

void BM_RefreshApplyingFiftyInstances(benchmark::State& state)
{
    static RefreshBench bench;
    for (auto _ : state) {
        bench.refresher->refresh(Refresher::Full::No);
        const EngineInstanceViews views(bench.model->snapshot(), bench.model->backlog().tasks());
        benchmark::DoNotOptimize(views.workingInstances());
        benchmark::DoNotOptimize(Completions::list(bench.model->snapshot()));
    }
    state.counters["instances"] = kRefreshInstances;
}
BENCHMARK(BM_RefreshApplyingFiftyInstances);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
