/*
 * Drives the event log against a JSON file in a temporary folder and checks what it holds in
 * memory, what lands on disk and what a second log reads back. A test puts a file in place or
 * leaves it missing, opens a log, appends to it, then compares the log with the stored array.
 * Appends go through a shared writer whose timers stand still, so they land when the test flushes
 * the writer, which stored() does before it reads. The log holds at most 1000 events, and list
 * elements it can't read stay in the file beside them.
 */
#include "LogCapture.h"

#include "model/common/Json.h"
#include "persistence/EventLog.h"
#include "persistence/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The id is random and the moment fixed, so tests tell events apart by title, and the order they
// check is that of the list, not of time.
AppEvent event(const QString& title)
{
    AppEvent e;
    e.id = QUuid::createUuid();
    e.at = QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0), Qt::UTC);
    e.kind = AppEvent::Kind::TaskCreated;
    e.origin = AppEvent::Origin::Director;
    e.title = title;
    return e;
}

// Titles count up from firstNumber, so a title tells where its event stood: eventsJson(1500) runs
// from "0", the oldest, to "1499".
QByteArray eventsJson(int count, int firstNumber = 0)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(event(QString::number(firstNumber + i)).toJson());
    return json::write(array).value();
}

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scheduler is handed over and no pointer to it is kept, so no test here can let time
        // pass; queued writes land through flushAll().
        writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        dir = test::makeTempDir(QStringLiteral("events"));
        path = dir + QStringLiteral("/events.json");
    }

    // Opening a second log on the same path stands for a restart. It reads what is on disk at that
    // moment, so appends have to be flushed before it can see them.
    [[nodiscard]] std::unique_ptr<EventLog> open() const { return std::make_unique<EventLog>(path, *writer); }

    // What the file holds once the writes asked so far have landed, as at the way out.
    [[nodiscard]] QJsonArray stored() const
    {
        writer->flushAll();
        // Text that does not parse, or whose root is not a list, comes out as an empty array, so a
        // wrong size can also mean an unreadable file.
        return json::parse(test::readFile(path)).value_or(QJsonValue()).toArray();
    }

    [[nodiscard]] static QStringList titles(const EventLog& log)
    {
        QStringList out;
        for (const AppEvent& e : log.events())
            out << e.title;
        return out;
    }

    // Declared ahead of the writer, so it is destroyed after it and outlasts whatever the writer
    // does on its way out.
    test::LogCapture lifecycle; // the writer's messages about set-aside files and failed writes
    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString path;
};

} // namespace

TEST_F(EventLogTest, MissingFileStartsEmptyAndAnAppendWritesIt)
{
    auto log = open();
    EXPECT_TRUE(log->events().empty());
    EXPECT_EQ(log->loadStatus(), LoadStatus::Missing);
    EXPECT_FALSE(QFileInfo::exists(path));

    QSignalSpy changed(log.get(), &EventLog::eventsChanged);
    const AppEvent e = event(QString());
    EXPECT_EQ(log->append(e), e);
    EXPECT_EQ(changed.count(), 1);

    const QJsonArray file = stored();
    ASSERT_EQ(file.size(), 1);
    QStringList keys = file.at(0).toObject().keys();
    keys.sort();
    // Absent optionals stay out; an empty title is written.
    EXPECT_EQ(keys, (QStringList{"at", "id", "kind", "origin", "severity", "title"}));
    EXPECT_TRUE(test::readFile(path).contains("\n  ")); // the readable, indented form
    // The reopened log compares equal event by event, so ids, times and defaults survive the trip
    // through JSON. The flush in stored() above is what put them on disk.
    EXPECT_EQ(open()->events(), log->events());
}

TEST_F(EventLogTest, AppendingToAFullLogDropsTheOldest)
{
    test::writeFile(path, eventsJson(1000));
    auto log = open();
    ASSERT_EQ(log->events().size(), 1000u);
    // The append would make 1001 events, so "0" goes and "1" becomes the front, while the new one
    // takes the last place, index 999.
    log->append(event(QStringLiteral("new")));
    ASSERT_EQ(log->events().size(), 1000u);
    EXPECT_EQ(log->events().front().title, QStringLiteral("1"));
    EXPECT_EQ(log->events().back().title, QStringLiteral("new"));
    const QJsonArray file = stored();
    ASSERT_EQ(file.size(), 1000);
    EXPECT_EQ(file.at(999).toObject().value("title").toString(), QStringLiteral("new"));
}

