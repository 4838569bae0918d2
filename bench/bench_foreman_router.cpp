// The foreman's routing prompt over 50 products, 2,000 backlog tasks and 50 engine instances:
// the facts read from the model (working instances, queue, review and ready lists, the
// current product's resources, open tasks, finished work and conversation), then the whole
// prompt with its state block, as every routed message of the director builds it.
#include "BenchModelFolder.h"
#include "engine/files/InstanceNames.h"
#include "foreman/routing/ForemanRouter.h"
#include "foreman/routing/ForemanRoutingReader.h"
#include "model/chat/HistoryItem.h"
#include "model/work/BacklogTask.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/ProductLookups.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace orvane;

namespace {

constexpr int kRouterProducts = 50;
constexpr int kRouterTasks = 2000;
// Instance n takes the path of project n, so this must not exceed kRouterProducts.
constexpr int kRouterInstances = 50;

// The products area's answers, as the application wires them.
class RouterProducts final : public ForemanProductNeighbours {
public:
    explicit RouterProducts(const AppModel& model)
        : m_model(model)
    {
    }
    std::vector<BacklogTask> openTasks(const Product& product) const override
    {
        return ProductLookups(m_model).openTasks(product);
    }
    std::vector<FinishedWork> productHistory(const Product& product) const override
    {
        // Cuts each history item down to its title and finish time, in the order the lookup gave
        // them.
        std::vector<FinishedWork> out;
        for (const HistoryItem& item : ProductLookups(m_model).productHistory(product))
            out.push_back({item.title, item.finishedAt});
        return out;
    }

private:
    const AppModel& m_model;
};

// Filled in two passes: a first model creates projects and products through its stores and the
// backlog is written straight to its file, then a second model is opened on the same folder. The
// products object refers to the model, so it is declared after it and destroyed before it.
struct RouterBench {
    bench::BenchModelFolder folder;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<RouterProducts> products;
    QUuid current;

