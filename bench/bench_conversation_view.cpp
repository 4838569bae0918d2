// One conversation view of the application's chat screen, offscreen, over a store of 20 chats
// of 2,000 entries each: one entry changes (a streamed answer grows by a few characters), in
// the chat the view shows and in another chat. Each iteration is the store's change and the
// view's refresh that follows it, with the events it posted. Then a poll that changed nothing:
// the snapshot's signal and the view's refresh over the 2,000 shown entries.
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/conversation/ConversationScreen.h"
#include "chat/views/conversation/ConversationView.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;

namespace {

constexpr int kChats = 20;
constexpr int kEntriesPerChat = 2000;

ConversationBlock prose(int i)
{
    ConversationBlock b;
    b.id = QStringLiteral("md-%1").arg(i);
    b.kind = ConversationBlock::Kind::Markdown;
    b.text = QStringLiteral("## Step %1\n\nThe *cart* total is computed again; see `Cart::total`.\n").arg(i);
    return b;
}

struct ViewBench {
    QTemporaryDir root;
    std::unique_ptr<AppModel> model;
    std::vector<QUuid> chats;
    // The last answer of the shown chat and one answer in the middle of another chat.
    QUuid shownAnswer;
    QUuid otherAnswer;
    std::unique_ptr<ConversationView> view;
    int tick = 0;

    ViewBench()
    {
        const QString state = root.path() + QStringLiteral("/state");
        const QString engine = root.path() + QStringLiteral("/engine");
        QDir().mkpath(state);
        QDir().mkpath(engine);
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        model = std::make_unique<AppModel>(ModelCreation::openParts(state, settings), settings);
        const QUuid product = model->products().createProduct(QStringLiteral("Shop"), {}, QString()).id;
        ConversationStore& store = model->conversations();
        const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        for (int c = 0; c < kChats; ++c) {
            const QUuid chat = store.createChat(product).id;
            chats.push_back(chat);
            std::vector<ConversationEntry> entries;
            entries.reserve(kEntriesPerChat);
            for (int i = 0; i < kEntriesPerChat; ++i) {
                ConversationEntry e;
                e.id = QUuid::createUuid();
                e.productID = product;
                e.chatID = chat;
                e.at = start.addSecs(i * 30);
                if (i % 2 == 0) {
                    e.kind = ConversationEntry::Kind::User;
                    e.text = QStringLiteral("Please look at the cart again, message %1").arg(i);
                } else {
                    e.kind = ConversationEntry::Kind::Foreman;
                    e.text = QStringLiteral("Done with %1").arg(i);
                    e.blocks = {prose(i), prose(i + 1)};
                    e.turnFinished = true;
                }
                entries.push_back(e);
            }
            if (c == 0)
                shownAnswer = entries.back().id;
            if (c == 1)
                otherAnswer = entries[kEntriesPerChat / 2 + 1].id;
            store.appendAll(std::move(entries));
        }
        store.setOpenChat(chats.front(), product);
        view.reset(ConversationScreen::make(*model, product, nullptr, nullptr, nullptr, nullptr));
        view->resize(900, 700);
        view->show();
        QCoreApplication::processEvents();
    }

    // A streamed answer: a few characters more, in memory only.
    void grow(const QUuid& entryID)
    {
        ConversationStore& store = model->conversations();
        const std::optional<ConversationEntry> current = store.entry(entryID);
        std::vector<ConversationBlock> blocks = current->blocks;
        blocks.back().text = QStringLiteral("## Step\n\nStreaming, tick %1").arg(++tick);
        store.updateEntryContent(entryID, blocks, std::nullopt, ConversationStore::Persist::No);
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<ViewBench> g_bench;

ViewBench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<ViewBench>();
    return *g_bench;
}

void BM_OneEntryOfTheShownChatChanges(benchmark::State& state)
{
    ViewBench& b = bench();
    for (auto _ : state)
        b.grow(b.shownAnswer);
    benchmark::DoNotOptimize(b.view->shownEntries().size());
}
BENCHMARK(BM_OneEntryOfTheShownChatChanges)->Unit(benchmark::kMillisecond);

void BM_OneEntryOfAnotherChatChanges(benchmark::State& state)
{
    ViewBench& b = bench();
    for (auto _ : state)
        b.grow(b.otherAnswer);
    benchmark::DoNotOptimize(b.view->shownEntries().size());
}
BENCHMARK(BM_OneEntryOfAnotherChatChanges)->Unit(benchmark::kMillisecond);

void BM_APollThatChangedNothing(benchmark::State& state)
{
    ViewBench& b = bench();
    for (auto _ : state) {
        emit b.model->snapshotChanged();
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(b.view->shownEntries().size());
}
BENCHMARK(BM_APollThatChangedNothing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The view and its model go before the application.
    g_bench.reset();
    benchmark::Shutdown();
    return 0;
}
