// One "chat.history" page of a 20,000-entry chat as the phone asks for it: the chat's visible
// entries are listed, the page is cut before the entry named, and each of its entries is
// projected with its blocks, attachments and buttons.
#include "BenchModelFolder.h"

#include "app/wiring/phone/PhoneChats.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/projection/LinkProjection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimeZone>

using namespace orvane;

namespace {

// Times app::phone::historyPage over one chat that is filled once and shared by all argument
// pairs. Each pair gives the index of the entry to page back from, or -1 for the newest page, and
// the page size. The fixture keeps the entry IDs in insertion order, which is how an index becomes
// the ID the call takes.
QCoreApplication& historyBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_link_history";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

constexpr int kHistoryEntries = 20000;

// The folder is declared before the model so that it outlives it: members are destroyed in reverse
// order.
struct HistoryBenchChat {
    bench::BenchModelFolder folder;
    std::unique_ptr<AppModel> model;
    QUuid chat;
    std::vector<QUuid> ids;

    HistoryBenchChat()
    {
        // The application must be complete before the model opens. Being finished first, it is
        // also destroyed after the static chat at exit.
        historyBenchApp();
        model = folder.open();
        const QUuid product = model->products().createProduct(QStringLiteral("Shop"), {}, QString()).id;
        chat = model->conversations().createChat(product).id;
        std::vector<ConversationEntry> entries;
        entries.reserve(kHistoryEntries);
        // A fixed start with one second between entries gives every entry its own time, in the
        // order of its index, whenever the benchmark runs.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1740823200000, QTimeZone::utc());
        for (int i = 0; i < kHistoryEntries; ++i) {
            ConversationEntry entry;
            entry.id = QUuid::createUuid();
            entry.productID = product;
            entry.chatID = chat;
            entry.kind = i % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
            entry.at = start.addSecs(i);
            entry.text = QStringLiteral("An answer of some length, as agents write them, number %1.").arg(i);
            // Only the Foreman entries, those with an odd index, carry a block. A page of 200
            // therefore has 100 entries with blocks to project and 100 with plain text.
            if (entry.kind == ConversationEntry::Kind::Foreman)
                entry.blocks = {ConversationBlock::make(QStringLiteral("text"), ConversationBlock::Kind::Markdown,
                                                        entry.text)};
            // The ID is copied before the entry is moved from on the next line.
            ids.push_back(entry.id);
            entries.push_back(std::move(entry));
        }
        // One call takes the whole vector, so the setup does not pay for 20,000 single appends.
        model->conversations().appendAll(std::move(entries));
    }
};

HistoryBenchChat& historyChat()
{
    // Built on first use and kept, so the 20,000 entries are made once for all three argument
    // pairs.
    static HistoryBenchChat chat;
    return chat;
}

void BM_HistoryPageOfATwentyThousandEntryChat(benchmark::State& state)
{
    HistoryBenchChat& made = historyChat();
    // With 10000 the page is cut before ids[10000]; with 200 it can hold just the entries 0 to
    // 199. at() throws if an argument is past the last entry.
    const std::optional<QUuid> before = state.range(0) < 0 ? std::nullopt
                                                           : std::optional<QUuid>(made.ids.at(size_t(state.range(0))));
    for (auto _ : state) {
        // A new projection for each page, so nothing gathered for one page is carried into the
        // next.
        LinkProjection page;
        const HistoryPageDTO records =
            app::phone::historyPage(*made.model, nullptr, nullptr, made.chat, before, state.range(1), page);
        benchmark::DoNotOptimize(records.entries.size());
    }
}

} // namespace

// The newest page of 40; 200 from the middle; 200 ending at the oldest entries.
BENCHMARK(BM_HistoryPageOfATwentyThousandEntryChat)
    ->Args({-1, 40})
    ->Args({10000, 200})
    ->Args({200, 200})
    ->Unit(benchmark::kMillisecond);
