// A chat's pipeline run folded from a run-events file of 50,000 lines, in the two halves the
// chat's run follower splits it into: the read on the engine client's executor (the bounded
// tail of the file, decoded into events), and what its answer does on the GUI thread (the
// latest user message that has events, that message's first and "pipeline running" events,
// the events kept for the store, and the fold into the run graph). The file holds the runs of
// 50 user messages of the chat, 1,000 lines each, a few lines of other chats among them.
#include "BenchRunEvents.h"
#include "engine/files/PipelineAnswers.h"
#include "engine/files/RunEventLog.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/run/RunEvent.h"
#include "model/run/RunGraph.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

using namespace orvane;

namespace {

constexpr int kLines = 50000;
constexpr int kMessages = 50;


const QStringList& messageIDs()
{
    static const QStringList ids = [] {
        QStringList out;
        for (int i = 0; i < kMessages; ++i)
            out.append(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        return out;
    }();
    return ids;
}


QByteArray fileText(int lines)
{
    QByteArray out;
    const int perMessage = lines / kMessages;
    for (int i = 0; i < lines; ++i) {
        QString line = bench::runRound().at(i % bench::runRound().size());
        line.insert(1, QStringLiteral(R"("ms":%1,"run_id":"r1",)").arg(1740823200000.0 + i * 1500.0, 0, 'f', 0));
        if (!line.contains(QStringLiteral("message_id")))
            line.insert(1, QStringLiteral(R"("message_id":")") + messageIDs().at(std::min(i / perMessage, kMessages - 1))
                               + QStringLiteral(R"(",)"));
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

struct RunFolder {
    QTemporaryDir dir;
    QString events;

    RunFolder()
    {
        events = dir.path() + QStringLiteral("/run-events.jsonl");
        QFile file(events);
        file.open(QIODevice::WriteOnly);
        file.write(fileText(kLines));
    }
};

RunFolder& folder()
{
    static RunFolder f;
    return f;
}

// What the executor hands the GUI thread: the file's bounded tail as events.
std::vector<RunEvent> readEvents()
{
    return PipelineAnswers::runEvents(RunEventLog::readTail(folder().events, RunEventLog::kEventTailBytes));
}

// The follower's answer on the GUI thread, step by step.
ChatRun foldOnTheGuiThread(const std::vector<RunEvent>& events, const PipelineDocument& doc)
{
    const auto messageID = RunGraph::lastEventInSet(events, messageIDs());
    ChatRun run;
    if (!messageID)
        return run;
    const RunEvent* first = nullptr;
    const RunEvent* running = nullptr;
    for (const RunEvent& event : events) {
        if (event.messageID != *messageID)
            continue;
        if (!first)
            first = &event;
        if (event.stage == QLatin1StringView("pipeline") && event.state == QLatin1StringView("running"))
            running = &event;
    }
    benchmark::DoNotOptimize(running ? running->pipeline : first->pipeline);
    // The answer's events are copied into the store step.
    const std::vector<RunEvent> kept = events;
    run.graph = RunGraph::apply(kept, *messageID, &doc);
    run.document = doc;
    return run;
}

void BM_ChatRunReadOnTheExecutor(benchmark::State& state)
{
    folder();
    std::size_t events = 0;
    for (auto _ : state) {
        const std::vector<RunEvent> read = readEvents();
        events = read.size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["file_lines"] = kLines;
    state.counters["file_mib"] = double(QFile(folder().events).size()) / (1024.0 * 1024.0);
    state.counters["events_read"] = double(events);
}
BENCHMARK(BM_ChatRunReadOnTheExecutor)->Unit(benchmark::kMillisecond);

void BM_ChatRunFoldOnTheGuiThread(benchmark::State& state)
{
    const std::vector<RunEvent> events = readEvents();
    const PipelineDocument doc = bench::runDocument();
    for (auto _ : state) {
        ChatRun run = foldOnTheGuiThread(events, doc);
        benchmark::DoNotOptimize(run);
    }
    state.counters["events"] = double(events.size());
}
BENCHMARK(BM_ChatRunFoldOnTheGuiThread)->Unit(benchmark::kMillisecond);

// For scale: the same GUI-thread step over every one of the file's 50,000 lines, as it would
// cost without the read's bound.
void BM_ChatRunFoldOfTheWholeFile(benchmark::State& state)
{
    const std::vector<RunEvent> events = PipelineAnswers::runEvents(QString::fromUtf8(fileText(kLines)));
    const PipelineDocument doc = bench::runDocument();
    for (auto _ : state) {
        ChatRun run = foldOnTheGuiThread(events, doc);
        benchmark::DoNotOptimize(run);
    }
    state.counters["events"] = double(events.size());
}
BENCHMARK(BM_ChatRunFoldOfTheWholeFile)->Unit(benchmark::kMillisecond);

} // namespace
