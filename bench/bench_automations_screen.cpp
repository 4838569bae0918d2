// The automations screen, offscreen, over 20 products, 200 automations and 500 runs, 40 of
// which wait for the user with a copy whose artifacts folder holds a report: the waiting runs'
// rows look their reports up on every redraw, as the detail screen's do. First the screen's
// first show, then one run changing state (the store's change and the refresh it causes),
// then a refresh alone.
#include "automations/reports/RunReports.h"
#include "automations/views/detail/AutomationRunRow.h"
#include "app/wiring/AutomationScreensWiring.h"
#include "automations/views/list/AutomationsScreen.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;

namespace {

// 20 products with ten automations each give the 200 automations.
constexpr int kProducts = 20;
constexpr int kAutomationsPerProduct = 10;
// Runs are dealt out in turn over the 200 automations, so the first hundred get three runs and the
// others two. Counting from 0, the runs 0, 12, 24 and so on to 492 wait, 42 in all.
constexpr int kRuns = 500;
// Every twelfth run waits for the user with its changes.
constexpr int kWaitingEvery = 12;

// The run rows' neighbours: the real report lookups over the stores; no operation is offered.
class BenchRunRowNeighbours final : public AutomationDetailNeighbours {
public:
    // Keeps a reference, so the reports must outlive this object and any screen that shares it.
    explicit BenchRunRowNeighbours(RunReports& reports) : m_reports(reports) {}
    // Says yes to the operations on a waiting run's copy, report and artifacts, so its row has
    // these to show. The operations themselves are empty below: the benchmark draws the rows and
    // presses nothing.
    [[nodiscard]] bool offers(Offer offer) const override
    {
        return offer == Offer::MergeRunCopy || offer == Offer::DiscardRunCopy || offer == Offer::OpenRunReport
            || offer == Offer::OpenRunArtifacts || offer == Offer::CopyChanges;
    }
    void runAutomationNow(const QUuid&) override {}
    void approveRun(const QUuid&) override {}
    void prepareRun(const QUuid&) override {}
    void skipRun(const QUuid&) override {}
    void stopRun(const QUuid&) override {}
    void openRunChat(const AutomationRun&) override {}
    void mergeRunCopy(const AutomationRun&, Answer) override {}
    void discardRunCopy(const AutomationRun&, Answer) override {}
    void markRunHandled(const AutomationRun&, Answer) override {}
    void openRunReport(const AutomationRun&) override {}
    void openRunArtifacts(const AutomationRun&) override {}
    void revealRunCopy(const WorkCopy&) override {}
    [[nodiscard]] std::optional<QString> deleteAutomation(const QUuid&) override { return std::nullopt; }
    [[nodiscard]] bool chatWantsAnswer(const AutomationRun&) const override { return false; }
    [[nodiscard]] std::optional<QString> stillWorkingRefusal(const AutomationRun&) const override { return std::nullopt; }
    // A real lookup, not a fixed answer: its cost on each redraw is part of what is measured.
    [[nodiscard]] bool hasReport(const AutomationRun& run) const override { return m_reports.runReportFile(run).has_value(); }
    [[nodiscard]] bool writingReport(const AutomationRun&) const override { return false; }
    // The other real lookup, for a run that has artifacts but no report among them.
    [[nodiscard]] bool hasArtifacts(const AutomationRun& run) const override
    {
        return m_reports.artifactsWithoutReport(run).has_value();
    }
    // The callback is never called here or in copyDiff, so a row gets no status and no diff, and
    // reading a copy's changes stays out of the times.
    void copyState(const WorkCopy&, QObject*, std::function<void(WorkCopyStatus)>) override {}
    void copyDiff(const WorkCopy&, QObject*, std::function<void(QString)>) override {}
    void showAutomations() override {}
    void postToast(ToastMessage) override {}
    void openAddress(const QUrl&) override {}

private:
    RunReports& m_reports;
};

// The model, its stores and the run rows' neighbours, shared by the three benchmarks. The clock
// and the stores' folder belong to this object and are reached through `this`, so it must stay at
// one address; it is held by pointer and not moved.
struct ScreenBench {
    // Declared first, so the folder is removed only after the model and the reports over it are
    // gone.
    QTemporaryDir root;
    QDateTime now = QDateTime(QDate(2026, 12, 28), QTime(12, 0), QTimeZone::utc());
    std::unique_ptr<AppModel> model;
    std::unique_ptr<RunReports> reports;
    // Shared, because each screen made by makeScreen() takes the same one.
    std::shared_ptr<BenchRunRowNeighbours> rowNeighbours;
    // A run that is not waiting, switched between running and finished.
    QUuid flipping;
    // The state flip() left the run in. It lasts from one benchmark call to the next, so the
    // switching goes on correctly when the library calls the function again with more iterations.
    bool flipped = false;

