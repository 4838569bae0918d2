// The test drive's state dump of 10 products with 50 work items each (two streams per item,
// each carried by a backlog task) and a short conversation per product.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/work/BacklogTask.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"
#include "testdrive/StateDump.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace orvane;

namespace {

// Fills a model through its own stores in a temporary folder, then times turning those stores into
// the dump's text. The data comes to 500 work items, 1000 backlog tasks and 200 conversation
// entries. Setup runs on each entry to the benchmark function but outside its timed loop.
constexpr int kProducts = 10;
constexpr int kItemsPerProduct = 50;
constexpr int kEntriesPerProduct = 20;

struct DumpBench {
    // Must stay above model: members are destroyed in reverse order, so the model goes before its
    // folder is removed.
    QTemporaryDir root;
    std::unique_ptr<AppModel> model;

    DumpBench()
    {
        const QString state = root.path() + QStringLiteral("/state");
        const QString engine = root.path() + QStringLiteral("/engine");
        QDir().mkpath(state);
        QDir().mkpath(engine);
        // Both variables are process-wide and are set before the model is opened, so code that
        // looks them up from then on gets folders under root.
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        model = std::make_unique<AppModel>(ModelCreation::openParts(state, settings), settings);
        const TaskState states[] = {TaskState::Ready, TaskState::Executing, TaskState::Review, TaskState::Merged,
                                    TaskState::Failed, TaskState::Blocked};
        for (int p = 0; p < kProducts; ++p) {
            const Product product = model->products().createProduct(QStringLiteral("Product %1").arg(p), {}, QString());
            for (int i = 0; i < kItemsPerProduct; ++i) {
                WorkItem item;
                item.id = QUuid::createUuid();
                item.productID = product.id;
                item.title = QStringLiteral("Work item %1 of product %2 with a title long enough to be cut somewhere").arg(i).arg(p);
                item.createdAt = QDateTime::currentDateTimeUtc();
                for (int s = 0; s < 2; ++s) {
                    BacklogTask task;
                    task.id = QUuid::createUuid();
                    task.productID = product.id;
                    task.title = QStringLiteral("Stream %1 of item %2").arg(s).arg(i);
                    // The modulus must match the length of states. Item 5 gets Blocked for stream
                    // 0 (5 % 6) and Ready for stream 1 (6 % 6).
                    task.state = states[(i + s) % 6];
                    // True for 11 of a product's 100 tasks, for example item 0 stream 0 and item 8
                    // stream 1.
                    if ((i + s) % 9 == 0)
                        task.externalBlocker = QStringLiteral("waiting for the design review of the header");
                    model->backlog().add(task);
                    WorkItem::Stream stream;
                    // The shared id is what ties the stream to its backlog task; the title is only
                    // repeated.
                    stream.id = task.id;
                    stream.title = task.title;
                    item.streams.push_back(stream);
                }
                // Added once both streams are in place, so the store receives the complete item.
                model->workItems().add(item);
            }
            const Chat chat = model->conversations().currentChat(product.id);
            for (int e = 0; e < kEntriesPerProduct; ++e) {
                ConversationEntry entry;
                entry.id = QUuid::createUuid();
                entry.productID = product.id;
                entry.chatID = chat.id;
                // Even entries are the user's and odd ones the foreman's, ten of each per product.
                entry.kind = e % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
                entry.at = QDateTime::currentDateTimeUtc();
                entry.text = QStringLiteral("Message %1\nwith a second line that the dump folds into the first").arg(e);
                model->conversations().append(entry);
            }
        }
    }
};

void stateDump(benchmark::State& state)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    // Declared after app, so the model is destroyed while the application object still exists.
    DumpBench bench;
    // Taken once, so every iteration dumps against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        QString text = StateDump::text(bench.model->products(), bench.model->workItems(), bench.model->backlog(),
                                       bench.model->conversations(), now);
        // Keeps the compiler from dropping the otherwise unused text.
        benchmark::DoNotOptimize(text);
    }
}

} // namespace

BENCHMARK(stateDump)->Unit(benchmark::kMillisecond);
