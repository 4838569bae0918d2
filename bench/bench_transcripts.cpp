// Agent output at volume: framing 100,000 stream-json lines of Claude Code's output (and
// reading them as events), and folding a 50 MB session transcript into turns and then into
// the entries of a chat; and reading the recorded transcripts of real sessions against a
// plain parse of their lines.
#include "agents/AgentEvent.h"
#include "agents/ChatTranscriptFeed.h"
#include "agents/NDJSONFramer.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ManualScheduler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using namespace orvane;

namespace {

constexpr int kStreamLines = 100'000;
// A lower bound: the loops that fill the files test it before each turn or round, so a file ends
// up to one of these longer. Throughput is therefore worked out from the real file size.
constexpr qsizetype kTranscriptBytes = 50 * 1024 * 1024;
// The stream is cut at this size without regard to line ends, so a line may begin in one chunk and
// end in the next, and the framer has to carry the beginning over.
constexpr qsizetype kPipeChunk = 64 * 1024;

// Compact JSON writes a line break inside a string as an escape, so the newline added here is the
// only raw one and each object stays on one line, even with tool output of many lines.
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; }

QString prose(int n)
{
    // The Cyrillic words and the check mark take several bytes each in UTF-8, so a chunk may also
    // end in the middle of a character.
    return QStringLiteral("Step %1: I read the settings code, found where the window size is stored and changed "
                          "it to keep the last position too. Далі перевірю тести. ✓")
        .arg(n);
}

QJsonObject message(const QString& id, const QJsonArray& content, const char* stopReason = nullptr)
{
    QJsonObject m{{QStringLiteral("id"), id}, {QStringLiteral("role"), QStringLiteral("assistant")},
                  {QStringLiteral("content"), content}};
    // Without a reason the key is left out, not written as null. Only the closing messages of the
    // two session files pass one; the stream-json messages carry none.
    if (stopReason)
        m.insert(QStringLiteral("stop_reason"), QString::fromLatin1(stopReason));
    return m;
}

QJsonObject toolUse(const QString& id, int n)
{
    // Numbers divisible by three give a shell command, the others a file read: of the ten steps of
    // a prompt, 0, 3, 6 and 9 are commands. The quotes in the command have to be escaped in the
    // JSON, so the parser meets escapes too.
    if (n % 3 == 0)
        return {{QStringLiteral("type"), QStringLiteral("tool_use")}, {QStringLiteral("id"), id},
                {QStringLiteral("name"), QStringLiteral("Bash")},
                {QStringLiteral("input"), QJsonObject{{QStringLiteral("command"),
                                                       QStringLiteral("cd /srv/app && timeout 300 codex exec \"is step %1 safe?\"").arg(n)}}}};
    return {{QStringLiteral("type"), QStringLiteral("tool_use")}, {QStringLiteral("id"), id},
            {QStringLiteral("name"), QStringLiteral("Read")},
            {QStringLiteral("input"), QJsonObject{{QStringLiteral("file_path"), QStringLiteral("/srv/app/src/file%1.cpp").arg(n)}}}};
}

QJsonObject toolResultLine(const QString& id, const QString& output, const QString& time)
{
    // The id has to be the one given to the toolUse() call it answers. The line is of type "user",
    // like a prompt, so a reader must look at the content to tell them apart; taking results for
    // prompts would break the turn count checked in BM_FoldTranscript50MB.
    const QJsonObject item{{QStringLiteral("type"), QStringLiteral("tool_result")},
                           {QStringLiteral("tool_use_id"), id},
                           {QStringLiteral("content"), output}};
    return {{QStringLiteral("type"), QStringLiteral("user")},
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                    {QStringLiteral("content"), QJsonArray{item}}}},
            {QStringLiteral("timestamp"), time}};
}