    ScreenBench()
    {
        const QString state = root.path() + QStringLiteral("/state");
        const QString engine = root.path() + QStringLiteral("/engine");
        QDir().mkpath(state);
        QDir().mkpath(engine);
        // Set before the settings and the model are made, so that what they look up under the home
        // or the engine's folder is found in the temporary one.
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        // Reads the member at each call; the model and its parts get the same clock, so they agree
        // on the time.
        Clock clock = [this] { return now; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(state, settings, clock), settings, clock);
        reports = std::make_unique<RunReports>(model->automations(), model->conversations(), nullptr, AfterRunNeighbours{});
        rowNeighbours = std::make_shared<BenchRunRowNeighbours>(*reports);

        AutomationStore& store = model->automations();
        std::vector<Automation> automations;
        for (int p = 0; p < kProducts; ++p) {
            const QString path = root.path() + QStringLiteral("/src/product-%1").arg(p);
            // The folder is made before the project is added, so the project's path exists.
            QDir().mkpath(path);
            const Project project = model->projects().addProject(path);
            ProductResource r;
            r.id = QUuid::createUuid();
            r.name = project.name;
            r.kind = ResourceKind::Repository;
            r.access = ResourceAccess::Workspace;
            r.projectID = project.id;
            const Product product = model->products().createProduct(QStringLiteral("Product %1").arg(p), {r}, QString());
            for (int i = 0; i < kAutomationsPerProduct; ++i) {
                Automation a;
                a.id = QUuid::createUuid();
                a.productID = product.id;
                a.projectID = project.id;
                a.name = QStringLiteral("Nightly check %1 of product %2").arg(i).arg(p);
                a.brief = QStringLiteral("Look for failing tests and fix what is clear.");
                AutomationSchedule daily;
                daily.cadence = AutomationSchedule::Daily{};
                // Spreads the ten automations of a product over even hours, from 0 for the first
                // to 18 for the last.
                daily.hour = (i * 2) % 24;
                daily.minute = 15;
                daily.timeZoneID = QStringLiteral("UTC");
                a.trigger = daily;
                // Automations 0, 4 and 8 of each product are off, which leaves seven of ten on,
                // 140 in all.
                a.enabled = i % 4 != 0;
                a.createdAt = now.addDays(-30);
                a.updatedAt = a.createdAt;
                // Leaves only the last minute unevaluated. No run is due in it: the clock stands
                // at 12:00 and the runs are at a quarter past.
                a.evaluatedThrough = now.addSecs(-60);
                store.add(a);
                automations.push_back(a);
            }
        }
        for (int n = 0; n < kRuns; ++n) {
            const Automation& a = automations[size_t(n) % automations.size()];
            AutomationRun run;
            run.id = QUuid::createUuid();
            run.automationID = a.id;
            run.occurrence = QStringLiteral("manual:%1").arg(n);
            // One run an hour going back: run 0 is an hour old and run 499 is 500 hours, nearly 21
            // days, still later than the automations' creation 30 days ago.
            run.createdAt = now.addSecs(-3600 * (n + 1));
            run.startedAt = run.createdAt.addSecs(5);
            run.entryID = QUuid::createUuid();
            // Tested before the rule for 7, so a run that meets both, such as 84, waits and is not
            // skipped.
            if (n % kWaitingEvery == 0) {
                // Changes that wait, in a live copy whose artifacts hold a report.
                WorkCopy copy;
                copy.id = QUuid::createUuid();
                copy.path = root.path() + QStringLiteral("/copies/run-%1").arg(n);
                copy.projectID = a.projectID;
                copy.branch = QStringLiteral("orvane/run-%1").arg(n);
                copy.owner = WorkCopy::Owner{WorkCopy::Owner::Kind::Run, run.id};
                copy.state = WorkCopy::State::Waiting;
                copy.createdAt = run.createdAt;
                // Makes the copy's own folder as well, as a parent of this one.
                QDir().mkpath(copy.path + QStringLiteral("/artifacts/run"));
                QFile report(copy.path + QStringLiteral("/artifacts/run/index.html"));
                report.open(QIODevice::WriteOnly);
                report.write("<h1>Report</h1>\n");
                // The copy is stored before the run that names it, so whoever hears of the new run
                // can already find its copy.
                store.saveWorkCopy(copy);
                run.workspaceID = copy.id;
                run.state = AutomationRun::State::Finished;
                run.result = AutomationRun::Result::Changes;
                run.handoff = AutomationRun::Handoff::Waiting;
            } else if (n % 7 == 0) {
                // Runs such as 7, 14 and 21 are skipped and carry no result.
                run.state = AutomationRun::State::Skipped;
            } else {
                run.state = AutomationRun::State::Finished;
                // Run 3 ends with no change, run 1 with done.
                run.result = n % 3 == 0 ? AutomationRun::Result::NoChange : AutomationRun::Result::Done;
                run.seen = true;
            }
            if (AutomationRun::isEnded(run.state))
                run.finishedAt = run.createdAt.addSecs(600);
            store.addRunOnce(run);
            // Run 1 was just stored as finished and done, the same state flip() brings it back to
            // on every second call.
            if (n == 1)
                flipping = run.id;
        }
    }

