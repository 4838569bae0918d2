// The skills screen over an inventory of 1,000 skills, offscreen: decoding the resolver's
// answer, the sections worked out on every redraw, the screen taking the quick and then the
// counted inventory, a keystroke in the search, and a row turning busy as its delete starts.
// Every one of these runs on the GUI thread. The screen's benchmarks time a whole exchange,
// which spans several turns of the event loop (the list built, the layouts settled, the first
// paint); "longest_turn_ms" is the thread time of the longest single event handled in it, the
// one that holds the GUI thread.
#include "engine/files/SkillInventory.h"
#include "products/skills/SkillsScreenNeighbours.h"
#include "products/skills/SkillsScreenSections.h"
#include "products/skills/SkillsScreenState.h"
#include "products/views/skills/SkillsScreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <map>
#include <memory>

using namespace orvane;

namespace {

double threadMillis()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Times every event the GUI thread handles from the loop (not those sent inside another).
class TurnClockApp final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const double start = threadMillis();
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        longest = std::max(longest, threadMillis() - start);
        return handled;
    }

    double longest = 0;

private:
    int m_depth = 0;
};

// The longest turn of the timed parts of a benchmark.
class LongestTurn {
public:
    void start() { app()->longest = 0; }
    void stop() { m_worst = std::max(m_worst, app()->longest); }
    // Code called straight from the benchmark, not from an event, is a turn of its own.
    template <class Work>
    void time(Work work)
    {
        const double begin = threadMillis();
        work();
        m_worst = std::max(m_worst, threadMillis() - begin);
    }
    void report(benchmark::State& state) const { state.counters["longest_turn_ms"] = m_worst; }

private:
    static TurnClockApp* app() { return static_cast<TurnClockApp*>(QCoreApplication::instance()); }
    double m_worst = 0;
};

constexpr int kSkills = 1000;
constexpr int kProjects = 20;
constexpr int kMissing = 40;

QTemporaryDir& root()
{
    static QTemporaryDir dir;
    return dir;
}

QString projectFolder(int p)
{
    return root().path() + QStringLiteral("/src/project-%1").arg(p);
}

// What the resolver answers for the machine: every fourth skill global, every tenth from a
// plugin, the rest in one of the projects' folders; uses falling off with the rank.
QString resolverAnswer(bool counted)
{
    QJsonArray installed;
    for (int i = 0; i < kSkills; ++i) {
        QJsonObject o;
        // One the suggestions know, so the focus gets one.
        const QString name = i == 4 ? QStringLiteral("humanizer")
                                    : QStringLiteral("skill-%1-%2").arg(i % 7 == 0 ? QStringLiteral("deploy") : QStringLiteral("review")).arg(i);
        o.insert(QStringLiteral("name"), name);
        QString scope = QStringLiteral("project");
        if (i % 10 == 0)
            scope = QStringLiteral("plugin");
        else if (i % 4 == 0)
            scope = QStringLiteral("global");
        o.insert(QStringLiteral("scope"), scope);
        const QString folder = scope == QStringLiteral("project") ? projectFolder(i % kProjects) : QString();
        o.insert(QStringLiteral("project"), folder);
        o.insert(QStringLiteral("path"), (folder.isEmpty() ? root().path() + QStringLiteral("/home") : folder)
                                             + QStringLiteral("/.claude/skills/") + name);
        o.insert(QStringLiteral("description"),
                 QStringLiteral("Checks what a change touches before it is merged, and says what it found."));
        o.insert(QStringLiteral("frontmatter"), 240);
        if (counted) {
            o.insert(QStringLiteral("uses"), i % 3 == 0 ? 0 : (kSkills - i) / 10);
            if (i % 3 != 0)
                o.insert(QStringLiteral("last"), QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        }
        installed.append(o);
    }
    QJsonArray missing;
    for (int i = 0; i < kMissing; ++i)
        missing.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("builtin-%1").arg(i)},
                                   {QStringLiteral("uses"), kMissing - i},
                                   {QStringLiteral("last"), QStringLiteral("2026-12-20")}});
    QJsonObject top{{QStringLiteral("installed"), installed}, {QStringLiteral("used_but_not_installed"), missing}};
    if (counted) {
        top.insert(QStringLiteral("counted"), true);
        top.insert(QStringLiteral("transcripts"), 840);
    }
    return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

const SkillInventory& inventory(bool counted)
{
    static const SkillInventory quick = SkillInventory::fromAnswer(resolverAnswer(false), true, {});
    static const SkillInventory full = SkillInventory::fromAnswer(resolverAnswer(true), false, {});
    return counted ? full : quick;
}