    RouterBench()
    {
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        std::vector<Project> projects;
        std::vector<Product> made;
        {
            // The stores write one file per change: the records are made before the model is.
            const auto setup = folder.open();
            for (int n = 0; n < kRouterProducts; ++n) {
                const QString projectFolder = folder.path(QStringLiteral("projects/shop%1").arg(n));
                QDir().mkpath(projectFolder);
                // Projects and products are appended in step, so index n in both lists means the
                // same shop; the task loop below depends on that.
                projects.push_back(setup->projects().addProject(projectFolder));
                ProductResource code;
                code.id = QUuid::createUuid();
                code.name = QStringLiteral("Shop %1 code").arg(n);
                code.projectID = projects.back().id;
                ProductResource site;
                site.id = QUuid::createUuid();
                site.name = QStringLiteral("Shop %1 site").arg(n);
                site.access = ResourceAccess::Source;
                site.urlString = QStringLiteral("https://shop%1.example.com").arg(n);
                made.push_back(setup->products().createProduct(QStringLiteral("Shop %1").arg(n), {code, site},
                                                              QStringLiteral("An online shop for hand-made goods, "
                                                                             "number %1, with a catalogue and a cart.")
                                                                  .arg(n)));
            }
            // Gathered into one array and written once, instead of 2,000 separate changes through
            // the store.
            QJsonArray tasks;
            for (int n = 0; n < kRouterTasks; ++n) {
                BacklogTask t;
                t.id = QUuid::createUuid();
                t.title = QStringLiteral("Task %1: make the cart remember what was in it after a restart").arg(n);
                // 13 shares no factor with the 50 products, so every product meets all 13 values:
                // product 0 owns tasks 0, 50, 100 and so on, with states 0, 11, 9. Priority does
                // not spread that way: 50 % 4 is 2, so product 0 gets just the values 0 and 2.
                t.state = static_cast<TaskState>(n % 13);
                t.priority = static_cast<Priority>(n % 4);
                // Task 120 was created two hours before t0 and updated one hour before it, so no
                // update is earlier than its creation.
                t.createdAt = t0.addSecs(-n * 60);
                t.updatedAt = t0.addSecs(-n * 30);
                // 2,000 tasks over 50 products give 40 each.
                const int owner = n % kRouterProducts;
                t.productID = made[owner].id;
                t.projectID = projects[owner].id;
                t.projectPath = projects[owner].path;
                tasks.append(t.toJson());
            }
            QFile file(folder.state + QStringLiteral("/backlog.json"));
            // Stops the program, since going on would time a prompt over a backlog without these
            // tasks.
            if (!file.open(QIODevice::WriteOnly))
                qFatal("the backlog file cannot be written");
            file.write(QJsonDocument(tasks).toJson(QJsonDocument::Compact));
        }
        // The inner scope has ended, so the backlog file is closed and the first model destroyed
        // before this one reads the folder.
        model = folder.open();
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(t0);
        for (int n = 0; n < kRouterInstances; ++n) {
            SupervisorInstance i;
            i.projectPath = projects[n].path;
            i.slug = InstanceNames::instanceName(i.projectPath);
            // Every fifth instance, 0, 5 up to 45, is finished with a result and has no live
            // watchdog; the other 40 are alive and have none. The same test drives both fields, so
            // they cannot contradict each other.
            i.watchdogAlive = n % 5 != 0;
            i.doneResult = n % 5 == 0 ? std::optional<QString>(QStringLiteral("passed")) : std::nullopt;
            i.startedAt = t0.addSecs(-600 - n);
            snapshot.instances.push_back(i);
        }
        model->setSnapshot(snapshot);
        products = std::make_unique<RouterProducts>(*model);
        // The first product, whose project belongs to instance 0, one of the finished ones.
        current = made.front().id;
    }
};

RouterBench& routerBench()
{
    // Built on the first call and shared by both benchmarks and their repeated runs; they must
    // therefore leave the model unchanged. The callers ask for it before their loops, which keeps
    // the setup out of the timings.
    static RouterBench bench;
    return bench;
}

void BM_RouterPromptWithItsStateBlock(benchmark::State& state)
{
    RouterBench& bench = routerBench();
    const ForemanRoutingReader reader(*bench.model, *bench.products);
    const QString message = QStringLiteral("Що там з кошиком? І додай, будь ласка, сторінку доставки.");
    qsizetype length = 0;
    for (auto _ : state) {
        // Read again each round, so the model lookups are timed together with the text building.
        const RoutingFacts facts = reader.read(bench.current);
        const QString prompt = ForemanRouter::prompt(message, facts);
        length = prompt.size();
        benchmark::DoNotOptimize(prompt.constData());
    }
    // Without this an empty prompt would pass for a very fast one.
    if (length == 0)
        state.SkipWithError("no prompt was built");
    // Counts UTF-16 units, as QString::size does, not bytes.
    state.counters["prompt_chars"] = double(length);
    // Shows how many tasks the reopened model really holds, a check that the hand-written file was
    // read.
    state.counters["tasks"] = double(bench.model->backlog().tasks().size());
}
BENCHMARK(BM_RouterPromptWithItsStateBlock)->Unit(benchmark::kMillisecond);

// The prompt alone over facts read once: what the text building costs by itself.
void BM_RouterPromptOverReadFacts(benchmark::State& state)
{
    RouterBench& bench = routerBench();
    const RoutingFacts facts = ForemanRoutingReader(*bench.model, *bench.products).read(bench.current);
    const QString message = QStringLiteral("What is the state of the cart?");
    for (auto _ : state) {
        const QString prompt = ForemanRouter::prompt(message, facts);
        benchmark::DoNotOptimize(prompt.constData());
    }
    // Sizes of two of the lists behind the prompt, so a change in time can be told from a change
    // in input.
    state.counters["ready"] = double(facts.ready.size());
    state.counters["in_review"] = double(facts.inReview.size());
}
BENCHMARK(BM_RouterPromptOverReadFacts)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
