// The conversation store on a file of 20,000 entries across 200 chats: opening it, writing
// the entries file, 1,000 appended entries with their coalesced saves (each append also
// rewrites chats.json at once, as the store does), and batches of 100 entries into one chat
// (a feed's flush, an import). Then one chat renamed among 200, 2,000 and 20,000 chats: the
// change with its write of chats.json at once, which should grow with what changed, not with
// the chats kept.
#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ManualScheduler.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>

using namespace orvane;

namespace {

// 200 chats of 100 entries make the 20,000 entries of the file.
constexpr int kChats = 200;
constexpr int kEntriesPerChat = 100;
constexpr int kProducts = 10;
constexpr int kAppends = 1000;
constexpr int kBatch = 100;
// Time between two appends: about five windows of the entries file over the run.
constexpr double kAppendGapSeconds = 0.01;

// Spreads the chats over the ten products by remainder and pads the number to twelve digits: chat
// 23 belongs to product 3, whose id ends in 000000000003.
QUuid productOf(int chat)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(chat % kProducts, 12, 10, QLatin1Char('0')));
}

// The id follows from the number alone, so a benchmark can name a chat that was written to the
// file earlier. The third group of digits is followed by 9000 here and 8000 in productOf, so a
// chat's id never equals a product's.
QUuid chatID(int chat)
{
    return QUuid(QStringLiteral("00000000-0000-4000-9000-%1").arg(chat, 12, 10, QLatin1Char('0')));
}

// The remainder of n by 4 picks the kind, so four entries in a row cover a prompt, an answer with
// blocks, an event and a Codex message. Chat, product and time follow from the arguments, but the
// id is random, so the same n can be appended again as a new entry.
ConversationEntry sampleEntry(int chat, int n, const QDateTime& at)
{
    ConversationEntry e;
    e.id = QUuid::createUuid();
    e.productID = productOf(chat);
    e.chatID = chatID(chat);
    e.at = at;
    switch (n % 4) {
    case 0:
        e.kind = ConversationEntry::Kind::User;
        e.text = QStringLiteral("Please make the settings window remember its size and position (%1).").arg(n);
        break;
    case 1: {
        e.kind = ConversationEntry::Kind::Foreman;
        e.text = QStringLiteral("I looked at the window code and stored the size in the settings file.");
        e.turnFinished = true;
        e.turnEndedAt = at.addSecs(40);
        ConversationBlock step;
        step.id = QStringLiteral("toolu_%1").arg(n);
        step.kind = ConversationBlock::Kind::Activity;
        // The activity carries the same id as the block that holds it.
        step.activity = BlockActivity{step.id, QStringLiteral("reads %@"), QStringLiteral("src/settings/Window.cpp"),
                                      BlockActivity::Status::Done, std::nullopt};
        ConversationBlock prose;
        prose.id = QStringLiteral("text-%1").arg(n);
        prose.kind = ConversationBlock::Kind::Markdown;
        prose.text = QStringLiteral("The size is now kept in `window.json` and restored on start.\n\n- width\n- height");
        e.blocks = {step, prose};
        break;
    }
    case 2:
        e.kind = ConversationEntry::Kind::Event;
        e.text = QStringLiteral("Run finished: 3 files changed.");
        e.tone = ConversationEntry::Tone::Good;
        break;
    default:
        e.kind = ConversationEntry::Kind::Codex;
        e.text = QStringLiteral("Reviewed the change; no issues found.");
        break;
    }
    return e;
}

// The two files of the store, with their bytes also kept in memory, so that restore() can put the
// first state back after a benchmark has written to them without building the JSON again.
struct Files {
    QTemporaryDir dir;
    QString entriesPath;
    QString chatsPath;
    QByteArray entries;
    QByteArray chats;