// The focus product's own uses: every fifth skill, in 120 sessions.
SkillUseInProject focusUses()
{
    SkillUseInProject use;
    for (int i = 0; i < kSkills; i += 5) {
        const QString name = inventory(true).skills.at(size_t(i)).name;
        use.uses[name] = 1 + i % 9;
        use.lastUsed[name] = QStringLiteral("2026-12-27");
    }
    use.transcripts = 120;
    use.counted = true;
    return use;
}

// Twenty products, each on one project folder; answers are handed over when the benchmark says.
class BenchSkillsNeighbours final : public SkillsScreenNeighbours {
public:
    BenchSkillsNeighbours()
    {
        for (int p = 0; p < kProjects; ++p) {
            QDir().mkpath(projectFolder(p));
            // Prose a person reads: the suggestions find a fit.
            QFile readme(projectFolder(p) + QStringLiteral("/README.md"));
            readme.open(QIODevice::WriteOnly);
            readme.write("# Product\n");
            const QUuid projectID = QUuid::createUuid();
            m_paths[projectID] = projectFolder(p);
            Product product;
            product.id = QUuid::createUuid();
            product.name = QStringLiteral("Product %1").arg(p);
            ProductResource r;
            r.id = QUuid::createUuid();
            r.projectID = projectID;
            product.resources.push_back(r);
            if (p == 3)
                product.lastOpenedAt = QDateTime::currentDateTimeUtc();
            m_products.push_back(product);
        }
    }

    [[nodiscard]] std::vector<Product> products() const override { return m_products; }
    [[nodiscard]] std::optional<QString> projectPath(const QUuid& projectID) const override
    {
        const auto it = m_paths.find(projectID);
        return it == m_paths.end() ? std::nullopt : std::optional(it->second);
    }
    [[nodiscard]] std::optional<QUuid> routedProduct() const override { return std::nullopt; }
    void loadSkillInventory(EngineSkills::Scan, QObject*, std::function<void(const SkillInventory&)> done) override
    {
        listings.push_back(std::move(done));
    }
    void deleteSkill(const InstalledSkill&, const std::optional<QUuid>&, QObject*,
                     std::function<void(const SkillActionResult&)> done) override
    {
        actions.push_back(std::move(done));
    }
    void updateSkill(const InstalledSkill&, const std::optional<QUuid>&, QObject*,
                     std::function<void(const SkillActionResult&)> done) override
    {
        actions.push_back(std::move(done));
    }
    [[nodiscard]] UseCounter useCounter() const override
    {
        return [use = focusUses()](const QString&) { return use; };
    }

    void answer(const SkillInventory& inventory)
    {
        auto done = std::move(listings.front());
        listings.pop_front();
        done(inventory);
    }

    std::deque<std::function<void(const SkillInventory&)>> listings;
    std::deque<std::function<void(const SkillActionResult&)>> actions;

private:
    std::vector<Product> m_products;
    std::map<QUuid, QString> m_paths;
};

