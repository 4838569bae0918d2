#include "week/WeekCalendar.h"
#include "week/WeekCollector.h"
#include "week/WeekPresenter.h"
#include "week/WeekStep.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Wednesday noon of a week in the zone the step takes its calendar in.
QDateTime stepWednesday()
{
    return QDateTime(QDate(2026, 12, 23), QTime(12, 0), QTimeZone::systemTimeZone());
}

struct FakeWeekNeighbours final : WeekStepNeighbours {
    bool on = true;
    QDateTime clock = stepWednesday();
    std::vector<WeekNowLine> running;
    QStringList waiting;
    CapacitySnapshot usage;
    int reloads = 0;
    int checks = 0;
    bool weeklyStats() const override { return on; }
    CapacitySnapshot capacity() const override { return usage; }
    std::vector<WeekNowLine> runningWork() const override { return running; }
    QStringList waitingChats() const override { return waiting; }
    QDateTime now() const override { return clock; }
    void reloadWidgets() override { ++reloads; }
    void collected(const QDateTime&) override { ++checks; }
};

// A step whose collections wait until the test hands their records back.
struct StepFixture {
    FakeWeekNeighbours neighbours;
    QString file = makeTempDir(u"week-step"_s) + u"/group.orvane.week/week.json"_s;
    std::vector<std::function<void(WeekRaw)>> asked;
    WeekStep step{neighbours, std::make_shared<WeekCollector>(WeekCollector::Sources{}),
                  std::make_unique<WeekFileWriter>(file),
                  [this](QObject*, std::function<void(WeekRaw)> done) { asked.push_back(std::move(done)); }};

    // Hands the oldest collection its record for the week of the clock.
    void answer(double agentSeconds = 0)
    {
        ASSERT_FALSE(asked.empty());
        WeekRaw raw = WeekRaw::empty(neighbours.clock, QTimeZone::systemTimeZone());
        raw.agentSec[0] = agentSeconds;
        auto done = std::move(asked.front());
        asked.erase(asked.begin());
        done(std::move(raw));
    }
    void settle()
    {
        step.writer().waitForDone();
        QCoreApplication::processEvents();
    }
};

TEST(WeekStep, TheFirstTickCollectsAndItsEndStoresWritesAndReloads)
{
    StepFixture f;
    f.step.tick(f.neighbours.clock);
    EXPECT_TRUE(f.step.collecting());
    EXPECT_FALSE(f.step.week());
    f.step.tick(f.neighbours.clock); // dropped while one runs
    EXPECT_EQ(f.asked.size(), 1u);

    f.answer(3600);
    f.settle();
    ASSERT_TRUE(f.step.week());
    EXPECT_FALSE(f.step.collecting());
    EXPECT_EQ(f.step.collectedAt(), f.neighbours.clock);
    EXPECT_EQ(f.neighbours.checks, 1);
    EXPECT_EQ(f.neighbours.reloads, 1);
    const std::optional<WeekSnapshot> onDisk = WeekSnapshot::decode(readFile(f.file));
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk->sameContent(*f.step.week()));
}

TEST(WeekStep, CollectsAgainAtTenMinutesOrWhenTheClockWentBack)
{
    const struct {
        qint64 ageSeconds;
        bool collects;
    } cases[] = {{0, false}, {599, false}, {600, true}, {7200, true}, {-3600, true}};
    for (const auto& c : cases) {
        StepFixture f;
        f.step.tick(f.neighbours.clock);
        f.answer();
        f.neighbours.clock = f.neighbours.clock.addSecs(c.ageSeconds);
        f.step.tick(f.neighbours.clock);
        EXPECT_EQ(f.step.collecting(), c.collects) << c.ageSeconds;
        f.settle();
    }
}

TEST(WeekStep, TheSameContentIsRewrittenOnlyAfterAnHourAndReloadsOnlyByItsRules)
{
    StepFixture f;
    f.step.tick(f.neighbours.clock);
    f.answer();
    f.settle();
    const qint64 first = f.step.week()->generatedMs;
    const QDateTime start = f.neighbours.clock;

    f.neighbours.clock = start.addSecs(300);
    f.step.present(f.neighbours.clock);
    EXPECT_EQ(f.step.week()->generatedMs, first);

    f.neighbours.clock = start.addSecs(3599);
    f.step.present(f.neighbours.clock);
    EXPECT_EQ(f.step.week()->generatedMs, first);

    f.neighbours.clock = start.addSecs(3600);
    f.step.present(f.neighbours.clock);
    f.settle();
    EXPECT_GT(f.step.week()->generatedMs, first);
    EXPECT_EQ(f.neighbours.reloads, 2); // 900 s since the last reload
    EXPECT_EQ(f.step.widgetsReloadedAt(), f.neighbours.clock);

    // A new running name changes the snapshot and reloads at once.
    f.neighbours.clock = start.addSecs(3660);
    f.neighbours.running = {WeekNowLine{u"Shop"_s, std::nullopt, false}};
    f.step.present(f.neighbours.clock);
    f.settle();
    EXPECT_EQ(f.neighbours.reloads, 3);
    ASSERT_EQ(f.step.week()->now.runs.size(), 1u);
    EXPECT_EQ(f.step.week()->now.runs[0].name, u"Shop"_s);
}