    Files()
    {
        entriesPath = dir.filePath(QStringLiteral("conversations.json"));
        chatsPath = dir.filePath(QStringLiteral("chats.json"));
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1740823200, Qt::UTC);
        QJsonArray entryArray;
        QJsonArray chatArray;
        // Entries are written chat by chat, and oldest first within a chat. Chats start a minute
        // apart and their entries are a minute apart too, so the chats overlap in time: entry 1 of
        // chat 0 and entry 0 of chat 1 both stand at start + 60 seconds.
        for (int c = 0; c < kChats; ++c) {
            Chat chat;
            chat.id = chatID(c);
            chat.productID = productOf(c);
            chat.title = QStringLiteral("Chat %1").arg(c);
            chat.createdAt = start.addSecs(c * 60);
            // The last entry is at 99 minutes after the start of its chat, so this is one minute
            // later than any entry in it.
            chat.updatedAt = chat.createdAt.addSecs(kEntriesPerChat * 60);
            chat.firstMessage = QStringLiteral("Please make the settings window remember its size.");
            chatArray.append(chat.toJson());
            for (int n = 0; n < kEntriesPerChat; ++n)
                entryArray.append(sampleEntry(c, n, chat.createdAt.addSecs(n * 60)).toJson());
        }
        entries = json::write(entryArray).value();
        chats = json::write(chatArray, {json::Layout::Indented}).value();
        restore();
    }

    void restore() const
    {
        for (const auto& [path, bytes] : {std::pair{entriesPath, entries}, std::pair{chatsPath, chats}}) {
            // The file is closed at the end of each turn of the loop, so its bytes are written out
            // before a store opens the path.
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(bytes);
        }
    }
};

// Built on the first call and then shared by the benchmarks that use it, so building the 20,000
// entries is paid for once. Changes made on disk stay for the next benchmark; one that needs the
// first state calls restore().
Files& files()
{
    static Files shared;
    return shared;
}

// Joins the coalesced writes with a scheduler the benchmark can move forward by hand. Declare it
// before the store that uses it, so that it is destroyed after the store.
struct Writer {
    ManualScheduler* scheduler;
    std::unique_ptr<CoalescedWrites> writes;

    Writer()
    {
        auto owned = std::make_unique<ManualScheduler>();
        // Taken before the move, which leaves owned empty. The pointer does not own the scheduler
        // and is good only as long as writes is.
        scheduler = owned.get();
        writes = std::make_unique<CoalescedWrites>(std::move(owned));
    }
};

void BM_OpenConversations(benchmark::State& state)
{
    Files& f = files();
    Writer writer;
    for (auto _ : state) {
        // The store is also destroyed inside the loop, so the time covers opening and closing it.
        ConversationStore store(f.entriesPath, f.chatsPath, *writer.writes);
        benchmark::DoNotOptimize(store.entryCount());
    }
    state.counters["entries"] = kChats * kEntriesPerChat;
}
BENCHMARK(BM_OpenConversations)->Unit(benchmark::kMillisecond);

void BM_SaveConversations(benchmark::State& state)
{
    Files& f = files();
    Writer writer;
    ConversationStore store(f.entriesPath, f.chatsPath, *writer.writes);
    for (auto _ : state) {
        store.saveEntries();
        // Flushing in the same pass makes every pass pay for its own save rather than leave it
        // waiting in the window.
        writer.writes->flush(f.entriesPath);
    }
    state.counters["bytes"] = static_cast<double>(QFile(f.entriesPath).size());
}
BENCHMARK(BM_SaveConversations)->Unit(benchmark::kMillisecond);

