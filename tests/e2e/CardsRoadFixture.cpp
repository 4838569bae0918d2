// The fixture step of the cards road: a product over one git repository, a task waiting for
// review that covers three plan steps, and a work item of three variants (one waiting for
// review, one failed, one merged), each with its card entry in the product's conversation,
// written into the state folder with the application's own stores before it starts.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <cstdio>

namespace {

orvane::BacklogTask reviewTask(const QUuid& product, const QString& folder, const QString& title, orvane::TaskState state,
                               const QDateTime& at)
{
    orvane::BacklogTask task;
    task.id = QUuid::createUuid();
    task.productID = product;
    task.title = title;
    task.projectPath = folder;
    task.state = state;
    task.createdAt = at;
    task.updatedAt = at;
    task.dispatchedAt = at;
    return task;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <product name> <repository folder>\n", argv[0]);
        return 64;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    auto model = orvane::ModelCreation::create();

    orvane::ProductResource repository;
    repository.id = QUuid::createUuid();
    repository.name = QStringLiteral("App");
    repository.projectID = model->projects().addProject(folder).id;
    const orvane::Product product = model->products().createProduct(name, {repository}, QString());
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-3600);

    orvane::BacklogTask task = reviewTask(product.id, folder, QStringLiteral("Make the sign-in page remember the last account"),
                                          orvane::TaskState::Review, at);
    task.planSteps = {QStringLiteral("Read the form"), QStringLiteral("Keep the account"), QStringLiteral("Check it by hand")};
    model->backlog().add(task);
    model->conversations().postTaskEntry(task.id, product.id, task.title);

    orvane::WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = product.id;
    item.title = QStringLiteral("Three looks for the landing page");
    item.kind = orvane::WorkItem::Kind::Variants;
    item.requestedVariants = 3;
    item.createdAt = at;
    const orvane::TaskState states[] = {orvane::TaskState::Review, orvane::TaskState::Failed, orvane::TaskState::Merged};
    int number = 0;
    for (const orvane::TaskState state : states) {
        const orvane::BacklogTask look = reviewTask(product.id, folder, QStringLiteral("A calm look with a large photo"), state, at);
        model->backlog().add(look);
        orvane::WorkItem::Stream stream;
        stream.id = look.id;
        stream.title = look.title;
        stream.projectName = QStringLiteral("App");
        stream.variantNumber = ++number;
        item.streams.push_back(stream);
    }
    item = model->workItems().add(item);
    model->conversations().postTaskEntry(item.id, product.id, item.title);
    model->conversations().saveEntries();

    orvane::CoalescedWrites::shared().flushAll();
    model.reset();
    orvane::CoalescedWrites::shared().flushAll();
    std::printf("product %s over %s\n", qPrintable(product.id.toString(QUuid::WithoutBraces)), qPrintable(folder));
    return 0;
}
