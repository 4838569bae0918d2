// The conversation store as one chat grows long: a state of 10 products and 50 chats, one of
// which holds 2,000, 20,000 or 80,000 mixed entries (about 1.5 KB of JSON each, as folded
// transcripts are). One append on the main thread at each size (the entry, the chats written
// at once, the entries' coalesced save: the main thread's share when the window closes is the
// snapshot, the encoding and writing are the queue's and run off the clock); the queue's work
// for one save; and what the store holds in memory per entry with no chat open.
#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ManualScheduler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <map>
#include <memory>

using namespace orvane;

namespace {

constexpr int kProducts = 10;
constexpr int kChats = 50;
constexpr int kEntriesPerSmallChat = 10;
// Appends between two closings of the save window.
constexpr int kBurst = 50;

QUuid productOf(int chat)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(chat % kProducts, 12, 10, QLatin1Char('0')));
}

QUuid chatID(int chat)
{
    return QUuid(QStringLiteral("00000000-0000-4000-9000-%1").arg(chat, 12, 10, QLatin1Char('0')));
}

QString prose(int n, int words)
{
    static const QStringList vocabulary = QStringLiteral(
        "the window size settings file restores position on start and keeps every change of the user in "
        "one place so that a restart never loses what was set; see `Window::restore` and the tests")
                                              .split(QLatin1Char(' '));
    QString text;
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            text += w % 17 == 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
        text += vocabulary.at((n * 7 + w * 3) % vocabulary.size());
    }
    return text;
}

// Mixed as a folded transcript is: prompts, answers with steps and prose, events, reviews.
ConversationEntry sampleEntry(int chat, int n, const QDateTime& at)
{
    ConversationEntry e;
    e.id = QUuid::createUuid();
    e.productID = productOf(chat);
    e.chatID = chatID(chat);
    e.at = at;
    switch (n % 5) {
    case 0:
        e.kind = ConversationEntry::Kind::User;
        e.text = prose(n, 40);
        break;
    case 1:
    case 2: {
        e.kind = ConversationEntry::Kind::Foreman;
        e.turnFinished = true;
        e.turnEndedAt = at.addSecs(40);
        for (int s = 0; s < 3; ++s) {
            ConversationBlock step;
            step.id = QStringLiteral("toolu_%1_%2").arg(n).arg(s);
            step.kind = ConversationBlock::Kind::Activity;
            step.activity = BlockActivity{step.id, s == 0 ? QStringLiteral("reads %@") : QStringLiteral("runs %@"),
                                          QStringLiteral("src/settings/Window%1.cpp").arg(s),
                                          BlockActivity::Status::Done, QStringLiteral("exit 0")};
            e.blocks.push_back(step);
        }
        ConversationBlock answer;
        answer.id = QStringLiteral("text-%1").arg(n);
        answer.kind = ConversationBlock::Kind::Markdown;
        answer.text = prose(n, 130);
        e.blocks.push_back(answer);
        e.text = answer.text;
        break;
    }
    case 3:
        e.kind = ConversationEntry::Kind::Event;
        e.text = QStringLiteral("Run finished: %1 files changed.").arg(n % 9);
        e.tone = ConversationEntry::Tone::Good;
        break;
    default:
        e.kind = ConversationEntry::Kind::Codex;
        e.text = prose(n, 60);
        break;
    }
    return e;
}

// The two files of a state whose first chat holds `longChat` entries.
struct State {
    QTemporaryDir dir;
    QString entriesPath;
    QString chatsPath;
    QByteArray entries;
    QByteArray chats;
    int entryCount = 0;

    explicit State(int longChat)
    {
        entriesPath = dir.filePath(QStringLiteral("conversations.json"));
        chatsPath = dir.filePath(QStringLiteral("chats.json"));
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1740823200, Qt::UTC);
        QJsonArray entryArray;
        QJsonArray chatArray;
        for (int c = 0; c < kChats; ++c) {
            const int count = c == 0 ? longChat : kEntriesPerSmallChat;
            Chat chat;
            chat.id = chatID(c);
            chat.productID = productOf(c);
            chat.title = QStringLiteral("Chat %1").arg(c);
            chat.createdAt = start.addSecs(c * 60);
            chat.updatedAt = chat.createdAt.addSecs(count * 60);
            chat.firstMessage = QStringLiteral("Please make the settings window remember its size.");
            chatArray.append(chat.toJson());
            for (int n = 0; n < count; ++n)
                entryArray.append(sampleEntry(c, n, chat.createdAt.addSecs(n * 60)).toJson());
            entryCount += count;
        }
        entries = json::write(entryArray).value();
        chats = json::write(chatArray, {json::Layout::Indented}).value();
        restore();
    }

    void restore() const
    {
        for (const auto& [path, bytes] : {std::pair{entriesPath, entries}, std::pair{chatsPath, chats}}) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(bytes);
        }
    }
};