// Until the condition holds, handing the GUI thread's events on (the uses are counted off it).
template <class Condition>
void settle(Condition condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// A shown screen with both inventories in and the focus's uses and suggestions applied.
struct ShownScreen {
    BenchSkillsNeighbours n;
    std::unique_ptr<SkillsScreen> screen;

    ShownScreen()
    {
        screen = std::make_unique<SkillsScreen>(n);
        screen->resize(900, 900);
        screen->show();
        n.answer(inventory(false));
        n.answer(inventory(true));
        settle([&] { return !screen->state().loading(); });
        QCoreApplication::processEvents();
    }
};

void BM_SkillsInventoryDecode(benchmark::State& state)
{
    const QString answer = resolverAnswer(true);
    for (auto _ : state) {
        SkillInventory decoded = SkillInventory::fromAnswer(answer, false, {});
        benchmark::DoNotOptimize(decoded.skills.size());
    }
    state.counters["skills"] = double(SkillInventory::fromAnswer(answer, false, {}).skills.size());
    state.counters["answer_kib"] = double(answer.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_SkillsInventoryDecode)->Unit(benchmark::kMillisecond);

// What every redraw works out: the inventory narrowed to the focus, and the column of sections.
void BM_SkillsScreenSections(benchmark::State& state)
{
    const bool focused = state.range(0) != 0;
    const QString folder = projectFolder(3);
    const SkillUseInProject use = focusUses();
    for (auto _ : state) {
        const std::optional<QString> focus = focused ? std::optional(folder) : std::nullopt;
        const SkillInventory effective = inventory(true).forProject(focus).withProjectUses(focused ? use : SkillUseInProject{});
        const std::vector<skillsscreen::Section> sections =
            skillsscreen::sections({effective, focus, focused, {}, QString()});
        const auto counts = skillsscreen::countsLine(effective, focused);
        benchmark::DoNotOptimize(sections.size() + counts.size());
    }
}
BENCHMARK(BM_SkillsScreenSections)->Arg(0)->Arg(1)->ArgName("focused")->Unit(benchmark::kMillisecond);

// The first showing with the quick list in: the rows are built.
void BM_SkillsScreenTakesTheQuickInventory(benchmark::State& state)
{
    LongestTurn turns;
    for (auto _ : state) {
        state.PauseTiming();
        auto n = std::make_unique<BenchSkillsNeighbours>();
        auto screen = std::make_unique<SkillsScreen>(*n);
        screen->resize(900, 900);
        screen->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        turns.time([&] { n->answer(inventory(false)); });
        turns.start();
        QCoreApplication::processEvents();
        turns.stop();
        state.PauseTiming();
        benchmark::DoNotOptimize(screen->sections().size());
        screen.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    turns.report(state);
}
BENCHMARK(BM_SkillsScreenTakesTheQuickInventory)->Unit(benchmark::kMillisecond);

// The counted inventory replacing the quick one once the focus's uses are in.
void BM_SkillsScreenTakesTheCountedInventory(benchmark::State& state)
{
    LongestTurn turns;
    for (auto _ : state) {
        state.PauseTiming();
        auto n = std::make_unique<BenchSkillsNeighbours>();
        auto screen = std::make_unique<SkillsScreen>(*n);
        screen->resize(900, 900);
        screen->show();
        n->answer(inventory(false));
        settle([&] { return screen->state().useHere().counted && !screen->state().fits().empty(); });
        QCoreApplication::processEvents();
        state.ResumeTiming();
        turns.time([&] { n->answer(inventory(true)); });
        turns.start();
        QCoreApplication::processEvents();
        turns.stop();
        state.PauseTiming();
        if (screen->state().loading())
            state.SkipWithError("the counted inventory did not land");
        benchmark::DoNotOptimize(screen->sections().size());
        screen.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    turns.report(state);
}
BENCHMARK(BM_SkillsScreenTakesTheCountedInventory)->Unit(benchmark::kMillisecond);

// One keystroke in the search, alternating between a narrower and a wider query.
void BM_SkillsScreenSearchKeystroke(benchmark::State& state)
{
    ShownScreen shown;
    LongestTurn turns;
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        turns.time([&] { shown.screen->state().setQuery(narrow ? QStringLiteral("deploy") : QStringLiteral("deplo")); });
        turns.start();
        QCoreApplication::processEvents();
        turns.stop();
    }
    turns.report(state);
    state.counters["rows"] = double(shown.screen->rows(skillsscreen::Section::Kind::Project).size()
                                    + shown.screen->rows(skillsscreen::Section::Kind::Global).size()
                                    + shown.screen->rows(skillsscreen::Section::Kind::Plugin).size());
}
BENCHMARK(BM_SkillsScreenSearchKeystroke)->Unit(benchmark::kMillisecond);

// The search emptied again after a narrow one: every row comes back.
void BM_SkillsScreenSearchCleared(benchmark::State& state)
{
    ShownScreen shown;
    LongestTurn turns;
    for (auto _ : state) {
        state.PauseTiming();
        shown.screen->state().setQuery(QStringLiteral("deploy"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        turns.time([&] { shown.screen->state().setQuery(QString()); });
        turns.start();
        QCoreApplication::processEvents();
        turns.stop();
    }
    turns.report(state);
}
BENCHMARK(BM_SkillsScreenSearchCleared)->Unit(benchmark::kMillisecond);

// A delete starts: its row turns busy. Then, untimed, the engine refuses and the reload lands.
void BM_SkillsScreenRowTurnsBusy(benchmark::State& state)
{
    ShownScreen shown;
    const InstalledSkill skill = inventory(true).skills.at(4);
    LongestTurn turns;
    for (auto _ : state) {
        turns.time([&] { shown.screen->state().removeSkill(skill); });
        turns.start();
        QCoreApplication::processEvents();
        turns.stop();
        state.PauseTiming();
        auto done = std::move(shown.n.actions.front());
        shown.n.actions.pop_front();
        done({false, QStringLiteral("✗ in use")});
        QCoreApplication::processEvents();
        shown.n.answer(inventory(false));
        shown.n.answer(inventory(true));
        settle([&] { return !shown.screen->state().loading(); });
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    turns.report(state);
}
BENCHMARK(BM_SkillsScreenRowTurnsBusy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TurnClockApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
