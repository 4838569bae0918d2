// The product lookups over 200 products, 5,000 backlog tasks and 50 engine instances: the
// product of every task (by its product, its project or its folder), then the open tasks,
// the review count and the active-then-planned list of every product, and the status of
// every product (tasks, live instance and work items of several streams).
#include "BenchModelFolder.h"
#include "engine/files/InstanceNames.h"
#include "model/work/BacklogTask.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"
#include "products/ProductLookups.h"
#include "products/ProductStatus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace orvane;

namespace {

constexpr int kProducts = 200;
constexpr int kTasks = 5000;
constexpr int kInstances = 50;

struct ProductsBench {
    bench::BenchModelFolder folder;
    std::unique_ptr<AppModel> model;

    ProductsBench()
    {
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        std::vector<Project> projects;
        {
            // The store's own writes are one file per change: the records are made first.
            const auto setup = folder.open();
            for (int n = 0; n < kProducts; ++n) {
                const QString projectFolder = folder.path(QStringLiteral("projects/app%1").arg(n));
                QDir().mkpath(projectFolder);
                projects.push_back(setup->projects().addProject(projectFolder));
            }
            std::vector<Product> products;
            for (int n = 0; n < kProducts; ++n) {
                ProductResource r;
                r.id = QUuid::createUuid();
                r.projectID = projects[n].id;
                // Every tenth product only reads its folder.
                r.access = n % 10 == 9 ? ResourceAccess::Source : ResourceAccess::Workspace;
                products.push_back(setup->products().createProduct(QStringLiteral("P%1").arg(n), {r}, QString()));
            }
            QJsonArray tasks;
            std::vector<QUuid> taskIDs;
            for (int n = 0; n < kTasks; ++n) {
                BacklogTask t;
                t.id = QUuid::createUuid();
                t.title = QStringLiteral("task %1").arg(n);
                t.state = static_cast<TaskState>(n % 13);
                t.priority = static_cast<Priority>(n % 4);
                t.createdAt = t0.addSecs(-n);
                t.updatedAt = t0.addSecs(-(n * 7) % 5000);
                const int owner = n % kProducts;
                if (n % 3 == 0)
                    t.productID = products[owner].id;
                else if (n % 3 == 1)
                    t.projectID = projects[owner].id;
                else
                    t.projectPath = projects[owner].path;
                tasks.append(t.toJson());
                taskIDs.push_back(t.id);
            }
            // One work item of three streams per product, carried by its first tasks.
            QJsonArray items;
            for (int n = 0; n < kProducts; ++n) {
                WorkItem item;
                item.id = QUuid::createUuid();
                item.productID = products[n].id;
                item.title = QStringLiteral("item %1").arg(n);
                item.createdAt = t0;
                for (int k = 0; k < 3; ++k) {
                    WorkItem::Stream stream;
                    stream.id = taskIDs[std::size_t(n + k * kProducts)];
                    item.streams.push_back(stream);
                }
                items.append(item.toJson());
            }
            QFile itemsFile(folder.state + QStringLiteral("/work-items.json"));
            itemsFile.open(QIODevice::WriteOnly);
            itemsFile.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
            QFile file(folder.state + QStringLiteral("/backlog.json"));
            file.open(QIODevice::WriteOnly);
            file.write(QJsonDocument(tasks).toJson(QJsonDocument::Compact));
        }
        model = folder.open();
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(t0);
        for (int n = 0; n < kInstances; ++n) {
            SupervisorInstance i;
            i.projectPath = projects[n * 4].path;
            i.slug = InstanceNames::instanceName(i.projectPath);
            i.watchdogAlive = n % 5 != 0;
            snapshot.instances.push_back(i);
        }
        model->setSnapshot(snapshot);
    }
};

ProductsBench& productsBench()
{
    static ProductsBench bench;
    return bench;
}

void BM_ProductOfEveryTask(benchmark::State& state)
{
    ProductsBench& bench = productsBench();
    const ProductLookups lookups(*bench.model);
    for (auto _ : state) {
        int found = 0;
        for (const BacklogTask& task : bench.model->backlog().tasks())
            found += lookups.productForTask(task).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["tasks"] = double(bench.model->backlog().tasks().size());
}
BENCHMARK(BM_ProductOfEveryTask)->Unit(benchmark::kMillisecond);

void BM_OpenTasksAndReviewCountOfEveryProduct(benchmark::State& state)
{
    ProductsBench& bench = productsBench();
    const ProductLookups lookups(*bench.model);
    for (auto _ : state) {
        for (const Product& product : bench.model->products().products()) {
            benchmark::DoNotOptimize(lookups.openTasks(product));
            benchmark::DoNotOptimize(lookups.reviewCount(product));
        }
    }
    state.counters["products"] = kProducts;
}
BENCHMARK(BM_OpenTasksAndReviewCountOfEveryProduct)->Unit(benchmark::kMillisecond);

void BM_ActiveAndPlannedOfEveryProduct(benchmark::State& state)
{
    ProductsBench& bench = productsBench();
    const ProductLookups lookups(*bench.model);
    for (auto _ : state) {
        for (const Product& product : bench.model->products().products()) {
            benchmark::DoNotOptimize(lookups.productTaskStates(product));
            benchmark::DoNotOptimize(lookups.liveInstance(product));
        }
    }
    state.counters["instances"] = kInstances;
}
BENCHMARK(BM_ActiveAndPlannedOfEveryProduct)->Unit(benchmark::kMillisecond);

void BM_StatusOfEveryProduct(benchmark::State& state)
{
    ProductsBench& bench = productsBench();
    const ProductStatus status(*bench.model);
    int shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (const Product& product : bench.model->products().products())
            shown += status.productStatus(product).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(shown);
    }
    state.counters["products"] = kProducts;
    state.counters["with status"] = shown;
}
BENCHMARK(BM_StatusOfEveryProduct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
