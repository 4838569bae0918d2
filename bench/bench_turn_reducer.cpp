// The Claude turn reducer over 100,000 stream events: the recorded real sessions written as
// stream-json with their texts streamed in pieces, repeated with fresh ids until the events
// number 100,000, folded into one turn's blocks.
#include "agents/AgentEvent.h"
#include "agents/TurnReducer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

using namespace orvane;

namespace {

// Measures how fast a TurnReducer folds a long run of parsed stream events. Recorded sessions are
// read from disk and turned into stream-json lines, with synthesized partial-message events placed
// before each assistant line. Those lines are then parsed round after round until the target count
// is reached. The resulting list is built once, on first use and outside the timed loop, so the
// loop covers only the reducer. Without recordings the list stays empty and the benchmark reports
// an error instead of a time.
constexpr std::size_t kEvents = 100'000;

QString realDataFolder()
{
    // A set variable wins outright and its path is not checked here; an empty value counts as
    // unset.
    if (const QString set = qEnvironmentVariable("ORVANE_REALDATA_DIR"); !set.isEmpty())
        return set;
    QDir dir(QStringLiteral(ORVANE_BENCH_SOURCE_DIR));
    // cdUp runs before the first check, so the search starts at the parent: from /a/b/src it tries
    // /a/b, then /a, and the nearest match wins.
    while (dir.cdUp()) {
        if (QFileInfo(dir.filePath(QStringLiteral("shared/realdata"))).isDir())
            return dir.filePath(QStringLiteral("shared/realdata"));
    }
    return {};
}

// Compact form keeps each event on one line and puts no space after a colon, which the id
// replacement in events() relies on.
QByteArray compactLine(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The main agent's lines of every recorded session, each assistant message's texts preceded
// by their streamed pieces.
QList<QByteArray> streamLines()
{
    QList<QByteArray> out;
    QDirIterator it(realDataFolder() + QStringLiteral("/claude-transcripts"), {QStringLiteral("*.jsonl")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Starts empty for each file, so a message id carries over between lines of one session
        // but not between sessions.
        QString current;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            // A blank or malformed line, such as the empty piece after the final newline, parses
            // to an empty object, matches neither type below and is dropped.
            const QJsonObject line = QJsonDocument::fromJson(raw).object();
            const QString type = line.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("assistant")) {
                const QJsonObject message = line.value(QStringLiteral("message")).toObject();
                const QString id = message.value(QStringLiteral("id")).toString();
                // Consecutive assistant lines may share one message id; only the first of them
                // gets a message_start.
                if (id != current) {
                    current = id;
                    out.append(compactLine({{QStringLiteral("type"), QStringLiteral("stream_event")},
                                            {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), QStringLiteral("message_start")},
                                                                                  {QStringLiteral("message"), QJsonObject{{QStringLiteral("id"), id}}}}}}));
                }
                for (const QJsonValue& v : message.value(QStringLiteral("content")).toArray()) {
                    const QString text = v.toObject().value(QStringLiteral("text")).toString();
                    // Other content, such as tool calls, gets no streamed pieces and arrives only
                    // with the whole line below.
                    if (v.toObject().value(QStringLiteral("type")).toString() != QLatin1String("text") || text.isEmpty())
                        continue;
                    out.append(compactLine({{QStringLiteral("type"), QStringLiteral("stream_event")},
                                            {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), QStringLiteral("content_block_start")},
                                                                                  {QStringLiteral("content_block"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}}}}}}));
                    // Pieces hold up to 24 UTF-16 units: a text of 50 becomes pieces of 24, 24 and
                    // 2.
                    for (qsizetype at = 0; at < text.size(); at += 24) {
                        out.append(compactLine({{QStringLiteral("type"), QStringLiteral("stream_event")},
                                                {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), QStringLiteral("content_block_delta")},
                                                                                      {QStringLiteral("delta"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text_delta")},
                                                                                                                            {QStringLiteral("text"), text.mid(at, 24)}}}}}}));
                    }
                }
                // The complete line follows its own pieces, so the reducer meets the same text
                // first as deltas and then whole.
                out.append(raw);
            } else if (type == QLatin1String("user")) {
                out.append(raw);
            }
        }
    }
    return out;
}

// 100,000 events; each round of the recordings gets its own message and tool call ids.
const std::vector<AgentEvent>& events()
{
    static const std::vector<AgentEvent> made = [] {
        std::vector<AgentEvent> out;
        const QList<QByteArray> lines = streamLines();
        // With no lines the loop below would never add an event and never end.
        if (lines.isEmpty())
            return out;
        out.reserve(kEvents);
        for (int round = 0; out.size() < kEvents; ++round) {
            const QByteArray mark = QByteArray::number(round) + '-';
            // Taken by value, so every round marks the unmarked line instead of piling up
            // prefixes.
            for (QByteArray line : lines) {
                // In round 3 an id "abc" becomes "3-abc". This pattern does not match inside
                // "tool_use_id", hence the second replacement; both use the same mark, so a tool
                // result still names its call.
                line.replace("\"id\":\"", "\"id\":\"" + mark);
                line.replace("\"tool_use_id\":\"", "\"tool_use_id\":\"" + mark);
                for (AgentEvent& event : AgentEvent::parse(QString::fromUtf8(line))) {
                    // One line can yield several events, so the limit is checked for each one and
                    // the list ends at exactly kEvents.
                    if (out.size() < kEvents)
                        out.push_back(std::move(event));
                }
            }
        }
        return out;
    }();
    return made;
}

void BM_ClaudeTurnReducer100kEvents(benchmark::State& state)
{
    const std::vector<AgentEvent>& all = events();
    if (all.size() != kEvents) {
        state.SkipWithError("no recorded transcripts in ../shared/realdata");
        return;
    }
    std::size_t blocks = 0;
    for (auto _ : state) {
        // A new reducer each iteration makes every pass fold from an empty state rather than on
        // top of the previous turn.
        TurnReducer reducer;
        std::size_t changed = 0;
        for (const AgentEvent& event : all)
            changed += reducer.apply(event) ? 1 : 0;
        blocks = reducer.blocks().size();
        benchmark::DoNotOptimize(changed);
    }
    // Counts events, not passes: 10 iterations report 1,000,000 items, from which the library
    // derives events per second.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kEvents));
    state.counters["blocks"] = double(blocks);
}

} // namespace

BENCHMARK(BM_ClaudeTurnReducer100kEvents)->Unit(benchmark::kMillisecond);