// Claude Code's stream-json output of many turns: streamed text, complete messages, tool
// calls and their results, and result lines.
const QByteArray& streamJson()
{
    // Built at the first call and kept until the program ends. The benchmarks fetch it before
    // their timed loops, so building it is not measured.
    static const QByteArray bytes = [] {
        QByteArray out;
        int lines = 0;
        // The outer loop has no bound of its own on n. Five lines a turn make 100,000 lines in
        // exactly 20,000 turns; with a count that five does not divide, the check in the inner
        // loop would cut the last turn short.
        for (int n = 0; lines < kStreamLines; ++n) {
            const QString id = QStringLiteral("msg_%1").arg(n);
            const QString tool = QStringLiteral("toolu_%1").arg(n);
            // One turn in the order it is streamed. The same text comes twice, first as a delta
            // and then in the complete message under the same id, and the tool result names the
            // call made in that message.
            const QJsonObject streamed[] = {
                {{QStringLiteral("type"), QStringLiteral("stream_event")},
                 {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), QStringLiteral("message_start")},
                                                       {QStringLiteral("message"), QJsonObject{{QStringLiteral("id"), id}}}}}},
                {{QStringLiteral("type"), QStringLiteral("stream_event")},
                 {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), QStringLiteral("content_block_delta")},
                                                       {QStringLiteral("delta"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text_delta")},
                                                                                             {QStringLiteral("text"), prose(n)}}}}}},
                {{QStringLiteral("type"), QStringLiteral("assistant")},
                 {QStringLiteral("message"), message(id, QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                                                {QStringLiteral("text"), prose(n)}},
                                                                    toolUse(tool, n)})}},
                toolResultLine(tool, QStringLiteral("line of output\n").repeated(8), QStringLiteral("2025-06-01T10:00:00Z")),
                {{QStringLiteral("type"), QStringLiteral("result")}, {QStringLiteral("subtype"), QStringLiteral("success")}},
            };
            for (const QJsonObject& line : streamed) {
                if (lines++ < kStreamLines)
                    out += compact(line);
            }
        }
        return out;
    }();
    return bytes;
}

void BM_FrameStreamJson(benchmark::State& state)
{
    const QByteArray& bytes = streamJson();
    for (auto _ : state) {
        // A framer keeps the unfinished line between calls, so each iteration starts with a new
        // one.
        NDJSONFramer framer;
        qsizetype lines = 0;
        for (qsizetype at = 0; at < bytes.size(); at += kPipeChunk)
            lines += framer.feed(bytes.mid(at, kPipeChunk)).size();
        // Lines handed out at the end count as well, so the total holds whether the framer gives
        // the last line while it is fed or when it finishes.
        lines += framer.finish().size();
        // A lost or doubled line would make the timing worthless, so the run is then reported as
        // an error.
        if (lines != kStreamLines)
            state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["lines"] = kStreamLines;
}

void BM_FrameAndParseStreamJson(benchmark::State& state)
{
    const QByteArray& bytes = streamJson();
    for (auto _ : state) {
        // The same chunks as in BM_FrameStreamJson, with each line also parsed, so the difference
        // between the two results is about what the parsing costs.
        NDJSONFramer framer;
        std::size_t events = 0;
        for (qsizetype at = 0; at < bytes.size(); at += kPipeChunk) {
            for (const QString& line : framer.feed(bytes.mid(at, kPipeChunk)))
                events += AgentEvent::parse(line).size();
        }
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// One long session: each prompt answered with text, tool calls with sizeable outputs and
// an end of turn, until the file holds 50 MB.
struct Transcript {
    // Deletes the folder when it is destroyed, so this object must live as long as the file is
    // read. The static in transcript() holds it until the program ends.
    QTemporaryDir dir;
    QString path;
    // Counted once per turn written. The benchmarks expect as many turns from the reader, and as
    // many entries in the store.
    int prompts = 0;
};

const Transcript& transcript()
{
    static const std::unique_ptr<Transcript> made = [] {
        auto t = std::make_unique<Transcript>();
        t->path = t->dir.path() + QStringLiteral("/session.jsonl");
        QFile file(t->path);
        if (!file.open(QIODevice::WriteOnly))
            return t;
        // 40 lines of 59 characters, 2,400 bytes once each line break is escaped. Ten of these a
        // prompt make 24,000 bytes of tool output, so fewer than 2,200 prompts fill the file.
        const QString output = QStringLiteral("    int value = compute(input); // a line of a source file\n").repeated(40);
        qsizetype written = 0;
        QDateTime time = QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
        // Each call moves the shared clock on by 1.5 seconds, so times rise strictly in file
        // order. A turn takes 32 stamps (the prompt, three for each of ten steps, the end), which
        // is 48 seconds.
        const auto stamp = [&] {
            time = time.addMSecs(1500);
            return time.toString(Qt::ISODateWithMs);
        };
        for (int p = 0; written < kTranscriptBytes; ++p, ++t->prompts) {
            QByteArray turn;
            // The prompt is the line with a uuid and the session id, and its content is a plain
            // string. The session id has to match the one the feed is given in
            // BM_FoldTranscript50MBIntoEntries.
            turn += compact({{QStringLiteral("type"), QStringLiteral("user")},
                             {QStringLiteral("uuid"), QStringLiteral("prompt-%1").arg(p)},
                             {QStringLiteral("sessionId"), QStringLiteral("sess")},
                             {QStringLiteral("timestamp"), stamp()},
                             {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                                     {QStringLiteral("content"), QStringLiteral("Please do step %1 of the plan.").arg(p)}}}});
            // Text and tool call of a step are two lines with one message id, so a reader has to
            // put them together by id; the result follows as a third line.
            for (int k = 0; k < 10; ++k) {
                const QString id = QStringLiteral("m%1-%2").arg(p).arg(k);
                const QString tool = QStringLiteral("toolu_%1_%2").arg(p).arg(k);
                turn += compact({{QStringLiteral("type"), QStringLiteral("assistant")},
                                 {QStringLiteral("timestamp"), stamp()},
                                 {QStringLiteral("message"), message(id, QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                                                                {QStringLiteral("text"), prose(k)}}})}});
                turn += compact({{QStringLiteral("type"), QStringLiteral("assistant")},
                                 {QStringLiteral("timestamp"), stamp()},
                                 {QStringLiteral("message"), message(id, QJsonArray{toolUse(tool, k)})}});
                turn += compact(toolResultLine(tool, output, stamp()));
            }
            // The only message of the turn with a stop reason. It marks the turn as ended, where
            // the steps before it leave it open.
            turn += compact({{QStringLiteral("type"), QStringLiteral("assistant")},
                             {QStringLiteral("timestamp"), stamp()},
                             {QStringLiteral("message"), message(QStringLiteral("end-%1").arg(p),
                                                                 QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                                                        {QStringLiteral("text"), QStringLiteral("Done with step %1.").arg(p)}}},
                                                                 "end_turn")}});
            // Written turn by turn, so memory holds one turn at a time and not the whole 50 MB.
            file.write(turn);
            written += turn.size();
        }
        return t;
    }();
    return *made;
}