TEST_F(EventLogTest, AnOversizedFileIsTrimmedAndWrittenAtOnceAFullOneIsLeftAlone)
{
    test::writeFile(path, eventsJson(1500));
    // Loading is enough to trim: of "0" to "1499" the 500 oldest go, and the shorter list is
    // queued for writing without an append.
    auto log = open();
    ASSERT_EQ(log->events().size(), 1000u);
    EXPECT_EQ(log->events().front().title, QStringLiteral("500"));
    EXPECT_EQ(stored().size(), 1000);
    EXPECT_EQ(stored().at(0).toObject().value("title").toString(), QStringLiteral("500"));

    // Exactly 1000 events is at the limit, not over it, so there is nothing to trim.
    const QByteArray exact = eventsJson(1000);
    test::writeFile(path, exact);
    EXPECT_EQ(open()->events().size(), 1000u);
    EXPECT_EQ(test::readFile(path), exact);
}

TEST_F(EventLogTest, DamagedValuesReadAsDefaultsAndAreWrittenBackAsTheyWere)
{
    const QByteArray original = R"([
        {"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":"2025-01-01T00:00:00Z","kind":"workerDreamed",
         "origin":"director","severity":"urgent","title":"a","link":{}},
        {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","at":"2025-01-01T00:01:00Z","title":"c","kind":"merged",
         "link":{"review":{}}}
    ])";
    test::writeFile(path, original);
    auto log = open();
    ASSERT_EQ(log->events().size(), 2u);
    const AppEvent& a = log->events()[0];
    const AppEvent& c = log->events()[1];
    // The first element has a kind, a severity and a link that can't be read. Each falls back on
    // its own, to Unknown, Info and no link, and the readable origin beside them is still taken.
    EXPECT_EQ(a.kind, AppEvent::Kind::Unknown);
    EXPECT_EQ(a.origin, AppEvent::Origin::Director);
    EXPECT_EQ(a.severity, AppEvent::Severity::Info);
    EXPECT_FALSE(a.link);
    EXPECT_EQ(c.kind, AppEvent::Kind::Merged);
    // A review link with nothing in it is still a link, unlike the empty link object of the first
    // element.
    EXPECT_EQ(c.link, (AppLink{AppLink::Review{std::nullopt}}));
    EXPECT_EQ(open()->events(), log->events()) << "a stored event reads the same at every start";

    // The append forces the whole list to be written, which shows what becomes of the values that
    // were read as defaults.
    log->append(event(QStringLiteral("d")));
    const QJsonArray file = stored();
    ASSERT_EQ(file.size(), 3);
    const QJsonArray before = json::parse(original).value().toArray();
    EXPECT_EQ(file.at(0), before.at(0)) << "the values this version could not read go back unchanged";
    const QJsonObject written = file.at(1).toObject();
    // Walks the keys the element had before, not the ones it has now: it came without origin and
    // severity, and the write may add such keys without failing the test.
    for (const QString& key : before.at(1).toObject().keys())
        EXPECT_EQ(written.value(key), before.at(1).toObject().value(key)) << key.toStdString();
}

TEST_F(EventLogTest, ElementsWithoutIdOrMomentAreKeptAndLoggedNotReplaced)
{
    const QByteArray original = R"([
        {"id":"not-a-uuid","productID":17},
        {"title":"b","severity":"urgent","link":{}},
        {"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":"2025-01-01T00:00:00Z","title":"sound"},
        {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","at":"yesterday","title":"no moment"}
    ])";
    test::writeFile(path, original);
    // Has to exist before open(), because the lines it counts are logged while the file loads: one
    // for each of the three elements without a usable id or moment.
    test::LogCapture state("app.orvane.state");
    auto log = open();
    ASSERT_EQ(log->events().size(), 1u);
    EXPECT_EQ(log->events()[0].title, QStringLiteral("sound"));
    EXPECT_EQ(state.count(), 3) << state.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(test::readFile(path), original) << "reading writes nothing";

    log->append(event(QStringLiteral("new")));
    const QJsonArray file = stored();
    const QJsonArray before = json::parse(original).value().toArray();
    ASSERT_EQ(file.size(), 5);
    // The unreadable elements stood at 0, 1 and 3 around the sound one at 2. Checking by index
    // proves that they were not gathered at one end, and the new event follows at 4.
    for (const qsizetype i : {0, 1, 3})
        EXPECT_EQ(file.at(i), before.at(i)) << "element " << i << " stays as it was, in its place";
    EXPECT_EQ(file.at(2).toObject().value("title").toString(), QStringLiteral("sound"));
    EXPECT_EQ(file.at(4).toObject().value("title").toString(), QStringLiteral("new"));
    EXPECT_EQ(open()->events(), log->events());
}