// Each tick's week is the whole presentation of what it reads then, whichever of its inputs
// moved: a new record, the day, the usage, the running work, the switch.
TEST(WeekStep, EachPresentedWeekIsWhatItsInputsPresentNow)
{
    StepFixture f;
    f.step.tick(f.neighbours.clock);
    f.answer(600);
    f.settle();
    const auto expected = [&] {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        WeekPresenter presenter;
        const bool on = f.neighbours.on;
        presenter.raw = on ? *f.step.raw() : WeekRaw::empty(f.neighbours.clock, zone);
        presenter.raw.today = WeekCalendar::todayIndex(f.neighbours.clock, presenter.raw.bounds);
        presenter.capacity = f.neighbours.usage;
        presenter.running = on ? WeekStep::nowLines(f.neighbours.running, f.neighbours.waiting) : std::vector<WeekNowLine>{};
        presenter.off = !on;
        presenter.now = f.neighbours.clock;
        presenter.locale = QLocale(u"en"_s);
        presenter.calendar = zone;
        return presenter.snapshot();
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a tick with nothing new", [] {}},
        {"the usage rose", [&] {
             f.neighbours.usage.codex.present = true;
             f.neighbours.usage.codex.updatedAt = f.neighbours.clock;
             f.neighbours.usage.codex.fiveHour = UsageWindow{64, f.neighbours.clock.addSecs(5400)};
         }},
        {"a chat waits", [&] { f.neighbours.waiting = {u"Shop"_s}; }},
        {"a new record with more work", [&] {
             f.neighbours.clock = f.neighbours.clock.addSecs(WeekStep::kCollectEverySeconds);
             f.step.tick(f.neighbours.clock);
             f.answer(7200);
         }},
        {"the next day", [&] { f.neighbours.clock = f.neighbours.clock.addSecs(86400 - WeekStep::kCollectEverySeconds); }},
        {"the statistics turned off", [&] { f.neighbours.on = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        f.step.present(f.neighbours.clock);
        f.settle();
        ASSERT_TRUE(f.step.week());
        EXPECT_TRUE(f.step.week()->sameContent(expected()));
    }
}

TEST(WeekStep, ReloadsWhenTheOffStateNamesOrSeveritiesChangeOrAfterFifteenMinutes)
{
    WeekSnapshot base;
    base.now.runs = {WeekRun{u"a"_s, u"1m"_s, false, std::nullopt}};
    base.limits.meters = {WeekMeter{}};
    base.limits.meters[0].severity = u"ok"_s;
    const QDateTime now = stepWednesday();
    auto with = [&](auto change) {
        WeekSnapshot s = base;
        change(s);
        return s;
    };
    const struct {
        const char* what;
        std::optional<WeekSnapshot> old;
        WeekSnapshot fresh;
        std::optional<QDateTime> reloadedAt;
        bool reloads;
    } cases[] = {
        {"no old snapshot", std::nullopt, base, now, true},
        {"unchanged, 300 s", base, base, now.addSecs(-300), false},
        {"unchanged, 900 s", base, base, now.addSecs(-900), true},
        {"never reloaded", base, base, std::nullopt, true},
        {"off", base, with([](WeekSnapshot& s) { s.off = true; }), now, true},
        {"run name", base, with([](WeekSnapshot& s) { s.now.runs[0].name = u"b"_s; }), now, true},
        {"run time only", base, with([](WeekSnapshot& s) { s.now.runs[0].time = u"2m"_s; }), now, false},
        {"severity", base, with([](WeekSnapshot& s) { s.limits.meters[0].severity = u"high"_s; }), now, true},
        {"one more meter", base, with([](WeekSnapshot& s) { s.limits.meters.push_back(s.limits.meters[0]); }), now, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeekStep::reloadsWidgets(c.old, c.fresh, c.reloadedAt, now), c.reloads) << c.what;
}

TEST(WeekStep, ATurnOfTheWeekPresentsNothingAndCollectsAtOnce)
{
    StepFixture f;
    f.neighbours.clock = QDateTime(QDate(2026, 12, 27), QTime(23, 59), QTimeZone::systemTimeZone());
    f.step.tick(f.neighbours.clock);
    f.answer();
    f.settle();
    const WeekSnapshot sunday = *f.step.week();

    f.neighbours.clock = QDateTime(QDate(2026, 12, 28), QTime(0, 0, 5), QTimeZone::systemTimeZone());
    f.step.tick(f.neighbours.clock);
    EXPECT_TRUE(f.step.collecting());
    EXPECT_FALSE(f.step.collectedAt());
    EXPECT_EQ(f.step.week(), sunday);
    f.answer();
    f.settle();
    EXPECT_EQ(f.step.week()->week, WeekCalendar::isoWeek(f.neighbours.clock, QTimeZone::systemTimeZone()));
}

TEST(WeekStep, WithTheStatisticsOffTheWeekIsEmptyAndAFlipDuringACollectionKeepsTheOldValue)
{
    StepFixture f;
    f.neighbours.running = {WeekNowLine{u"Shop"_s, std::nullopt, false}};
    f.step.tick(f.neighbours.clock);
    // Switched off while the collection runs: the collection still stores what it read.
    f.neighbours.on = false;
    f.answer(7200);
    f.settle();
    EXPECT_EQ(f.step.raw()->agentSec[0], 7200);
    EXPECT_TRUE(f.step.week()->off);
    EXPECT_TRUE(f.step.week()->now.runs.empty());
    const int reloads = f.neighbours.reloads;

    f.step.switchFlipped();
    EXPECT_FALSE(f.step.raw());
    f.settle(); // off: nothing to read, an empty week is stored
    ASSERT_TRUE(f.step.raw());
    EXPECT_EQ(f.step.raw()->agentSec[0], 0);
    EXPECT_TRUE(f.asked.empty());

    f.neighbours.on = true;
    f.step.switchFlipped();
    f.answer(60);
    f.settle();
    EXPECT_FALSE(f.step.week()->off);
    EXPECT_GT(f.neighbours.reloads, reloads);
}

TEST(WeekStep, AStoppedCollectionStoresNothing)
{
    StepFixture f;
    f.step.tick(f.neighbours.clock);
    f.step.stop();
    EXPECT_FALSE(f.step.collecting());
    f.answer(60);
    f.settle();
    EXPECT_FALSE(f.step.raw());
    EXPECT_FALSE(f.step.week());
    EXPECT_FALSE(QFileInfo::exists(f.file));
}

TEST(WeekStep, NowLinesPutRunningWorkFirstAndSkipWaitingChatsOfARunningName)
{
    const auto run = [](const char* name) { return WeekNowLine{QString::fromLatin1(name), std::nullopt, false}; };
    const auto wait = [](const char* name) { return WeekNowLine{QString::fromLatin1(name), std::nullopt, true}; };
    const struct {
        std::vector<WeekNowLine> running;
        QStringList waiting;
        std::vector<WeekNowLine> lines;
    } cases[] = {
        {{run("Shop")}, {u"Shop"_s, u"Blog"_s}, {run("Shop"), wait("Blog")}},
        {{}, {u"Blog"_s, u"Blog"_s}, {wait("Blog"), wait("Blog")}},
        {{run("A"), run("A")}, {}, {run("A"), run("A")}},
        {{}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeekStep::nowLines(c.running, c.waiting), c.lines);
}

TEST(WeekFileWriter, TheNewestSnapshotIsTheLastWritten)
{
    const QString file = makeTempDir(u"week-writer"_s) + u"/deep/week.json"_s;
    WeekFileWriter writer(file);
    int written = 0;
    WeekPresenter presenter;
    presenter.raw = WeekRaw::empty(stepWednesday(), QTimeZone::systemTimeZone());
    presenter.now = stepWednesday();
    WeekSnapshot snapshot = presenter.snapshot();
    for (int i = 1; i <= 50; ++i) {
        snapshot.generatedMs = i;
        writer.write(snapshot, [&] { ++written; });
    }
    writer.waitForDone();
    ASSERT_TRUE(waitFor([&] { return written == 50; }));
    const auto last = WeekSnapshot::decode(readFile(file));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->generatedMs, 50);
    // A folder in the way of the file: nothing is written, and what follows still comes.
    const QString blocked = makeTempDir(u"week-writer-blocked"_s);
    writeFile(blocked + u"/plain"_s, "x");
    EXPECT_FALSE(WeekFileWriter::writeFile(blocked + u"/plain/week.json"_s, "{}"));
}

} // namespace
} // namespace orvane::test