State& state(int longChat)
{
    static std::map<int, std::unique_ptr<State>> made;
    auto& slot = made[longChat];
    if (!slot)
        slot = std::make_unique<State>(longChat);
    return *slot;
}

struct Writer {
    ManualScheduler* scheduler;
    std::unique_ptr<CoalescedWrites> writes;

    Writer()
    {
        auto owned = std::make_unique<ManualScheduler>();
        scheduler = owned.get();
        writes = std::make_unique<CoalescedWrites>(std::move(owned));
    }
};

// One answer appended to the long chat, with the store's saves as the main thread pays them.
void BM_AppendToLongChat(benchmark::State& bench)
{
    State& s = state(static_cast<int>(bench.range(0)));
    s.restore();
    Writer writer;
    ConversationStore store(s.entriesPath, s.chatsPath, *writer.writes);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    int n = 0;
    for (auto _ : bench) {
        store.append(sampleEntry(0, 1 + 5 * n, start.addSecs(n)));
        if (++n % kBurst == 0) {
            // The window closes: the snapshot is the main thread's; encoding and writing it
            // are the queue's (BM_EntriesSaveOnTheQueue), so the snapshot is dropped here.
            writer.writes->settle(s.entriesPath);
            bench.PauseTiming();
            (void)writer.writes->writeNow(s.entriesPath, [] { return std::optional<QByteArray>("[]"); });
            bench.ResumeTiming();
        }
    }
    bench.counters["entries"] = static_cast<double>(s.entryCount);
}
BENCHMARK(BM_AppendToLongChat)->Arg(2000)->Arg(20000)->Arg(80000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// One message of the user appended to the long chat: on disk when append returns (through
// the journal), the entries' save left to the coalescing window as for an answer.
void BM_AppendUserMessageToLongChat(benchmark::State& bench)
{
    State& s = state(static_cast<int>(bench.range(0)));
    s.restore();
    QFile::remove(QFileInfo(s.entriesPath).dir().filePath(QStringLiteral("conversations.journal")));
    Writer writer;
    ConversationStore store(s.entriesPath, s.chatsPath, *writer.writes);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    int n = 0;
    for (auto _ : bench) {
        store.append(sampleEntry(0, 5 * n, start.addSecs(n)));
        if (++n % kBurst == 0) {
            // The window closes and the save lands (off the clock, as the queue's work).
            bench.PauseTiming();
            writer.writes->flush(s.entriesPath);
            bench.ResumeTiming();
        }
    }
    bench.counters["entries"] = static_cast<double>(s.entryCount);
}
BENCHMARK(BM_AppendUserMessageToLongChat)->Arg(2000)->Arg(20000)->Arg(80000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// What the writer's queue does for one save of the entries: encode and write atomically.
void BM_EntriesSaveOnTheQueue(benchmark::State& bench)
{
    State& s = state(static_cast<int>(bench.range(0)));
    s.restore();
    Writer writer;
    ConversationStore store(s.entriesPath, s.chatsPath, *writer.writes);
    for (auto _ : bench) {
        bench.PauseTiming();
        store.saveEntries();
        writer.writes->settle(s.entriesPath);
        bench.ResumeTiming();
        writer.writes->flush(s.entriesPath);
    }
    bench.counters["bytes"] = static_cast<double>(QFile(s.entriesPath).size());
}
BENCHMARK(BM_EntriesSaveOnTheQueue)->Arg(2000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

qint64 heapInUse()
{
    return static_cast<qint64>(::mallinfo2().uordblks);
}

// Resident memory and live heap per stored entry after opening a state with the 20,000-entry
// chat and none open. The heap is trimmed before, not after: what reading left resident
// stays, as it does in the application.
void BM_MemoryPerStoredEntry(benchmark::State& bench)
{
    State& s = state(static_cast<int>(bench.range(0)));
    s.restore();
    Writer writer;
    double resident = 0;
    double live = 0;
    for (auto _ : bench) {
        ::malloc_trim(0);
        const qint64 residentBefore = residentBytes();
        const qint64 liveBefore = heapInUse();
        auto store = std::make_unique<ConversationStore>(s.entriesPath, s.chatsPath, *writer.writes);
        resident = static_cast<double>(residentBytes() - residentBefore) / s.entryCount;
        live = static_cast<double>(heapInUse() - liveBefore) / s.entryCount;
        bench.PauseTiming();
        store.reset();
        bench.ResumeTiming();
    }
    bench.counters["resident_per_entry"] = resident;
    bench.counters["heap_per_entry"] = live;
    bench.counters["file_bytes_per_entry"] = static_cast<double>(s.entries.size()) / s.entryCount;
}
BENCHMARK(BM_MemoryPerStoredEntry)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
