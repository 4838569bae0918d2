// A chat's run follower reads a run's event log, folds the message's events into a run graph
// and words the notes it shows: 10,000 events and 10,000 notes. Then the run views over a
// pipeline of 100 steps with 10,000 events: the steps' states, the graph's widgets and the
// event log sheet shown.
#include "BenchRunEvents.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/run/RunEvent.h"
#include "model/run/RunGraph.h"
#include "model/run/RunNoteWording.h"
#include "model/run/RunStates.h"
#include "products/inspector/run/RunWords.h"
#include "products/inspector/views/run/RunSection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

using namespace orvane;

namespace {

constexpr int kEvents = 10000;
constexpr int kNotes = 10000;

const QString kMessage = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");


// The events of one message, rounds of the run again and again; a few lines belong to another message.
QStringList eventLines()
{
    const QStringList& round = bench::runRound();
    QStringList lines;
    lines.reserve(kEvents);
    for (int i = 0; lines.size() < kEvents; ++i) {
        QString line = round.at(i % round.size());
        const QString extra = QStringLiteral(R"("ms":%1,"run_id":"r1",)").arg(1740823200000.0 + i * 1500.0, 0, 'f', 0);
        line.insert(1, extra);
        if (!line.contains(QStringLiteral("message_id")))
            line.insert(1, QStringLiteral(R"("message_id":")") + kMessage + QStringLiteral(R"(",)"));
        lines.append(line);
    }
    return lines;
}

std::vector<RunEvent> events()
{
    std::vector<RunEvent> out;
    out.reserve(kEvents);
    for (const QString& line : eventLines())
        out.push_back(RunEvent::fromLine(line).value());
    return out;
}

// Notes from across the table (late rows cost the most), with trailers and unknown notes.
QStringList notes()
{
    const QStringList kinds = {
        QStringLiteral("Прийнято"),
        QStringLiteral("  Підготовку завершено \n"),
        QStringLiteral("Незалежна перевірка не відпрацювала: тайм-аут — далі Codex"),
        QStringLiteral("Обов'язковий крок «збірка» і «тести» не вдався"),
        QStringLiteral("Рецензент недоступний — Вікно Claude вичерпано — продовжить, коли повернеться"),
        QStringLiteral("Claude зараз недоступний — вичерпано вікно, відновлення близько сьогодні о 14:30"),
        QStringLiteral("Codex замовк на 300с і не подавав ознак роботи — виклик зупинено; повний лог: /tmp/codex.log"),
        QStringLiteral("Codex недоступний зараз (вичерпано вікно). Працюй далі без нього."),
        QStringLiteral("Прийнято — Фінальне ревʼю виконав Claude замість Codex. Без Codex: підготовка — не вдалося; "
                       "звірка позицій; і ще 2"),
        QStringLiteral("Claude вирішив сам: Прийнято"),
        QStringLiteral("Нова примітка рушія, якої таблиця ще не знає"),
        QStringLiteral("Повернуто на доопрацювання · зауважень: 4"),
    };
    QStringList out;
    out.reserve(kNotes);
    for (int i = 0; i < kNotes; ++i)
        out.append(kinds.at(i % kinds.size()));
    return out;
}

void BM_DecodeRunEventLines(benchmark::State& state)
{
    const QStringList lines = eventLines();
    for (auto _ : state) {
        std::size_t decoded = 0;
        for (const QString& line : lines)
            decoded += RunEvent::fromLine(line).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_DecodeRunEventLines)->Unit(benchmark::kMillisecond);

void BM_FoldRunEvents(benchmark::State& state)
{
    const std::vector<RunEvent> all = events();
    const PipelineDocument doc = bench::runDocument();
    for (auto _ : state) {
        RunGraph graph = RunGraph::apply(all, kMessage, &doc);
        benchmark::DoNotOptimize(graph);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_FoldRunEvents)->Unit(benchmark::kMillisecond);

void BM_WordRunNotes(benchmark::State& state)
{
    const QStringList all = notes();
    benchmark::DoNotOptimize(RunNoteWording::templates().size()); // the table is built once, outside the timing
    for (auto _ : state) {
        qsizetype length = 0;
        for (const QString& note : all)
            length += RunNoteWording::display(note).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(BM_WordRunNotes)->Unit(benchmark::kMillisecond);

constexpr int kSteps = 100;

// A chain of 100 steps, each a node of its own.
PipelineDocument hundredSteps()
{
    QJsonArray nodes;
    QJsonArray edges;
    for (int i = 0; i < kSteps; ++i) {
        nodes.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("n%1").arg(i)},
                                 {QStringLiteral("module"), QStringLiteral("orvane/agent.claude@1")},
                                 {QStringLiteral("title"), QStringLiteral("Step %1").arg(i)}});
        if (i > 0)
            edges.append(QJsonObject{{QStringLiteral("from"), QStringLiteral("n%1.out").arg(i - 1)},
                                     {QStringLiteral("to"), QStringLiteral("n%1.in").arg(i)}});
    }
    return PipelineDocument::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("long")},
                                                  {QStringLiteral("nodes"), nodes},
                                                  {QStringLiteral("edges"), edges}})
        .value();
}