// Reading the whole file from a fresh reading: framing, JSON, line rules and reducers.
void BM_FoldTranscript50MB(benchmark::State& state)
{
    const Transcript& t = transcript();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        // The empty reading makes every iteration start at the first byte. Passing on the reading
        // of the iteration before would leave it nothing new to fold.
        auto [reading, changed] = ChatTranscriptFeed::read({}, t.path, now);
        if (reading.turnCount() != std::size_t(t.prompts))
            state.SkipWithError("wrong turn count");
        benchmark::DoNotOptimize(changed);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(t.path).size());
    state.counters["turns"] = t.prompts;
}

// The one application object of the cases that tick a feed.
void eventLoop()
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does;
    // hence statics and not locals. Later calls find the application already made.
    static int argc = 1;
    static char name[] = "bench_transcripts";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// The same through a feed's tick, with the flush that writes every turn into an empty
// chat: the first tick of a feed for a chat with a long history.
void BM_FoldTranscript50MBIntoEntries(benchmark::State& state)
{
    const Transcript& t = transcript();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The tick hands its result back through the event loop.
    eventLoop();
    for (auto _ : state) {
        // Each iteration needs an empty store, or the feed would find its turns written already.
        // The setup is kept out of the timing.
        state.PauseTiming();
        QTemporaryDir dir;
        // The store refers to the writer and the feed to the store, so they are declared in this
        // order and destroyed in the reverse one. Nothing here advances the manual scheduler, so a
        // save waiting for its delay does not fall into the folding.
        auto writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        ConversationStore store(dir.path() + QStringLiteral("/conversations.json"), dir.path() + QStringLiteral("/chats.json"),
                                *writer, [now] { return now; });
        const QUuid product = QUuid::createUuid();
        const QUuid chat = store.createChat(product).id;
        ChatTranscriptFeed feed(chat, product, QStringLiteral("sess"), t.path, store, [now] { return now; });
        state.ResumeTiming();

        // One tick: the read off the main thread, then the flush back on it.
        feed.tick();
        // tick() returns before the folding is done, and the result arrives as an event. Waiting
        // for events lets the thread sleep in between instead of spinning, and the loop ends when
        // the feed no longer reports that it is folding.
        while (feed.isFolding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The store is new and holds only this feed's chat, so its total must be one entry for
        // each prompt.
        if (store.entryCount() != t.prompts)
            state.SkipWithError("wrong entry count");
    }
    state.counters["entries"] = t.prompts;
}

// A feed's flush beside a history of 10,000, 20,000 and 40,000 entries in twenty other chats,
// each flush after a change elsewhere in the store (an answer streaming into another chat):
// the feed's few turns are written already, so what is timed is what the flush reads of the
// store to find them.
void BM_FlushBesideALongHistory(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    eventLoop();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/session.jsonl");
    {
        // The block closes the file, and so writes out what is still buffered, before the feed
        // reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write the transcript");
        // Three short turns, each a prompt and an answer that ends it, so the feed's own share
        // stays small and the same beside every size of history.
        for (int p = 0; p < 3; ++p) {
            file.write(compact({{QStringLiteral("type"), QStringLiteral("user")},
                                {QStringLiteral("uuid"), QStringLiteral("prompt-%1").arg(p)},
                                {QStringLiteral("sessionId"), QStringLiteral("sess")},
                                {QStringLiteral("timestamp"), now.addSecs(p).toString(Qt::ISODateWithMs)},
                                {QStringLiteral("message"),
                                 QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                             {QStringLiteral("content"),
                                              QStringLiteral("Step %1, please.").arg(p)}}}}));
            file.write(compact({{QStringLiteral("type"), QStringLiteral("assistant")},
                                {QStringLiteral("timestamp"), now.addSecs(p).toString(Qt::ISODateWithMs)},
                                {QStringLiteral("message"),
                                 message(QStringLiteral("m%1").arg(p),
                                         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                                {QStringLiteral("text"), prose(p)}}},
                                         "end_turn")}}));
        }
    }
    auto writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
    ConversationStore store(dir.path() + QStringLiteral("/conversations.json"),
                            dir.path() + QStringLiteral("/chats.json"), *writer, [now] { return now; });
    const QUuid product = QUuid::createUuid();
    std::vector<QUuid> others;
    for (int c = 0; c < 20; ++c)
        others.push_back(store.createChat(product).id);
    std::vector<ConversationEntry> history;
    for (int n = 0; n < int(state.range(0)); ++n) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        // Dealt out in turn: of 10,000 entries each of the twenty chats gets 500, and of 40,000
        // each gets 2,000.
        entry.chatID = others[std::size_t(n) % others.size()];
        entry.kind = n % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
        // One second apart and all in the past: even the last of 40,000 lies 60,001 seconds before
        // now, so the whole history is older than the feed's turns.
        entry.at = now.addSecs(-100'000 + n);
        entry.text = prose(n);
        history.push_back(std::move(entry));
    }
    // Taken before the history is moved into the store, after which the vector can't be relied on.
    // The last entry plays the answer being streamed, and it sits in one of the other chats.
    const QUuid streaming = history.back().id;
    store.appendAll(std::move(history));
    const QUuid chat = store.createChat(product).id;
    ChatTranscriptFeed feed(chat, product, QStringLiteral("sess"), path, store, [now] { return now; });
    // The first tick does the reading and writes the three turns outside the timed loop, so the
    // flushes below find them in the store.
    feed.tick();
    while (feed.isFolding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Without its turns in the store the feed would have them still to write, and the loop would
    // time a different job.
    if (store.entriesInChat(chat).size() < 3)
        return state.SkipWithError("the feed wrote no turns");
    int chunk = 0;
    for (auto _ : state) {
        // The text differs at each pass, so the store has really changed before every flush. Both
        // calls are timed; with Persist::No neither asks for a save.
        store.updateEntryContent(streaming, {}, prose(++chunk), ConversationStore::Persist::No);
        feed.flush(ConversationStore::Persist::No);
    }
    state.counters["entries"] = double(store.entryCount());
}
// The three results are to be read side by side: a time that grows with the size means that the
// work depends on the chats the feed has nothing to do with.
BENCHMARK(BM_FlushBesideALongHistory)->Arg(10'000)->Arg(20'000)->Arg(40'000)->Unit(benchmark::kMicrosecond);

// The recorded transcripts of real Claude Code sessions (../shared/realdata beside the
// sources), one after another until the file holds 50 MB; each round gets its own line ids
// so its prompts open turns of their own.
struct RealTranscript {
    QTemporaryDir dir;
    QString path;
    // Set when there is no usable file. Both benchmarks that use it check this first and give up
    // with the message before they touch the path.
    QString error;
};

QString realDataFolder()
{
    // The environment variable wins over the search and is taken as it is, without a check that
    // the folder exists.
    if (const QString set = qEnvironmentVariable("ORVANE_REALDATA_DIR"); !set.isEmpty())
        return set;
    QDir dir(QStringLiteral(ORVANE_BENCH_SOURCE_DIR));
    // Goes up before it looks, so the source folder itself is not tried and the nearest ancestor
    // wins. From /w/app/bench it tries /w/app/shared/realdata, then /w/shared/realdata, then
    // /shared/realdata; cdUp() fails at the root and ends the loop.
    while (dir.cdUp()) {
        if (QFileInfo(dir.filePath(QStringLiteral("shared/realdata"))).isDir())
            return dir.filePath(QStringLiteral("shared/realdata"));
    }
    return {};
}

const RealTranscript& realTranscript()
{
    static const std::unique_ptr<RealTranscript> made = [] {
        auto t = std::make_unique<RealTranscript>();
        const QString folder = realDataFolder();
        QByteArray recorded;
        // Takes subfolders in as well. The iterator promises no order, so the sessions may follow
        // one another differently on another machine.
        QDirIterator it(folder + QStringLiteral("/claude-transcripts"), {QStringLiteral("*.jsonl")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) {
                recorded += file.readAll();
                // A file that stops without a line break would otherwise run into the first line
                // of the next one and spoil both.
                if (!recorded.endsWith('\n'))
                    recorded += '\n';
            }
        }
        // Also guards the loop below: with nothing recorded, `written` would never grow and the
        // loop would never end.
        if (recorded.isEmpty()) {
            t->error = QStringLiteral("no recorded transcripts in ../shared/realdata");
            return t;
        }
        t->path = t->dir.path() + QStringLiteral("/real.jsonl");
        QFile out(t->path);
        if (!out.open(QIODevice::WriteOnly)) {
            t->error = QStringLiteral("cannot write the transcript");
            return t;
        }
        qsizetype written = 0;
        for (int round = 0; written < kTranscriptBytes; ++round) {
            // Starts from the unmarked bytes each time, so the marks of earlier rounds do not pile
            // up.
            QByteArray copy = recorded;
            const QByteArray mark = QByteArray::number(round) + '-';
            // In round 2 an id "ab" becomes "2-ab". Parent ids get the same mark, so the links
            // within a round still meet and none leads into another round. The pattern has no
            // space after the colon, so it fits compact JSON only.
            copy.replace("\"uuid\":\"", "\"uuid\":\"" + mark);
            copy.replace("\"parentUuid\":\"", "\"parentUuid\":\"" + mark);
            out.write(copy);
            written += copy.size();
        }
        return t;
    }();
    return *made;
}

// The baseline: every line of the real transcripts read as JSON, nothing more.
void BM_PlainParseRealTranscripts50MB(benchmark::State& state)
{
    const RealTranscript& t = realTranscript();
    if (!t.error.isEmpty()) {
        state.SkipWithError(t.error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        // Opened again in each iteration, so every pass reads from the start.
        QFile file(t.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read");
            return;
        }
        std::size_t objects = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            // A line that is not valid JSON gives a null document and is not counted; it does not
            // stop the run.
            if (QJsonDocument::fromJson(line).isObject())
                ++objects;
        }
        benchmark::DoNotOptimize(objects);
    }
    // The same file and the same byte count as in BM_FoldRealTranscripts50MB, so the two
    // throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * QFileInfo(t.path).size());
}

// The transcript reader over the same file: framing, JSON, line rules and reducers.
void BM_FoldRealTranscripts50MB(benchmark::State& state)
{
    const RealTranscript& t = realTranscript();
    if (!t.error.isEmpty()) {
        state.SkipWithError(t.error.toUtf8().constData());
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Kept outside the loop so that the counter can report the last pass. Real sessions have no
    // turn count known beforehand, so it is shown and not checked.
    std::size_t turns = 0;
    for (auto _ : state) {
        auto [reading, changed] = ChatTranscriptFeed::read({}, t.path, now);
        turns = reading.turnCount();
        benchmark::DoNotOptimize(changed);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(t.path).size());
    state.counters["turns"] = double(turns);
}

} // namespace

// The baseline is registered just before the reader it is compared with, so their results stand
// together. The cases that go through a 50 MB file have a fixed number of iterations; the framing
// cases leave it to the library.
BENCHMARK(BM_PlainParseRealTranscripts50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FoldRealTranscripts50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FrameStreamJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAndParseStreamJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldTranscript50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FoldTranscript50MBIntoEntries)->Unit(benchmark::kMillisecond)->Iterations(1);