void BM_AppendWithCoalescedSaves(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        state.PauseTiming();
        // Puts back the 20,000 entries, so that a pass does not start with the 1,000 that the pass
        // before it appended.
        f.restore();
        Writer writer;
        auto store = std::make_unique<ConversationStore>(f.entriesPath, f.chatsPath, *writer.writes);
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1741000000, Qt::UTC);
        state.ResumeTiming();

        for (int n = 0; n < kAppends; ++n) {
            // The appends go round the chats, five to each of the 200. As 200 is a multiple of 4,
            // a chat gets the same kind each time: chat 3 gets n = 3, 203, 403, 603 and 803, all
            // Codex messages.
            store->append(sampleEntry(n % kChats, n, start.addSecs(n)));
            // The scheduler's time moves 10 ms for each append, 10 seconds over the run, without
            // any real waiting.
            writer.scheduler->advance(kAppendGapSeconds);
        }
        // Still on the clock, so the save left pending by the last appends is counted too.
        writer.writes->flushAll();

        state.PauseTiming();
        // The store goes before the writer it refers to, and off the clock.
        store.reset();
        state.ResumeTiming();
    }
    state.counters["appends"] = kAppends;
}
BENCHMARK(BM_AppendWithCoalescedSaves)->Unit(benchmark::kMillisecond)->Iterations(3);

// One batch of entries into one chat on the main thread: the entries, the chats written at
// once and the entries file scheduled (written afterwards, off the clock, as the writer's
// queue would).
void BM_AppendBatch(benchmark::State& state)
{
    Files& f = files();
    f.restore();
    Writer writer;
    ConversationStore store(f.entriesPath, f.chatsPath, *writer.writes);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1741000000, Qt::UTC);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew in each pass because appendAll takes the vector by move; the pause keeps the
        // building out of the time.
        std::vector<ConversationEntry> batch;
        batch.reserve(kBatch);
        for (int n = 0; n < kBatch; ++n)
            batch.push_back(sampleEntry(round % kChats, n, start.addSecs(round * kBatch + n)));
        // Each pass takes the next chat and carries the times on: round 2 with n = 5 is start +
        // 205 seconds. Twenty passes fill chats 0 to 19 once each, and the store grows from 20,000
        // to 22,000 entries, as the files are restored only before the loop.
        ++round;
        state.ResumeTiming();

        store.appendAll(std::move(batch));

        state.PauseTiming();
        // Leaves nothing pending, so the next pass does not pay for this batch's write.
        writer.writes->flushAll();
        state.ResumeTiming();
    }
    state.counters["entries"] = kBatch;
}
BENCHMARK(BM_AppendBatch)->Unit(benchmark::kMillisecond)->Iterations(20);

// A chats file of `count` chats that want a work copy (kept though they have no entries).
QByteArray manyChats(int count)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1740823200, Qt::UTC);
    QJsonArray array;
    for (int c = 0; c < count; ++c) {
        Chat chat;
        chat.id = chatID(c);
        chat.productID = productOf(c);
        chat.title = QStringLiteral("Chat %1").arg(c);
        chat.createdAt = start.addSecs(c);
        chat.updatedAt = chat.createdAt;
        chat.firstMessage = QStringLiteral("Please make the settings window remember its size.");
        chat.wantsCopy = true;
        array.append(chat.toJson());
    }
    return json::write(array, {json::Layout::Indented}).value();
}

void BM_RenameOneChatAmong(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    // No entries file is created at this path, so the store opens with chats alone.
    const QString entriesPath = dir.filePath(QStringLiteral("conversations.json"));
    const QString chatsPath = dir.filePath(QStringLiteral("chats.json"));
    {
        // The inner scope closes the file, which writes out its buffer, before the store reads it.
        QFile file(chatsPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(manyChats(count));
    }
    Writer writer;
    ConversationStore store(entriesPath, chatsPath, *writer.writes);
    // The first write after opening encodes every chat once.
    store.renameChat(chatID(0), QStringLiteral("Opened"));
    int round = 0;
    for (auto _ : state) {
        // Counted up first, so the names start at "Renamed 1" and differ in every pass. With 200
        // chats, round 200 wraps to chat 0 and round 201 gives chat 1 a new title again, so no
        // rename repeats the title already there.
        ++round;
        store.renameChat(chatID(round % count), QStringLiteral("Renamed %1").arg(round));
    }
    state.counters["chats"] = count;
}
BENCHMARK(BM_RenameOneChatAmong)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