// The run half way: the first half done, one step at work, 10,000 events with notes.
ChatRun hundredStepRun()
{
    ChatRun run;
    run.document = hundredSteps();
    run.graph.overall = RunOverall::Working{};
    for (int i = 0; i < kSteps / 2; ++i)
        run.graph.nodes[QStringLiteral("n%1").arg(i)].state = RunNodeState::Done;
    run.graph.nodes[QStringLiteral("n%1").arg(kSteps / 2)].state = RunNodeState::Running;
    run.graph.nodes[QStringLiteral("n%1").arg(kSteps / 2)].note = QStringLiteral("Прийнято");
    const QStringList all = notes();
    run.graph.events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        RunEvent e;
        e.ms = 1740823200000.0 + i * 1500.0;
        e.stage = QStringLiteral("agent");
        e.node = QStringLiteral("n%1").arg(i % kSteps);
        e.state = QStringLiteral("running");
        e.round = 1 + i % 3;
        e.max = 3;
        e.note = all.at(i % all.size());
        run.graph.events.push_back(std::move(e));
    }
    return run;
}

QApplication& viewsApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_rungraph";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// What the graph and the strip read off the run: every step's state, the step at work.
void BM_HundredStepStates(benchmark::State& state)
{
    const ChatRun run = hundredStepRun();
    for (auto _ : state) {
        std::vector<runwords::Step> steps = runwords::steps(run);
        std::vector<RunNodeState> columns = runstates::columnStates(run);
        benchmark::DoNotOptimize(steps);
        benchmark::DoNotOptimize(columns);
        benchmark::DoNotOptimize(runstates::currentStep(run));
    }
}
BENCHMARK(BM_HundredStepStates)->Unit(benchmark::kMillisecond);

// The graph's widgets for 100 steps, laid out.
void BM_HundredStepGraphView(benchmark::State& state)
{
    viewsApplication();
    const ChatRun run = hundredStepRun();
    for (auto _ : state) {
        QWidget* graph = makeRunGraphView(run, nullptr, true);
        graph->resize(280, graph->sizeHint().height());
        graph->show();
        QCoreApplication::processEvents();
        delete graph;
    }
}
BENCHMARK(BM_HundredStepGraphView)->Unit(benchmark::kMillisecond);

// The event log of 10,000 events opened and drawn once: only the rows in sight are made.
void BM_EventLogOfTenThousand(benchmark::State& state)
{
    viewsApplication();
    const auto run = std::make_shared<const ChatRun>(hundredStepRun());
    for (auto _ : state) {
        auto* log = new RunEventLogSheet(run, nullptr);
        log->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(log->grab());
        benchmark::DoNotOptimize(log->rowCount());
        delete log;
    }
}
BENCHMARK(BM_EventLogOfTenThousand)->Unit(benchmark::kMillisecond);

} // namespace
