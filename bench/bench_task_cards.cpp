// 200 task cards of a conversation in a lazy column, offscreen: one scroll step of the view
// and its frame drawn, as a person scrolling past the cards sees it; and the card's look
// worked out as every redraw does. Everything runs on the GUI thread.
#include "dispatch/cards/CardNeighbours.h"
#include "dispatch/cards/TaskCardFacts.h"
#include "dispatch/views/cards/CardServices.h"
#include "dispatch/views/cards/TaskCard.h"
#include "kit/LazyColumn.h"
#include "kit/Theme.h"
#include "model/snapshot/EngineInstance.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <map>

using namespace orvane;

namespace {

// Sets how many tasks BenchCards makes and so how many rows the column gets. The six states are
// dealt out in turn, and 200 is 6 × 33 + 2, so Executing and Review get 34 cards and the other
// four states 33.
constexpr int kCards = 200;

// A fixed instant instead of the clock: every dispatch time is counted back from it and now()
// answers with it, so the ages the cards work out are the same in every run.
QDateTime benchNow()
{
    return QDateTime(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::utc());
}

// A backlog of cards in every state; loads answer at once with nothing.
class BenchCards final : public TaskCardServices, public CardNeighbours, public CardLoadNeighbours {
public:
    // Looked up by id in task(). The ids are random, so the order of this map differs from run to
    // run; `order` keeps the order of making, and the rows and the looks go by that one.
    std::map<QUuid, BacklogTask> tasks;
    std::vector<BacklogTask> order;

    BenchCards()
    {
        const TaskState states[] = {TaskState::Executing, TaskState::Review, TaskState::Failed, TaskState::Merged,
                                    TaskState::Ready, TaskState::Blocked};
        for (int i = 0; i < kCards; ++i) {
            BacklogTask task;
            task.id = QUuid::createUuid();
            task.title = QStringLiteral("Task %1: make the sign-in page remember the last account used").arg(i);
            task.state = states[i % 6];
            task.projectPath = QStringLiteral("/work/site");
            // Card 0 was dispatched 600 seconds before benchNow() and card 199 was 799 seconds
            // before, so the ages differ from card to card.
            task.dispatchedAt = benchNow().addSecs(-600 - i);
            task.planSteps = {QStringLiteral("Read the form"), QStringLiteral("Store the account"),
                              QStringLiteral("Check it by hand")};
            tasks[task.id] = task;
            order.push_back(task);
        }
    }

    QDateTime now() const override { return benchNow(); }
    std::optional<BacklogTask> task(const QUuid& id) const override
    {
        const auto it = tasks.find(id);
        return it == tasks.end() ? std::nullopt : std::optional<BacklogTask>(it->second);
    }
    const SupervisorInstance* taskInstance(const BacklogTask&) const override { return nullptr; }
    std::optional<FolderHold> folderHold(const BacklogTask&) const override { return std::nullopt; }
    QHash<QString, QDateTime> foldersAtWork(const TaskChanges&) const override { return {}; }
    bool taskNeedsYou(const BacklogTask&) const override { return false; }
    const WorkerActivityLine* workerActivity(const QString&) const override { return nullptr; }
    QString dayLabel(const QDateTime&) const override { return QStringLiteral("Today"); }
    void loadTaskReportManifest(const BacklogTask&, QObject*, std::function<void(std::optional<ReportManifest>)> done) override
    {
        // Answers before the call returns, on the caller's own stack, and leaves the QObject
        // unused. No later turn of the event loop brings this result.
        done(std::nullopt);
    }
    std::optional<Evidence> verifiedEvidence(const QUuid&) const override { return std::nullopt; }
    void loadReviewPackage(const BacklogTask&, QObject*, std::function<void(std::optional<ReviewPackage>)> done) override
    {
        // The same package for every task, whatever its state, so a card that asks for one gets a
        // finding to show.
        ReviewPackage package;
        package.disposition = QStringLiteral("needs-user");
        package.findings = {QStringLiteral("worker blocker finding: which account should stay signed in?")};
        done(package);
    }

