// An answer streamed into the open chat of a store of 2,000, 20,000 or 40,000 entries: one chunk
// is the entry's new content (not saved, as streaming goes) and the questions the chat screen
// asks about the open chat after it (whether it has entries, user messages, queued ones, and
// its last entry and last user message). And one save of it: a saving chunk and the save its
// coalescing window then makes, on disk. The cost of either should follow what changed, not the
// size of the store, and so should a chunk followed by a read of the chat's whole list: each
// ratio benchmark prints the ratio of the largest to the smallest.
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ManualScheduler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace orvane;

namespace {

constexpr int kChats = 50;
constexpr int kSizes[] = {2000, 20000, 40000};

QUuid chatID(int chat)
{
    return QUuid(QStringLiteral("00000000-0000-4000-9000-%1").arg(chat, 12, 10, QLatin1Char('0')));
}

const QUuid kProduct(QStringLiteral("00000000-0000-4000-8000-000000000001"));

ConversationEntry sampleEntry(int chat, int n, const QDateTime& at)
{
    ConversationEntry e;
    e.id = QUuid::createUuid();
    e.productID = kProduct;
    e.chatID = chatID(chat);
    e.at = at;
    e.kind = n % 3 == 0 ? ConversationEntry::Kind::User : ConversationEntry::Kind::Foreman;
    e.text = QStringLiteral("The settings window keeps its size across restarts (%1).").arg(n);
    return e;
}

// A store whose entries sit in `kChats` chats, nine tenths of them in the open one (the first).
struct Streaming {
    QTemporaryDir dir;
    ManualScheduler* scheduler = nullptr;
    std::unique_ptr<CoalescedWrites> writes;
    std::unique_ptr<ConversationStore> store;
    QString entriesPath;
    QUuid answerID;
    int chunk = 0;

    explicit Streaming(int total)
    {
        auto owned = std::make_unique<ManualScheduler>();
        scheduler = owned.get();
        writes = std::make_unique<CoalescedWrites>(std::move(owned));
        entriesPath = dir.filePath(QStringLiteral("conversations.json"));
        store = std::make_unique<ConversationStore>(entriesPath, dir.filePath(QStringLiteral("chats.json")), *writes);
        for (int c = 0; c < kChats; ++c)
            store->addChat([&] {
                Chat chat;
                chat.id = chatID(c);
                chat.productID = kProduct;
                chat.createdAt = QDateTime::fromSecsSinceEpoch(1740823200 + c, Qt::UTC);
                chat.updatedAt = chat.createdAt;
                return chat;
            }());
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1740823200, Qt::UTC);
        std::vector<ConversationEntry> entries;
        for (int n = 0; n < total - 1; ++n) {
            const int chat = n % 10 == 0 ? 1 + (n / 10) % (kChats - 1) : 0;
            entries.push_back(sampleEntry(chat, n, start.addSecs(n)));
        }
        ConversationEntry answer = sampleEntry(0, 1, start.addSecs(total));
        answerID = answer.id;
        entries.push_back(std::move(answer));
        store->appendAll(std::move(entries));
        writes->flush(entriesPath);
    }

    void nextChunk(ConversationStore::Persist persist)
    {
        ++chunk;
        ConversationBlock block;
        block.id = QStringLiteral("text-1");
        block.kind = ConversationBlock::Kind::Markdown;
        block.text = QStringLiteral("chunk ").repeated(chunk % 400 + 1);
        store->updateEntryContent(answerID, {block}, block.text, persist);
    }

    void oneChunk()
    {
        nextChunk(ConversationStore::Persist::No);
        const QUuid open = chatID(0);
        benchmark::DoNotOptimize(store->hasEntriesInChat(open));
        benchmark::DoNotOptimize(store->chatHasUserMessages(open));
        benchmark::DoNotOptimize(store->chatHasQueuedUserMessages(open));
        benchmark::DoNotOptimize(store->lastEntryIDInChat(open));
        benchmark::DoNotOptimize(store->lastUserMessageIDInChat(open));
    }

    // A chunk, then the open chat's whole list read, as a reader of the chat's entries does.
    void oneChunkRead()
    {
        nextChunk(ConversationStore::Persist::No);
        benchmark::DoNotOptimize(store->entriesInChat(chatID(0)).size());
    }

    // A chunk of the answer, saved, and the save's window closed.
    void oneSave()
    {
        nextChunk(ConversationStore::Persist::Yes);
        scheduler->advance(ConversationStore::kEntriesSaveDelay);
    }
};

Streaming& streaming(int total)
{
    static std::map<int, std::unique_ptr<Streaming>> made;
    auto& slot = made[total];
    if (!slot)
        slot = std::make_unique<Streaming>(total);
    return *slot;
}

void BM_StreamedChunk(benchmark::State& bench)
{
    Streaming& s = streaming(static_cast<int>(bench.range(0)));
    for (auto _ : bench)
        s.oneChunk();
    bench.counters["entries"] = static_cast<double>(s.store->entryCount());
}
BENCHMARK(BM_StreamedChunk)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

// The mean step at each size, measured again outside the framework, and the ratio of the
// largest store's step to the smallest's (near 1 when a step costs what it changed).
void ratioOf(benchmark::State& bench, const char* what, int steps, void (Streaming::*step)())
{
    std::map<int, double> meanUs;
    for (auto _ : bench) {
        for (int size : kSizes) {
            Streaming& s = streaming(size);
            const auto from = std::chrono::steady_clock::now();
            for (int i = 0; i < steps; ++i)
                (s.*step)();
            meanUs[size] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count()
                / steps;
        }
    }
    const double ratio = meanUs[kSizes[2]] / std::max(meanUs[kSizes[0]], 1e-9);
    bench.counters["us_2000"] = meanUs[kSizes[0]];
    bench.counters["us_20000"] = meanUs[kSizes[1]];
    bench.counters["us_40000"] = meanUs[kSizes[2]];
    bench.counters["ratio_40000_to_2000"] = ratio;
    std::printf("%s: %.1f us at 2,000, %.1f us at 20,000, %.1f us at 40,000 entries; 40,000/2,000 = %.2f\n", what,
                meanUs[kSizes[0]], meanUs[kSizes[1]], meanUs[kSizes[2]], ratio);
}

void BM_StreamedChunkRatio(benchmark::State& bench) { ratioOf(bench, "streamed chunk", 200, &Streaming::oneChunk); }
BENCHMARK(BM_StreamedChunkRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamedChunkRead(benchmark::State& bench)
{
    Streaming& s = streaming(static_cast<int>(bench.range(0)));
    for (auto _ : bench)
        s.oneChunkRead();
}
BENCHMARK(BM_StreamedChunkRead)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

void BM_StreamedChunkReadRatio(benchmark::State& bench)
{
    ratioOf(bench, "streamed chunk, then the chat's list read", 200, &Streaming::oneChunkRead);
}
BENCHMARK(BM_StreamedChunkReadRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamedSave(benchmark::State& bench)
{
    Streaming& s = streaming(static_cast<int>(bench.range(0)));
    const int before = s.writes->writtenCount(s.entriesPath);
    for (auto _ : bench)
        s.oneSave();
    bench.counters["entries"] = static_cast<double>(s.store->entryCount());
    bench.counters["whole_writes"] = static_cast<double>(s.writes->writtenCount(s.entriesPath) - before);
}
BENCHMARK(BM_StreamedSave)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

void BM_StreamedSaveRatio(benchmark::State& bench) { ratioOf(bench, "streamed save", 100, &Streaming::oneSave); }
BENCHMARK(BM_StreamedSaveRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
