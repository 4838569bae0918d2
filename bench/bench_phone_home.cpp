// The phone's home projected over 50 products and 2,000 tasks (a tenth of them in review,
// so the finished list and its report table are full), with two chats per product: one
// whole build of the home record and its tables, as every republish and invoke makes it.
#include "BenchModelFolder.h"
#include "app/wiring/phone/PhoneProjection.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

using namespace orvane;

namespace {

// Times app::phone::project for one ready session over a model read back from disk. A first model
// fills the folder with products, chats and tasks and is closed; a second one, opened on the same
// folder, is what the loop projects. The writes must be flushed between the two, or the second
// model could start without part of the data.
QCoreApplication& phoneHomeBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_phone_home";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_PhoneHomeOf50ProductsAnd2000Tasks(benchmark::State& state)
{
    phoneHomeBenchApp();
    bench::BenchModelFolder folder;
    {
        // Lives only in this block, so the filling model is gone before the measured one opens the
        // same folder.
        const auto setup = folder.open();
        std::vector<BacklogTask> tasks;
        for (int p = 0; p < 50; ++p) {
            const Product product = setup->products().createProduct(QStringLiteral("Product %1").arg(p), {}, QString());
            setup->conversations().createChat(product.id);
            setup->conversations().createChat(product.id);
            for (int t = 0; t < 40; ++t) {
                BacklogTask task;
                task.id = QUuid::createUuid();
                task.title = QStringLiteral("Task %1 of %2").arg(t).arg(p);
                task.productID = product.id;
                // Tasks 0, 10, 20 and 30 of each product are in review: 4 of 40, so 200 of the
                // 2000.
                task.state = t % 10 == 0 ? TaskState::Review : TaskState::Ready;
                task.createdAt = QDateTime::currentDateTimeUtc().addSecs(-86400);
                // Update times are a minute apart within a product, which gives the tasks an order
                // by time. The oldest is 39 minutes back, still well after the creation a day ago.
                task.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-t * 60);
                tasks.push_back(task);
            }
        }
        for (const BacklogTask& task : tasks)
            setup->backlog().add(task);
        // Writes are coalesced, so an added task may still be waiting in memory. This forces them
        // out before the folder is opened again.
        CoalescedWrites::shared().flushAll();
    }
    const auto model = folder.open();
    MobileLinkOptions options;
    options.underTests = true;
    MobileLink link(folder.path(QStringLiteral("mobile-link")), options);
    LinkSession session(nullptr, QStringLiteral("127.0.0.1"), &link);
    session.setReady(QStringLiteral("bench"), LinkClientApp{});
    // Taken once, ahead of the loop, so its cost is not part of the projection's time.
    const LinkDesktop desktop = link.desktop();
    qsizetype finished = 0;
    for (auto _ : state) {
        const LinkProjection projection = app::phone::project(*model, link, session, desktop);
        // Every iteration projects the same model, so the count from the last one serves for the
        // counter, which shows that the report table was filled.
        finished = projection.reports.size();
        benchmark::DoNotOptimize(projection.home);
    }
    state.counters["reports"] = double(finished);
}
BENCHMARK(BM_PhoneHomeOf50ProductsAnd2000Tasks)->Unit(benchmark::kMillisecond);

} // namespace