    // One object plays the services and both kinds of neighbour, so it has to outlive the cards
    // that are given it. The static in cards() sees to that.
    const CardNeighbours& facts() const override { return *this; }
    CardLoadNeighbours& loads() override { return *this; }
    std::optional<WorkItem> workItem(const QUuid&) const override { return std::nullopt; }
    std::optional<QString> statusLine(const BacklogTask&) const override { return QStringLiteral("Queued"); }
    std::vector<ResultAction> taskActions(const BacklogTask&) const override
    {
        ResultAction merge;
        merge.id = QStringLiteral("merge");
        merge.titleKey = QStringLiteral("Merge");
        merge.symbol = QStringLiteral("checkmark");
        merge.emphasis = ResultAction::Emphasis::Primary;
        ResultAction ask;
        ask.id = QStringLiteral("ask");
        ask.titleKey = QStringLiteral("Ask for changes");
        return {merge, ask};
    }
    void perform(const BacklogTask&, const QString&) override {}
    bool readOnly() const override { return false; }
    void showTaskDetail(const QUuid&) override {}
    void showVariantGallery(const QUuid&) override {}
    void setPriority(WorkPriority, const QUuid&) override {}
    void clearDeadline(const QUuid&) override {}
    void requestChanges(const WorkItem&, const std::optional<QUuid>&) override {}
    void openReport(const WorkItem&) override {}
    // The three watch calls drop their callbacks: nothing here tells a card of a change, and the
    // frames hold no such redraws.
    void watch(QObject*, std::function<void()>) override {}
    void watchTasks(QObject*, std::function<void(const TaskChanges&)>) override {}
    void watchItems(QObject*, std::function<void(const ItemChanges&)>) override {}
};

BenchCards& cards()
{
    static BenchCards c;
    return c;
}

// One frame of scrolling: the view moves by a wheel step (wrapping at the end) and is drawn.
void BM_TaskCardsScrollFrame(benchmark::State& state)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    // The row for an index is made from the same index of `order`, so the keys set below must
    // follow that order too.
    auto* column = new kit::LazyColumn(
        [](qsizetype index, QWidget* parent) -> QWidget* {
            return new TaskCard(cards().order[std::size_t(index)], cards(), parent);
        },
        kit::colors::line());
    QStringList keys;
    for (const BacklogTask& task : cards().order)
        keys << task.id.toString(QUuid::WithoutBraces);
    column->setKeys(keys);
    // The scroll area takes ownership of its widget, which is why the column is made with a plain
    // new and not deleted here.
    area.setWidget(column);
    area.resize(760, 900);
    area.show();
    // Lets the pending layout and show events run first, since the pixmap below takes its size
    // from the viewport.
    QApplication::processEvents();
    QPixmap frame(area.viewport()->size());
    QScrollBar* bar = area.verticalScrollBar();
    for (auto _ : state) {
        // With a maximum of 1000, the step from 960 would reach 1080, so the view goes back to 0.
        // The maximum is read at each step, as the range may change while rows are made.
        int next = bar->value() + 120;
        if (next > bar->maximum())
            next = 0;
        bar->setValue(next);
        // Work that the scroll posted is done within the timed step and before the drawing, so the
        // frame shows the new position.
        QApplication::processEvents();
        area.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["rows"] = double(column->madeRows().size());
}
BENCHMARK(BM_TaskCardsScrollFrame)->Unit(benchmark::kMillisecond);

// The look every redraw of the 200 cards works out.
void BM_TaskCardLooks(benchmark::State& state)
{
    for (auto _ : state) {
        // No widget takes part here. One iteration works out all 200 looks, so a result of 2 ms
        // means 10 µs a card.
        for (const BacklogTask& task : cards().order)
            benchmark::DoNotOptimize(TaskCardFacts::look(task, {}, false, QStringLiteral("Queued"), cards()));
    }
}
BENCHMARK(BM_TaskCardLooks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. It replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
