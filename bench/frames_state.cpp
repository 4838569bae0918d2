// The state of `make frames`, written with the application's own stores into the folder
// ORVANE_STATE_DIR names: ten products with five short chats each, and one chat "Long history"
// of the given number of mixed entries (messages, answers of prose, steps and code, questions,
// shown events, a failed message now and then). With "busy" after the count, the state of a
// busy user besides: 200 products in all, 2,000 tasks over them (the first 200 at work in
// folders of their own, "work/run<n>" of the home folder, launched an hour ago, their runs not
// seen yet) and 200 automations, one a product.
#include "BenchMixedChat.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "model/run/Automation.h"
#include "model/work/BacklogTask.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cstdio>
#include <string_view>
#include <vector>

using namespace orvane;

namespace {

constexpr int kBusyProducts = 200;
constexpr int kBusyTasks = 2000;
constexpr int kTasksAtWork = 200;

void writeJson(const QString& path, const QJsonArray& list)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(list).toJson(QJsonDocument::Compact)) < 0) {
        std::fprintf(stderr, "%s could not be written\n", qPrintable(path));
        std::exit(1);
    }
}

// The tasks and automations of the busy state, written as their stores read them.
void writeBusy(const QString& stateDir, const std::vector<QUuid>& products)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString home = QDir::homePath();
    // Calm states only, but for those at work: nothing here starts a run of its own.
    const TaskState calm[] = {TaskState::Ready, TaskState::Review, TaskState::Merged, TaskState::Closed};
    QJsonArray tasks;
    for (int n = 0; n < kBusyTasks; ++n) {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = QStringLiteral("task %1: keep the window size").arg(n);
        t.detail = QStringLiteral("The settings window opens at its default size every time.");
        t.priority = static_cast<Priority>(n % 4);
        t.createdAt = now.addSecs(-3600 - n);
        t.updatedAt = now.addSecs(-3600 - (n * 7) % 5000);
        t.productID = products[std::size_t(n % int(products.size()))];
        if (n < kTasksAtWork) {
            t.state = TaskState::Executing;
            t.dispatchedAt = now.addSecs(-3600);
            t.projectPath = home + QStringLiteral("/work/run%1").arg(n);
            QDir().mkpath(*t.projectPath);
        } else {
            t.state = calm[n % 4];
        }
        tasks.append(t.toJson());
    }
    writeJson(stateDir + QStringLiteral("/backlog.json"), tasks);
    QJsonArray automations;
    for (int a = 0; a < int(products.size()); ++a) {
        Automation automation;
        automation.id = QUuid::createUuid();
        automation.productID = products[std::size_t(a)];
        automation.name = QStringLiteral("Automation %1").arg(a);
        automation.enabled = false;
        automation.createdAt = automation.updatedAt = now.addDays(-30);
        automations.append(automation.toJson());
    }
    writeJson(stateDir + QStringLiteral("/automations.json"), automations);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const bool busy = argc > 2 && std::string_view(argv[2]) == "busy";
    if (count <= 0 || (argc > 2 && !busy)) {
        std::fprintf(stderr, "usage: %s [entries of the long chat] [busy]\n", argv[0]);
        return 64;
    }
    auto model = ModelCreation::create();
    ConversationStore& store = model->conversations();
    // The store reads its history in the background and writes nothing before that ends.
    QEventLoop loading;
    store.whenEntriesLoaded(&loading, [&loading] { loading.quit(); });
    if (!store.entriesLoaded())
        loading.exec();
    const QDateTime start(QDate(2026, 11, 1), QTime(9, 0), Qt::UTC);
    std::vector<QUuid> products;
    for (int p = 0; p < 10; ++p) {
        const QUuid product = model->products().createProduct(QStringLiteral("Product %1").arg(p), {}, QString()).id;
        products.push_back(product);
        for (int c = 0; c < 5; ++c) {
            const QUuid chat = store.createChat(product).id;
            std::vector<ConversationEntry> entries;
            for (int i = 0; i < 12; ++i)
                entries.push_back(benchchat::mixed(i, product, chat, start.addDays(c)));
            store.appendAll(std::move(entries));
            // After the entries: the first message would name the chat.
            store.renameChat(chat, QStringLiteral("Chat %1.%2").arg(p).arg(c));
        }
        if (p == 0) {
            const QUuid chat = store.createChat(product).id;
            std::vector<ConversationEntry> entries;
            entries.reserve(std::size_t(count));
            for (int i = 0; i < count; ++i)
                entries.push_back(benchchat::mixed(i, product, chat, start.addDays(-30)));
            store.appendAll(std::move(entries));
            store.renameChat(chat, QStringLiteral("Long history"));
        }
    }
    for (int p = 10; busy && p < kBusyProducts; ++p)
        products.push_back(model->products().createProduct(QStringLiteral("Product %1").arg(p), {}, QString()).id);
    CoalescedWrites::shared().flushAll();
    model.reset();
    CoalescedWrites::shared().flushAll();
    if (busy) {
        writeBusy(Persistence::stateFolder(), products);
        std::printf("%d products, %d tasks, %d automations, ", kBusyProducts, kBusyTasks, kBusyProducts);
    }
    std::printf("10 products, 50 short chats and one of %d entries\n", count);
    return 0;
}
