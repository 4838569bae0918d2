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

struct RefreshBench {
    QTemporaryDir root;
    std::unique_ptr<AppModel> model;
    SupervisorSnapshot snapshot;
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

        Refresher::Reactions r;
        r.readSnapshot = [this](QObject*, std::function<void(const SupervisorSnapshot&)> done) { done(snapshot); };
        r.hideAnswered = [this](const SupervisorSnapshot& read) { return model->answeredDecisions().hideAnswered(read); };
        r.storeSnapshot = [this](const SupervisorSnapshot& shown) { model->setSnapshot(shown); };
        r.refreshLiveStatus = [this](const SupervisorSnapshot& read) { model->projects().refreshLiveStatus(read); };
        r.workerActivity = [this](std::function<void()> done) {
            const auto folders = WorkerActivityLines::workingFolders(model->snapshot());
            auto lines = WorkerActivityLines::merged(folders, {}, model->workerActivity());
            if (lines != model->workerActivity())
                model->setWorkerActivity(std::move(lines));
            done();
        };
        refresher = std::make_unique<Refresher>(std::move(r), [] { return 1; });
    }
};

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