    // Makes a new screen over the shared model. The size is fixed, so each screen lays out and
    // draws the same area; the actions are empty because nothing is pressed.
    [[nodiscard]] std::unique_ptr<AutomationsScreen> makeScreen()
    {
        AutomationsScreenNeighbours n;
        n.runNow = [](const QUuid&) {};
        n.openEditor = [](const NewAutomationRequest&) {};
        n.developmentChannel = false;
        n.runOperations = rowNeighbours;
        auto screen = std::make_unique<AutomationsScreen>(automationScreenSources(*model), std::move(n));
        screen->resize(1000, 800);
        return screen;
    }

    // The flipping run starts again or ends, as the tick and the run's end do.
    void flip()
    {
        // The first call sets the run running without a result, the second finished with done. One
        // iteration is one change, so the reported time averages both directions.
        flipped = !flipped;
        const bool running = flipped;
        model->automations().updateRun(flipping, [running](AutomationRun& r) {
            r.state = running ? AutomationRun::State::Running : AutomationRun::State::Finished;
            // The value is wrapped in an optional because both branches of the conditional need a
            // common type with nullopt.
            r.result = running ? std::nullopt : std::optional(AutomationRun::Result::Done);
        });
        // The refresh the change causes may be queued, so the events are handled here, inside the
        // measured time.
        QCoreApplication::processEvents();
    }
};

// Built on first use, so the application already exists by then, and kept for the later
// benchmarks.
std::unique_ptr<ScreenBench> g_screenBench;

ScreenBench& screenBench()
{
    if (!g_screenBench)
        g_screenBench = std::make_unique<ScreenBench>();
    return *g_screenBench;
}

// Measures making a screen, showing it and handling the events that follow. The model is built
// beforehand, outside the loop, so only the screen is new in each iteration.
void BM_AutomationsScreenFirstShow(benchmark::State& state)
{
    ScreenBench& b = screenBench();
    for (auto _ : state) {
        std::unique_ptr<AutomationsScreen> screen = b.makeScreen();
        screen->show();
        QCoreApplication::processEvents();
        // Destroying the screen and handling the events it leaves behind are kept out of the time.
        state.PauseTiming();
        benchmark::DoNotOptimize(screen->panelOrder().size());
        screen.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // One more screen, made after the loop, reports how many waiting runs its list holds, so a
    // time can be read together with the number of rows behind it.
    state.counters["waiting_rows"] = double(b.makeScreen()->list().waitingRuns().size());
}
BENCHMARK(BM_AutomationsScreenFirstShow)->Unit(benchmark::kMillisecond);

void BM_AutomationsScreenOneRunChangesState(benchmark::State& state)
{
    // The screen is made and shown before the loop and stays open, so each flip is paid for by a
    // screen that is already drawn.
    ScreenBench& b = screenBench();
    std::unique_ptr<AutomationsScreen> screen = b.makeScreen();
    screen->show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        b.flip();
    benchmark::DoNotOptimize(screen->panelOrder().size());
}
BENCHMARK(BM_AutomationsScreenOneRunChangesState)->Unit(benchmark::kMillisecond);

// Nothing in the stores changes between iterations, so this is the price of a refresh that finds
// the same data. Its difference from the benchmark above shows what a changed run adds.
void BM_AutomationsScreenRefresh(benchmark::State& state)
{
    ScreenBench& b = screenBench();
    std::unique_ptr<AutomationsScreen> screen = b.makeScreen();
    screen->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        screen->refresh();
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(screen->panelOrder().size());
}
BENCHMARK(BM_AutomationsScreenRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application is made, which is when Qt picks its platform; set later,
    // it would have no effect and a display would be needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The screens' model goes before the application.
    g_screenBench.reset();
    benchmark::Shutdown();
    return 0;
}
