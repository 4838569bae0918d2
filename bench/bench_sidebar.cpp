// The sidebar, offscreen, over 50, 200 and 400 products without chats: every product gets
// an entry in one change of the store that names no chat, as the report cards of runs that
// ended in one poll do, so each product's first chat is made and each group has a row to
// make. Timed: the longest single turn of the event loop, from the change until every group
// shows its rows (rows spread over turns are waited for turn by turn). Counted: the turns.
// Then a poll over the same products, each with three chats, that changed only an instance no
// chat is bound to: timed, the poll's change handled to the last turn it asks for; counted, the
// groups drawn again.
#include "BenchModelFolder.h"
#include "app/ShellState.h"
#include "app/sidebar/ProductGroupView.h"
#include "app/sidebar/SidebarView.h"
#include "browser/AccountBrowser.h"
#include "products/ProductIcons.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace orvane;

namespace {

struct Sidebar {
    bench::BenchModelFolder folder;
    std::unique_ptr<AppModel> model;
    app::ShellState shell;
    std::unique_ptr<app::SidebarView> view;
    std::vector<QUuid> products;

    explicit Sidebar(int count)
    {
        {
            const auto setup = folder.open();
            for (int n = 0; n < count; ++n)
                setup->products().createProduct(QStringLiteral("Product %1").arg(n), {}, QString());
            CoalescedWrites::shared().flushAll();
        }
        // The measured model is whole, as the application's is: its sidebar reads the browser's
        // switch and draws the products' icons.
        model = folder.open([](AppModelParts& parts, const QString& state) {
            AccountBrowser::placeIn(parts, state);
            ProductIcons::placeIn(parts, state);
        });
        for (const Product& p : model->products().products())
            products.push_back(p.id);
        view = std::make_unique<app::SidebarView>(*model, shell, nullptr);
        view->resize(280, 900);
        view->show();
        settle();
    }

    // Whether a group does not show its product's chats yet.
    [[nodiscard]] bool pending() const
    {
        const ConversationStore& conversations = model->conversations();
        return std::ranges::any_of(view->groups(), [&](const app::ProductGroupView* g) {
            return g->shownChatIDs().size() != std::min<qsizetype>(conversations.chatsOfProduct(g->productID(), ConversationStore::IncludeAutomation::No).size(), 5);
        });
    }

    // Turns of the event loop until every group shows its rows; the longest turn in seconds.
    double settle(int* turns = nullptr)
    {
        double worst = 0;
        int n = 0;
        do {
            const auto start = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++n;
        } while (pending() && n < 100000);
        if (turns)
            *turns += n;
        return worst;
    }
};

void BM_SidebarRowsOfManyNewChats(benchmark::State& state)
{
    int turns = 0;
    for (auto _ : state) {
        // Products without chats, so each card opens its product's first chat.
        auto s = std::make_unique<Sidebar>(int(state.range(0)));
        std::vector<ConversationEntry> cards;
        for (const QUuid& productID : s->products) {
            ConversationEntry e;
            e.id = QUuid::createUuid();
            e.productID = productID;
            e.at = QDateTime::currentDateTimeUtc();
            e.kind = ConversationEntry::Kind::Event;
            e.text = QStringLiteral("The run passed; its changes are ready for review.");
            cards.push_back(std::move(e));
        }
        const auto start = std::chrono::steady_clock::now();
        s->model->conversations().appendAll(std::move(cards));
        double worst = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, s->settle(&turns));
        state.SetIterationTime(worst);
        CoalescedWrites::shared().flushAll();
    }
    state.counters["products"] = double(state.range(0));
    state.counters["turns"] = double(turns) / double(state.iterations());
}
BENCHMARK(BM_SidebarRowsOfManyNewChats)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

void BM_SidebarPollOfAnUnboundInstance(benchmark::State& state)
{
    Sidebar s(int(state.range(0)));
    for (const QUuid& productID : s.products)
        for (int n = 0; n < 3; ++n)
            s.model->conversations().createChat(productID);
    s.settle();
    // The turn's allowance of new rows starts afresh: a poll is not held back by the rows made.
    const auto rest = [&] {
        do
            QCoreApplication::processEvents();
        while (std::ranges::any_of(s.view->groups(), [](const app::ProductGroupView* g) { return g->rowsPending(); }));
    };
    rest();
    SupervisorInstance instance;
    instance.slug = QStringLiteral("elsewhere-0123456789ab");
    instance.projectPath = QStringLiteral("/projects/elsewhere");
    instance.watchdogAlive = true;
    const auto syncs = [&] {
        int total = 0;
        for (const app::ProductGroupView* group : s.view->groups())
            total += group->syncCount();
        return total;
    };
    int drawn = 0;
    int polls = 0;
    for (auto _ : state) {
        SupervisorSnapshot snapshot = s.model->snapshot();
        instance.queuedMessageCount = polls % 2;
        snapshot.instances = {instance};
        const int before = syncs();
        s.model->setSnapshot(std::move(snapshot));
        rest();
        drawn += syncs() - before;
        ++polls;
    }
    state.counters["products"] = double(state.range(0));
    state.counters["groups drawn"] = double(drawn) / double(std::max(polls, 1));
    CoalescedWrites::shared().flushAll();
}
BENCHMARK(BM_SidebarPollOfAnUnboundInstance)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