TEST_F(EventLogTest, AFileThatIsNotAListIsSetAsideNotOverwritten)
{
    const QByteArray original = R"({"events":[{"title":"kept"}]})";
    test::writeFile(path, original);
    auto log = open();
    EXPECT_TRUE(log->events().empty());
    EXPECT_EQ(log->loadStatus(), LoadStatus::Corrupt);

    // The first write after a corrupt load is the dangerous one, since it would replace the user's
    // bytes. The old file must turn up under a new name, and the new list starts with just this
    // event.
    log->append(event(QStringLiteral("new")));
    EXPECT_EQ(stored().size(), 1);
    const QStringList aside = QDir(dir).entryList({QStringLiteral("events.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(dir + QLatin1Char('/') + aside.first()), original);
}

TEST_F(EventLogTest, ElementsThatAreNotEventsAreKeptThroughAppendsAndTrimming)
{
    QJsonArray array = json::parse(eventsJson(1000)).value().toArray();
    // The second insert counts the first one: with the text at index 10, index 600 falls right
    // after event "598".
    array.insert(10, QStringLiteral("old junk"));   // among the events the next appends drop
    array.insert(600, QJsonValue(42));              // among those that stay
    test::writeFile(path, json::write(array).value());

    auto log = open();
    ASSERT_EQ(log->events().size(), 1000u);
    EXPECT_EQ(stored().size(), 1002); // not rewritten: nothing over the limit

    // Twenty appends to a full log drop "0" to "19". The text stood between "9" and "10" and goes
    // with them; the number stands far behind the cut and stays, so the file ends with 1000 events
    // and one other element.
    for (int i = 0; i < 20; ++i)
        log->append(event(QStringLiteral("n%1").arg(i)));
    ASSERT_EQ(log->events().size(), 1000u);
    EXPECT_EQ(log->events().front().title, QStringLiteral("20"));
    const QJsonArray file = stored();
    ASSERT_EQ(file.size(), 1001);
    // The junk among the dropped events went with them; the rest kept its place.
    EXPECT_FALSE(file.contains(QJsonValue(QStringLiteral("old junk"))));
    // Stays -1 if the number is gone. The assertion below asks for at least 1 because the element
    // before it is read next.
    qsizetype kept = -1;
    for (qsizetype i = 0; i < file.size(); ++i) {
        if (file.at(i) == QJsonValue(42))
            kept = i;
    }
    ASSERT_GE(kept, 1);
    EXPECT_EQ(file.at(kept - 1).toObject().value("title").toString(), QStringLiteral("598"));
    EXPECT_EQ(open()->events(), log->events());
}

TEST_F(EventLogTest, AppendsAreWrittenOffTheCallersThreadInOrderAndTheWayOutLandsThem)
{
    auto log = open();
    log->append(event(QStringLiteral("first")));
    log->append(event(QStringLiteral("second")));
    // Nothing waited for the disk: the write waits on the writer's queue, whose timers only
    // this test moves.
    EXPECT_FALSE(QFileInfo::exists(path));
    // The flush at quit lands the newest list, both appends in their order.
    writer->flushAll();
    const QJsonArray file = json::parse(test::readFile(path)).value_or(QJsonValue()).toArray();
    ASSERT_EQ(file.size(), 2);
    EXPECT_EQ(file.at(0).toObject().value("title").toString(), QStringLiteral("first"));
    EXPECT_EQ(file.at(1).toObject().value("title").toString(), QStringLiteral("second"));
    // Both appends were waiting when the flush came, so they share one write of the newest list.
    EXPECT_EQ(writer->writtenCount(path), 1);
    EXPECT_EQ(open()->events(), log->events());
}

TEST_F(EventLogTest, AFailedWriteKeepsTheEventForTheNextAppend)
{
    auto log = open();
    // With the folder gone after the log has opened, the coming write has nowhere to land and must
    // fail.
    ASSERT_TRUE(orvane::test::removeTree(dir));
    log->append(event(QStringLiteral("first")));
    EXPECT_EQ(log->events().size(), 1u);
    // The write that cannot land is still logged, as it was when it was written at once.
    lifecycle.clear();
    // The capture was cleared just before, so the one line counted below belongs to this flush.
    writer->flushAll();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(lifecycle.count(), 1) << lifecycle.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lifecycle.lines().value(0).contains(QStringLiteral("events.json")));

    ASSERT_TRUE(QDir().mkpath(dir));
    // A write carries the whole list, so once the folder is back this append also brings "first"
    // to disk, with no separate retry.
    log->append(event(QStringLiteral("second")));
    const QJsonArray file = stored();
    ASSERT_EQ(file.size(), 2);
    EXPECT_EQ(file.at(0).toObject().value("title").toString(), QStringLiteral("first"));
}

} // namespace orvane
