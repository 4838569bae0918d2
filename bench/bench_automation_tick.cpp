// One automation tick as every refresh awaits it: 200 automations, 10,000 runs and 400 work
// copies, 50 of the runs waiting on their changes in real worktrees of one repository, so
// each is checked for a merge made outside. Measured with each waiting run checked on every
// tick (a minute has passed since the last look) and with the looks of the last minute kept.
#include "automations/AutomationArea.h"
#include "automations/closing/AfterRunWork.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/ManualScheduler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <chrono>
#include <memory>

using namespace orvane;

namespace {

// 200 automations with 50 runs each make the 10,000 runs. Only the first two runs of an automation
// may get a copy, which gives 200 * 2 = 400, exactly kCopies; raising kCopies alone would add
// none.
constexpr int kAutomations = 200;
constexpr int kRunsEach = 50;
constexpr int kCopies = 400;
// Taken from the first copies made, so the waiting runs belong to automations 0 to 24, two each.
constexpr int kWaiting = 50;

// A fixed moment instead of the wall clock, so the ages of runs and automations are equal each
// time the benchmark is started.
const QDateTime kTickAt = QDateTime::fromSecsSinceEpoch(1'740'823'200, QTimeZone::utc());

// Runs one git command and blocks until it ends or two minutes pass. The name and address go on
// the command line, so commits do not depend on the git settings of the machine.
void gitIn(const QString& folder, const QStringList& args)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Bench"), QStringLiteral("-c"),
                                                 QStringLiteral("user.email=bench@example.invalid")}
                                         + args);
    git.waitForFinished(120'000);
}

// The file is closed when this returns, so the contents are written out before a store is opened
// over the folder.
void writeJson(const QString& path, const QJsonArray& array)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The stores and the area of one application, on files of a temporary folder.
struct TickWorld {
    // Writes the repository and the three JSON files first, then opens the stores over them, so
    // 10,000 runs do not have to go through the store one by one.
    TickWorld()
    {
        // The copy sweep looks at the copies root: never the user's.
        qputenv("ORVANE_COPIES_DIR", QFile::encodeName(root.path() + QStringLiteral("/copies-root")));
        qputenv("ORVANE_STATE_DIR", QFile::encodeName(root.path() + QStringLiteral("/state")));
        const QString repo = root.path() + QStringLiteral("/repo");
        QDir().mkpath(repo);
        gitIn(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        // The worktrees below branch from main, and a branch without a commit cannot be branched
        // from.
        gitIn(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                     QStringLiteral("first")});

        QJsonArray automations, runs, copies;
        std::vector<QUuid> automationIDs;
        for (int a = 0; a < kAutomations; ++a) {
            Automation automation;
            automation.id = QUuid::createUuid();
            automation.productID = QUuid::createUuid();
            automation.projectID = QUuid::createUuid();
            automation.name = QStringLiteral("Automation %1").arg(a);
            automation.enabled = true;
            automation.createdAt = automation.updatedAt = kTickAt.addDays(-30);
            automations.append(automation.toJson());
            automationIDs.push_back(automation.id);
        }
        int copiesMade = 0;
        for (int a = 0; a < kAutomations; ++a) {
            for (int r = 0; r < kRunsEach; ++r) {
                AutomationRun run;
                run.id = QUuid::createUuid();
                run.automationID = automationIDs[a];
                run.occurrence = QStringLiteral("manual:") + run.id.toString(QUuid::WithoutBraces);
                // Run 0 is an hour old and run 49 fifty hours. With 600 s of work, even the newest
                // ended 50 minutes before the tick.
                run.createdAt = kTickAt.addSecs(-3600 * (r + 1));
                run.entryID = QUuid::createUuid();
                run.state = AutomationRun::State::Finished;
                run.result = AutomationRun::Result::NoChange;
                run.finishedAt = run.createdAt.addSecs(600);
                if (copiesMade < kCopies && r < 2) {
                    WorkCopy copy;
                    copy.id = QUuid::createUuid();
                    copy.owner = {WorkCopy::Owner::Kind::Run, run.id};
                    copy.createdAt = run.createdAt;
                    copy.sourcePath = copy.sourceRoot = repo;
                    copy.baseRef = QStringLiteral("main");
                    copy.branch = QStringLiteral("orvane/bench-%1").arg(copiesMade);
                    copy.path = copy.checkoutRoot = root.path() + QStringLiteral("/copies/c%1").arg(copiesMade);
                    // Copies past the first kWaiting are records alone: they have a path, but no
                    // worktree is made for them.
                    copy.state = WorkCopy::State::Removed;
                    if (copiesMade < kWaiting) {
                        gitIn(repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                                     copy.branch, copy.path, QStringLiteral("main")});
                        // Puts the branch one commit ahead of main. Without it the branch would
                        // point at main's own commit, and nothing would be left to merge.
                        gitIn(copy.path, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
                                          QStringLiteral("-m"), QStringLiteral("work")});
                        copy.state = WorkCopy::State::Waiting;
                        run.result = AutomationRun::Result::Changes;
                        run.handoff = AutomationRun::Handoff::Waiting;
                    }
                    // The link goes both ways: the copy's owner holds the run's id, and the run
                    // holds the copy's.
                    run.workspaceID = copy.id;
                    copies.append(copy.toJson());
                    ++copiesMade;
                }
                runs.append(run.toJson());
            }
        }
        const QString state = root.path() + QStringLiteral("/state");
        QDir().mkpath(state);
        writeJson(state + QStringLiteral("/automations.json"), automations);
        writeJson(state + QStringLiteral("/automation-runs.json"), runs);
        writeJson(state + QStringLiteral("/work-copies.json"), copies);

        // This clock and the two below read the member `now` at each call, so moving that one
        // field moves the store, the after-run work and the area together.
        store = std::make_unique<AutomationStore>(state, AutomationStore::Options{.writer = &writer, .now = [this] { return now; }});
        conversations = std::make_unique<ConversationStore>(state + QStringLiteral("/conversations.json"),
                                                            state + QStringLiteral("/chats.json"), writer);
        AfterRunNeighbours n;
        n.now = [this] { return now; };
        // The work is made before the area, because its steps go into the area's neighbours. The
        // area is therefore looked up at each call and is null until it exists.
        n.state = [this]() -> AutomationState* { return area ? &area->state() : nullptr; };
        work = makeAfterRunWork(*store, *conversations, n);
        AutomationArea::Neighbours an;
        an.begin.now = [this] { return now; };
        work.fill(an.steps);
        area = std::make_unique<AutomationArea>(*store, std::move(an));
        // The first tick sweeps the copies; later ticks measure the tick alone.
        tickOnce();
        // The sweep can go on after the tick has reported its end. Waiting here keeps its cost out
        // of the first measured tick.
        while (area->state().sweepingCopies())
            QCoreApplication::processEvents();
    }

    // Starts a tick and handles events until its callback comes, so the measured time includes
    // work the tick finishes later. The callback writes to a local variable, so this must not
    // return before it has run.
    void tickOnce()
    {
        bool done = false;
        area->tick().tick(now, [&] { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Members are destroyed from the last to the first: the area goes before the stores it refers
    // to, the stores before the writer, and the folder last.
    QTemporaryDir root;
    CoalescedWrites writer{std::make_unique<ManualScheduler>()};
    QDateTime now = kTickAt;
    std::unique_ptr<AutomationStore> store;
    std::unique_ptr<ConversationStore> conversations;
    AfterRunWork work;
    std::unique_ptr<AutomationArea> area;
};

// Made on first use and shared by both benchmarks, since fifty worktrees are slow to create. A
// pointer lets main() destroy it at a chosen moment.
std::unique_ptr<TickWorld> g_world;

TickWorld& world()
{
    if (!g_world)
        g_world = std::make_unique<TickWorld>();
    return *g_world;
}

// Every waiting run is looked at: the tick's worst case, once a minute.
void BM_TickCheckingFiftyWaitingRuns(benchmark::State& state)
{
    TickWorld& w = world();
    for (auto _ : state) {
        // 61 s is just over the minute for which a look is kept, so no iteration can reuse the
        // looks of the one before.
        w.now = w.now.addSecs(61);
        w.tickOnce();
    }
}
BENCHMARK(BM_TickCheckingFiftyWaitingRuns)->Unit(benchmark::kMillisecond);

// The refreshes in between, 4 s apart: the looks of the last minute stand.
void BM_TickWithinTheMinute(benchmark::State& state)
{
    TickWorld& w = world();
    w.now = w.now.addSecs(61);
    // An unmeasured tick renews the looks. The clock then stands still during the loop, so they
    // stay fresh however many iterations run.
    w.tickOnce();
    for (auto _ : state)
        w.tickOnce();
}
BENCHMARK(BM_TickWithinTheMinute)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks because the world they build waits on processes and handles
    // events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world.reset(); // before the application

    return 0;
}
