/*
 * Tests AutomationStore against real files in a temporary folder: one for automations, one for
 * their runs and one for work copies. A typical test puts JSON in place, opens a store on it,
 * changes records and reads the files back. Time moves only when a test says so: the store takes
 * its clock from the fixture, and delayed writes wait in a CoalescedWrites driven by a
 * ManualScheduler. Run changes therefore reach the disk after a flush, an advance or a new open,
 * while changes to automations and work copies are read back without one. The last tests hold the
 * store against a plain list that is walked from the front.
 */
#include "LogCapture.h"

#include "model/common/Json.h"
#include "persistence/AutomationStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using State = AutomationRun::State;
using Result = AutomationRun::Result;

using test::utc;

// Months before the fixture's clock, so a date stamped by a change cannot be mistaken for a stored
// one.
const QDateTime kBase = utc("2025-01-01T00:00:00Z");

Automation makeAutomation(const QUuid& product, const QDateTime& createdAt = kBase)
{
    Automation a;
    a.id = QUuid::createUuid();
    a.productID = product;
    a.projectID = QUuid::createUuid();
    a.createdAt = createdAt;
    a.updatedAt = createdAt;
    a.enabled = true;
    a.name = QStringLiteral("Nightly");
    return a;
}

// The minute sets both the occurrence and the creation time: minute 5 gives "slot:5", created at
// 00:05. Two calls with the same automation and minute differ in id but share the occurrence, so
// addRunOnce takes only the first. The defaults make an ended run that needs no attention and is
// not quiet, the ordinary case for pruning.
AutomationRun makeRun(const QUuid& automation, int minute, State state = State::Finished,
                      std::optional<Result> result = Result::Done, bool seen = true)
{
    AutomationRun r;
    r.id = QUuid::createUuid();
    r.automationID = automation;
    r.occurrence = QStringLiteral("slot:%1").arg(minute);
    r.createdAt = kBase.addSecs(60LL * minute);
    r.state = state;
    r.result = result;
    r.seen = seen;
    return r;
}

// The paths are only text; no folder is made for them. The copy starts out Active, the state from
// which settleRunCopy can move it to Waiting.
WorkCopy makeCopy(const char* path)
{
    WorkCopy c;
    c.id = QUuid::createUuid();
    c.path = QString::fromUtf8(path);
    c.checkoutRoot = c.path;
    c.sourcePath = QStringLiteral("/projects/app");
    c.sourceRoot = QStringLiteral("/projects/app");
    c.projectID = QUuid::createUuid();
    c.branch = QStringLiteral("orvane/run");
    c.baseRef = QStringLiteral("main");
    c.baseSHA = QStringLiteral("abc");
    c.owner = WorkCopy::Owner{WorkCopy::Owner::Kind::Run, QUuid::createUuid()};
    c.state = WorkCopy::State::Active;
    c.createdAt = kBase;
    return c;
}

// Goes through each record's own toJson and keeps the order of the vector, so a test chooses the
// stored order by the order of its items.
template <class T>
QJsonArray arrayOf(const std::vector<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return array;
}

// Holds what has to outlive a store: the writer it writes through and the clock it reads. Several
// stores may be opened one after another on the same folder and writer, which is how tests look at
// writes that a former store left waiting.
class AutomationStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The writer takes the scheduler over, so the raw pointer is fetched before the move and
        // is good only while the writer lives.
        auto owned = std::make_unique<ManualScheduler>();
        scheduler = owned.get();
        writer = std::make_unique<CoalescedWrites>(std::move(owned));
        dir = test::makeTempDir(QStringLiteral("automations"));
    }

    // The clock is read at each call, not copied, so setting `clock` also moves the time of a
    // store that is already open. The store keeps using this fixture and must not outlive it.
    std::unique_ptr<AutomationStore> open()
    {
        AutomationStore::Options options;
        options.writer = writer.get();
        options.now = [this] { return clock; };
        return std::make_unique<AutomationStore>(dir, options);
    }

    QString path(const char* name) const { return dir + QLatin1Char('/') + QString::fromUtf8(name); }
    // Writes straight to the disk, past the writer. A write still waiting for the same file would
    // later replace what is put here, so flush first when a former store may have left one.
    void put(const char* name, const QJsonArray& array) const { test::writeFile(path(name), *json::write(array)); }
    // Takes the parse result as present: the file has to exist and hold JSON. Check for existence
    // with QFileInfo instead.
    QJsonArray read(const char* name) const { return json::parse(test::readFile(path(name)))->toArray(); }

    ManualScheduler* scheduler = nullptr;
    std::unique_ptr<CoalescedWrites> writer;
    // The 400 ms are there to be lost: a change made at this time is expected to carry 12:00:00Z,
    // since stamps are in whole seconds.
    QDateTime clock = utc("2025-06-01T12:00:00.400Z");
    QString dir;
    const QUuid product = QUuid::createUuid();
};

// Opening must not create anything. A file that is not there has its own load status, Missing, and
// does not count as unsaved.
TEST_F(AutomationStoreTest, AnEmptyFolderGivesEmptyListsAndNoFiles)
{
    auto store = open();
    EXPECT_TRUE(store->automations().empty() && store->runs().empty() && store->copies().empty());
    EXPECT_EQ(store->loadStatus(AutomationStore::File::Runs), LoadStatus::Missing);
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(store->automationsUnsaved());
}

// The unreadable record stands in the middle of the first file, at the start of the second and at
// the end of the third, so that writing it back must also restore its position.
TEST_F(AutomationStoreTest, OneUnreadableRecordPerFileIsKeptAndWrittenBackUnchanged)
{
    const Automation first = makeAutomation(product);
    const Automation third = makeAutomation(product);
    QJsonObject badAutomation = makeAutomation(product).toJson();
    // A number where the id's text belongs makes the whole record unreadable, not just this key.
    badAutomation.insert(QStringLiteral("productID"), 42);
    put("automations.json", {first.toJson(), badAutomation, third.toJson()});

    const QUuid automation = first.id;
    const AutomationRun run = makeRun(automation, 1);
    QJsonObject badRun = makeRun(automation, 2).toJson();
    badRun.remove(QStringLiteral("automationID"));
    put("automation-runs.json", {badRun, run.toJson()});

    const WorkCopy copy = makeCopy("/copies/a");
    QJsonObject newerCopy = makeCopy("/copies/b").toJson();
    newerCopy.insert(QStringLiteral("state"), QStringLiteral("archived")); // a state of a newer version
    put("work-copies.json", {copy.toJson(), newerCopy});

    test::LogCapture log("app.orvane.state");
    auto store = open();
    ASSERT_EQ(store->automations().size(), 2u);
    EXPECT_EQ(store->automations()[0].id, first.id);
    EXPECT_EQ(store->automations()[1].id, third.id);
    EXPECT_EQ(store->runs().size(), 1u);
    EXPECT_EQ(store->copies().size(), 1u);
    EXPECT_EQ(store->unreadableCount(AutomationStore::File::Copies), 1);
    // One message for each unreadable record, three files with one each.
    EXPECT_EQ(log.count(), 3);

    // Each file needs a change that rewrites it; without one the reads below would only see what
    // the test itself had put there.
    EXPECT_TRUE(store->switchOff(first.id));
    store->markRunSeen(run.id);
    store->markRunDiscarded(run.id);
    store->markCopyRemoved(copy.id);
    writer->flushAll();
    EXPECT_EQ(read("automations.json").at(1).toObject(), badAutomation);
    EXPECT_EQ(read("automation-runs.json").at(0).toObject(), badRun);
    EXPECT_EQ(read("work-copies.json").at(1).toObject(), newerCopy);
    // The two loaded automations and the one kept aside.
    EXPECT_EQ(read("automations.json").size(), 3);
}

// The content is valid JSON but an object, not an array, and that already counts as Corrupt. The
// file moves to a name with a suffix, its bytes untouched, and the list starts empty, so the next
// run goes into a new file under the old name.
TEST_F(AutomationStoreTest, AFileThatIsNotAListIsSetAsideAndTheOthersLoad)
{
    put("automations.json", {makeAutomation(product).toJson()});
    test::writeFile(path("automation-runs.json"), R"({"runs":[]})");
    put("work-copies.json", {makeCopy("/c").toJson()});

    auto store = open();
    EXPECT_EQ(store->automations().size(), 1u);
    EXPECT_EQ(store->copies().size(), 1u);
    EXPECT_TRUE(store->runs().empty());
    EXPECT_EQ(store->loadStatus(AutomationStore::File::Runs), LoadStatus::Corrupt);
    // The end of the name varies, so it is found by pattern.
    const QStringList aside = QDir(dir).entryList({QStringLiteral("automation-runs.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);

    EXPECT_TRUE(store->addRunOnce(makeRun(store->automations()[0].id, 1)));
    writer->flushAll();
    EXPECT_EQ(read("automation-runs.json").size(), 1);
    EXPECT_EQ(test::readFile(dir + QLatin1Char('/') + aside.front()), R"({"runs":[]})");
}

// What a record cannot hold has to come back from the stored JSON when it is saved. That covers
// keys it does not know, such as laterKey, and a known key whose value it could not read, such as
// the run's items.
TEST_F(AutomationStoreTest, KeysTheRecordDoesNotModelSurviveAChange)
{
    Automation a = makeAutomation(product);
    QJsonObject storedAutomation = a.toJson();
    storedAutomation.insert(QStringLiteral("brief"), QStringLiteral("Check the build"));
    storedAutomation.insert(QStringLiteral("laterKey"), QJsonObject{{QStringLiteral("x"), 1}});
    AutomationRun r = makeRun(a.id, 1);
    QJsonObject storedRun = r.toJson();
    // One item without `retried`: the run cannot read its items, and the list survives.
    storedRun.insert(QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}});
    put("automations.json", {storedAutomation});
    put("automation-runs.json", {storedRun});

    auto store = open();
    EXPECT_TRUE(store->clearPipeline(a.id)); // nothing to clear: no write, still true
    // Changing another key forces the record to be written anew, which is when the unknown keys
    // could get lost.
    store->updateAutomation(a.id, [](Automation& x) { x.pipelineID = QStringLiteral("p1"); });
    store->setRunNote(r.id, QStringLiteral("n"));
    writer->flushAll();
    const QJsonObject written = read("automations.json").at(0).toObject();
    EXPECT_EQ(written.value(QStringLiteral("brief")).toString(), QStringLiteral("Check the build"));
    EXPECT_EQ(written.value(QStringLiteral("trigger")), storedAutomation.value(QStringLiteral("trigger")));
    EXPECT_EQ(written.value(QStringLiteral("laterKey")), storedAutomation.value(QStringLiteral("laterKey")));
    EXPECT_EQ(written.value(QStringLiteral("pipelineID")).toString(), QStringLiteral("p1"));
    EXPECT_EQ(read("automation-runs.json").at(0).toObject().value(QStringLiteral("items")), storedRun.value(QStringLiteral("items")));
}

// add does not refuse an id that is already taken. A lookup then gives the first record with it,
// while removeAutomation takes out all of them and signals once.
TEST_F(AutomationStoreTest, DuplicateIdsAndRemoval)
{
    auto store = open();
    Automation a = makeAutomation(product);
    Automation twin = a;
    twin.enabled = false;
    store->add(a);
    store->add(twin);
    EXPECT_EQ(store->automations().size(), 2u);
    EXPECT_TRUE(store->automation(a.id)->enabled) << "the first record with the id";
    ASSERT_TRUE(store->addRunOnce(makeRun(a.id, 1)));

    QSignalSpy changed(store.get(), &AutomationStore::automationsChanged);
    store->removeAutomation(a.id);
    EXPECT_TRUE(store->automations().empty());
    EXPECT_EQ(changed.count(), 1);
    // Read without a flush: a removal is on the disk when the call returns, unlike the run added
    // above, which waits for flushAll.
    EXPECT_EQ(read("automations.json").size(), 0);
    EXPECT_EQ(store->runs(a.id).size(), 1u) << "runs stay";
    writer->flushAll();
    EXPECT_EQ(read("automation-runs.json").size(), 1);

    // Removing the file is how these tests detect a write: if it exists again afterwards,
    // something wrote it.
    QFile::remove(path("automations.json"));
    store->removeAutomation(a.id);
    EXPECT_TRUE(QFileInfo::exists(path("automations.json"))) << "written even when nothing was removed";
}

// What must be unique is the pair of automation and occurrence: "slot:1" of one automation does
// not stand in the way of "slot:1" of another.
TEST_F(AutomationStoreTest, OneRunPerOccurrenceOfAnAutomation)
{
    auto store = open();
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    ASSERT_TRUE(store->addRunOnce(makeRun(a, 1)));
    // The first run's write has to land before the file is removed, or it would bring the file
    // back and look like a write for the refused run.
    writer->flushAll();
    QFile::remove(path("automation-runs.json"));
    QSignalSpy changed(store.get(), &AutomationStore::runsChanged);
    // This run has a new id, so only its occurrence can be the reason for the refusal. Nothing is
    // written and nothing is signalled.
    EXPECT_FALSE(store->addRunOnce(makeRun(a, 1)));
    writer->flushAll();
    EXPECT_FALSE(QFileInfo::exists(path("automation-runs.json")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(store->addRunOnce(makeRun(b, 1)));
    EXPECT_TRUE(store->hasRunForOccurrence(QStringLiteral("slot:1"), b));
    EXPECT_FALSE(store->hasRunForOccurrence(QStringLiteral("slot:2"), b));
}

// One case of an automation that holds 400 runs and gets one more. The expected count covers this
// automation only and is 401 where no run may go.
struct PruneCase {
    const char* name;
    // The 400 runs already there: their state, result and seen flag by index.
    std::function<AutomationRun(const QUuid&, int)> existing;
    // A plain function pointer, so a lambda given here cannot capture anything.
    AutomationRun (*added)(const QUuid&);
    int expectedCount;
    // Index of the removed existing run, -1 for none, -2 for the added run itself.
    int removed;
};

// Once an add brings an automation over 400 runs, only ended runs that need no attention may go.
// Quiet ones go before the others, and within each group the oldest by creation date goes first,
// wherever it is stored. The added run is judged like the rest.
TEST_F(AutomationStoreTest, RunsArePrunedTo400PerAutomationKeepingThoseThatNeedAttention)
{
    const auto doneSeen = [](const QUuid& a, int i) { return makeRun(a, i); };
    // Minute 1000 makes it the newest, and waiting for approval is not an ended state, so this run
    // cannot be the one to go.
    const auto awaitingApproval = [](const QUuid& a) { return makeRun(a, 1000, State::AwaitingApproval, std::nullopt, false); };
    const std::vector<PruneCase> cases = {
        {"oldest quiet run goes first",
         [](const QUuid& a, int i) {
             // The quiet runs are 3, 7 and 9. Run 3 goes as the oldest of them, although runs 0 to
             // 2 are older still.
             if (i == 7 || i == 9)
                 return makeRun(a, i, State::Finished, Result::NoChange);
             if (i == 3)
                 return makeRun(a, i, State::Skipped, std::nullopt);
             return makeRun(a, i);
         },
         awaitingApproval, 400, 3},
        {"no quiet run: the oldest ended run", doneSeen, awaitingApproval, 400, 0},
        {"the new skipped run is the only quiet one", doneSeen,
         [](const QUuid& a) { return makeRun(a, 1000, State::Skipped, std::nullopt); }, 400, -2},
        {"runs that need attention never go",
         [](const QUuid& a, int i) { return makeRun(a, i, State::Finished, Result::NeedsYou); }, awaitingApproval, 401, -1},
        {"unseen failures and waiting changes stay, the first other ended run goes",
         [](const QUuid& a, int i) {
             // Run 0 is a failure not yet seen, run 1 has changes waiting and run 2 has not ended,
             // which leaves run 3 as the oldest that may go.
             if (i == 0)
                 return makeRun(a, i, State::Failed, std::nullopt, false);
             if (i == 1) {
                 AutomationRun r = makeRun(a, i, State::Finished, Result::Changes);
                 r.handoff = AutomationRun::Handoff::Waiting;
                 return r;
             }
             if (i == 2)
                 return makeRun(a, i, State::Running, std::nullopt);
             return makeRun(a, i);
         },
         awaitingApproval, 400, 3},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. The flush at the end of the case before it left
        // no write waiting that could land in the new one.
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        const QUuid automation = QUuid::createUuid();
        const QUuid other = QUuid::createUuid();
        std::vector<AutomationRun> existing;
        // Stored newest first, so that stored order and creation order disagree.
        for (int i = 399; i >= 0; --i)
            existing.push_back(c.existing(automation, i));
        // Quiet and older than all the others, so it would be the first to go if pruning looked
        // beyond the automation of the added run.
        const AutomationRun otherOld = makeRun(other, -5, State::Finished, Result::NoChange);
        existing.push_back(otherOld);
        put("automation-runs.json", arrayOf(existing));

        auto store = open();
        std::vector<AutomationRunChanges> told;
        QObject::connect(store.get(), &AutomationStore::runsChanged,
                         [&told](const AutomationRunChanges& changes) { told.push_back(changes); });
        const AutomationRun added = c.added(automation);
        // True even in the case where the added run is pruned at once: the answer says that the
        // occurrence was free, not that the run stayed.
        EXPECT_TRUE(store->addRunOnce(added));
        EXPECT_EQ(static_cast<int>(store->runs(automation).size()), c.expectedCount);
        AutomationRunChanges expected;
        expected.automations = {automation};
        expected.added = {added.id};
        // Stored newest first, run i sits at position 399 - i: run 3 is at 396.
        if (c.removed >= 0)
            expected.removed = {existing[static_cast<size_t>(399 - c.removed)].id};
        else if (c.removed == -2)
            expected.removed = {added.id};
        EXPECT_EQ(told, std::vector<AutomationRunChanges>{expected}) << "one change, naming what it added and let go";
        EXPECT_TRUE(store->run(otherOld.id).has_value()) << "another automation's runs are never touched";
        if (c.removed >= 0) {
            EXPECT_FALSE(store->run(existing[static_cast<size_t>(399 - c.removed)].id).has_value());
        }
        EXPECT_EQ(store->run(added.id).has_value(), c.removed != -2);
        writer->flushAll();
        // One more than expected for the automation, for the other automation's run.
        EXPECT_EQ(read("automation-runs.json").size(), c.expectedCount + 1);
    }
}

// updateAutomation answers whether the automation exists and is saved, not whether anything
// changed. An equal result gives true with no stamp, no write and no signal.
TEST_F(AutomationStoreTest, AnAutomationChangeStampsAndWritesOnlyWhenItChangesSomething)
{
    const Automation a = makeAutomation(product);
    put("automations.json", {a.toJson()});
    auto store = open();
    QSignalSpy changed(store.get(), &AutomationStore::automationsChanged);

    QFile::remove(path("automations.json"));
    EXPECT_TRUE(store->updateAutomation(a.id, [](Automation& x) { x.enabled = true; }));
    EXPECT_FALSE(QFileInfo::exists(path("automations.json")));
    EXPECT_EQ(store->automation(a.id)->updatedAt, a.updatedAt);
    EXPECT_EQ(changed.count(), 0);
    // An unknown id is refused. The change passed here is empty, so there is nothing to call.
    EXPECT_FALSE(store->updateAutomation(QUuid::createUuid(), {}));

    // A folder in the file's place makes the write fail, whoever runs the tests.
    QDir().mkpath(path("automations.json"));
    QSignalSpy unsaved(store.get(), &AutomationStore::automationsUnsavedChanged);
    // False now stands for the failed write, not for a refused change: the automation is off in
    // memory, with its new stamp, and the store knows that it is ahead of its file.
    EXPECT_FALSE(store->switchOff(a.id));
    EXPECT_TRUE(store->automationsUnsaved());
    EXPECT_EQ(store->automation(a.id)->updatedAt, utc("2025-06-01T12:00:00Z"));
    EXPECT_FALSE(store->automation(a.id)->enabled) << "the change stays in memory";

    orvane::test::removeTree(path("automations.json"));
    EXPECT_TRUE(store->switchOff(a.id)) << "an empty change writes again after a failed write";
    EXPECT_FALSE(store->automationsUnsaved());
    // Once when the failed write made the store unsaved and once when the second write cleared
    // that.
    EXPECT_EQ(unsaved.count(), 2);
    EXPECT_FALSE(read("automations.json").at(0).toObject().value(QStringLiteral("enabled")).toBool());
}

// Follows pausedReason and evaluatedThrough through the switches. Only switching off after
// failures sets a reason, and switching on from off clears it and brings evaluatedThrough up to
// the clock.
TEST_F(AutomationStoreTest, SwitchingOffAndOn)
{
    Automation a = makeAutomation(product);
    a.evaluatedThrough = kBase;
    put("automations.json", {a.toJson()});
    auto store = open();
    const QString reason =
        QStringLiteral("Switched off after two failed runs in a row. Look at the last one, then switch it back on.");

    EXPECT_TRUE(store->setEnabled(a.id, true));
    EXPECT_EQ(store->automation(a.id)->evaluatedThrough, kBase) << "already on: nothing changes";

    store->switchOffAfterFailures(a.id);
    EXPECT_EQ(store->automation(a.id)->pausedReason, reason);
    // The automation is already off, so a plain switch-off must not wipe the reason it was
    // switched off for.
    store->switchOff(a.id);
    EXPECT_EQ(store->automation(a.id)->pausedReason, reason);

    clock = utc("2025-06-02T08:00:00Z");
    store->switchOn(a.id);
    const Automation on = *store->automation(a.id);
    EXPECT_TRUE(on.enabled);
    EXPECT_FALSE(on.pausedReason);
    // Moved from kBase to the new time. Compare the setEnabled(true) above, which found the
    // automation already on and left the date alone.
    EXPECT_EQ(on.evaluatedThrough, clock);

    // Switching off by hand leaves evaluatedThrough where it is and gives no reason.
    store->setEnabled(a.id, false);
    EXPECT_FALSE(store->automation(a.id)->enabled);
    EXPECT_EQ(store->automation(a.id)->evaluatedThrough, clock);
    EXPECT_FALSE(store->automation(a.id)->pausedReason);
}

// Evaluation dates wait for up to a minute, where other automation changes are written at once.
// The wait runs from the first date noted; later ones join it.
TEST_F(AutomationStoreTest, EvaluationDatesAreWrittenOnceAMinuteCompact)
{
    Automation a = makeAutomation(product);
    a.evaluatedThrough = kBase;
    put("automations.json", {a.toJson()});
    auto store = open();
    const QByteArray before = test::readFile(path("automations.json"));

    // A date equal to the stored one and an id the store does not have are both ignored, so no
    // write is scheduled.
    store->noteEvaluated(a.id, kBase);
    store->noteEvaluated(QUuid::createUuid(), kBase);
    EXPECT_EQ(scheduler->waiting(), 0u);

    store->noteEvaluated(a.id, utc("2025-06-01T10:00:00Z"));
    scheduler->advance(10);
    // Noted 10 seconds in, this must not restart the minute: the write is due at 60, not at 70,
    // and carries this later date.
    store->noteEvaluated(a.id, utc("2025-06-01T10:00:10Z"));
    // Noting an evaluation does not count as an edit, so updatedAt stays.
    EXPECT_EQ(store->automation(a.id)->updatedAt, a.updatedAt);
    // advanceTo goes to a time counted from the start, while advance adds to the present one. At
    // 59.9 the file still has its old bytes.
    scheduler->advanceTo(59.9);
    EXPECT_EQ(test::readFile(path("automations.json")), before);
    scheduler->advanceTo(60);
    const QByteArray written = test::readFile(path("automations.json"));
    EXPECT_FALSE(written.contains('\n'));
    EXPECT_EQ(read("automations.json").at(0).toObject().value(QStringLiteral("evaluatedThrough")).toString(),
              QStringLiteral("2025-06-01T10:00:10Z"));
    EXPECT_EQ(scheduler->waiting(), 0u);

    // An immediate write carries the date and drops the waiting one.
    store->noteEvaluated(a.id, utc("2025-06-01T11:00:00Z"));
    store->switchOff(a.id);
    store->updateAutomation(a.id, [](Automation& x) { x.enabled = true; });
    const QByteArray immediate = test::readFile(path("automations.json"));
    scheduler->advance(120);
    EXPECT_EQ(test::readFile(path("automations.json")), immediate);
    EXPECT_EQ(read("automations.json").at(0).toObject().value(QStringLiteral("evaluatedThrough")).toString(),
              QStringLiteral("2025-06-01T11:00:00Z"));
}

// Takes one stored run through the small changes in turn. Each step builds on the state left by
// the one before it, so the order of the blocks matters.
TEST_F(AutomationStoreTest, RunChanges)
{
    AutomationRun r = makeRun(QUuid::createUuid(), 1, State::Finished, Result::Changes);
    r.handoff = AutomationRun::Handoff::Waiting;
    put("automation-runs.json", {r.toJson()});
    auto store = open();

    const QString foreign = QStringLiteral(
        "It ended on another commit than its branch (%1), with nothing of its own there; the copy was put back on its "
        "branch and read from it.");
    // The note shows the first 7 characters of the commit; a shorter one, such as "abcde" below,
    // is shown whole. The second note replaces the first instead of adding to it.
    store->noteForeignCommit(r.id, QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    EXPECT_EQ(store->run(r.id)->note, foreign.arg(QStringLiteral("0123456")));
    store->noteForeignCommit(r.id, QStringLiteral("abcde"));
    EXPECT_EQ(store->run(r.id)->note, foreign.arg(QStringLiteral("abcde")));

    store->recordSettledTip(r.id, QStringLiteral("tip-1"));
    // Lands the write for tip-1, so that the file stays away unless tip-2 causes a write.
    writer->flushAll();
    QFile::remove(path("automation-runs.json"));
    // The first tip recorded is kept. A later one changes nothing and is not written.
    store->recordSettledTip(r.id, QStringLiteral("tip-2"));
    EXPECT_EQ(store->run(r.id)->settledTip, QStringLiteral("tip-1"));
    writer->flushAll();
    EXPECT_FALSE(QFileInfo::exists(path("automation-runs.json")));

    // Going from absent to false is a change and is written; the second call below finds false
    // already there and writes nothing.
    store->clearRetryOwed(r.id);
    EXPECT_EQ(store->run(r.id)->retryOwed, std::optional<bool>(false)) << "present and false, not absent";
    writer->flushAll();
    EXPECT_TRUE(QFileInfo::exists(path("automation-runs.json")));
    QFile::remove(path("automation-runs.json"));
    store->clearRetryOwed(r.id);
    writer->flushAll();
    EXPECT_FALSE(QFileInfo::exists(path("automation-runs.json")));

    store->markRunMerged(r.id, QStringLiteral("main"));
    EXPECT_EQ(store->run(r.id)->mergedInto, QStringLiteral("main"));

    // A change names its run and automation; a run moved to another automation names both.
    std::vector<AutomationRunChanges> told;
    // Connected only now, so the changes above are not in the list.
    QObject::connect(store.get(), &AutomationStore::runsChanged,
                     [&told](const AutomationRunChanges& changes) { told.push_back(changes); });
    store->markReportAsked(r.id);
    const QUuid elsewhere = QUuid::createUuid();
    store->updateRun(r.id, [&elsewhere](AutomationRun& run) { run.automationID = elsewhere; });
    store->updateRun(r.id, [&elsewhere](AutomationRun& run) { run.automationID = elsewhere; });
    AutomationRunChanges seen;
    seen.automations = {r.automationID};
    seen.changed = {r.id};
    AutomationRunChanges moved = seen;
    moved.automations.append(elsewhere);
    EXPECT_EQ(told, (std::vector<AutomationRunChanges>{seen, moved})) << "an equal change tells nothing";
    EXPECT_EQ(store->runs(elsewhere).size(), 1u);
    store->updateRun(r.id, [&r](AutomationRun& run) { run.automationID = r.automationID; });
    clock = utc("2025-06-03T00:00:00Z");
    store->markRunStarted(r.id);
    // Starting again undoes the ending: result, finish date and handoff are all cleared, and the
    // run is Running with a start date from the clock.
    store->reopenRun(r.id);
    const AutomationRun reopened = *store->run(r.id);
    EXPECT_EQ(reopened.state, State::Running);
    EXPECT_EQ(reopened.startedAt, clock);
    EXPECT_FALSE(reopened.result || reopened.finishedAt || reopened.handoff);
    writer->flushAll();
    // A known key whose value was cleared has to leave the file, although the stored record had
    // it. Only what the record could not read is carried over.
    EXPECT_FALSE(read("automation-runs.json").at(0).toObject().contains(QStringLiteral("result")));
}

// Work copy changes are written at once, so the file is checked here without a flush.
TEST_F(AutomationStoreTest, WorkCopyChanges)
{
    const WorkCopy first = makeCopy("/c/1");
    const WorkCopy second = makeCopy("/c/2");
    WorkCopy third = makeCopy("/c/3");
    third.state = WorkCopy::State::Waiting;
    put("work-copies.json", arrayOf(std::vector<WorkCopy>{first, second, third}));
    auto store = open();

    WorkCopy replaced = first;
    replaced.path = QStringLiteral("/c/1-new");
    // A saved copy goes to the end of the list, even when one with its id was there before: first,
    // second, third becomes second, third, first.
    store->saveWorkCopy(replaced);
    ASSERT_EQ(store->copies().size(), 3u);
    EXPECT_EQ(store->copies()[0].id, second.id);
    EXPECT_EQ(store->copies()[1].id, third.id);
    EXPECT_EQ(store->copies()[2].path, QStringLiteral("/c/1-new"));

    QFile::remove(path("work-copies.json"));
    // Only an Active copy whose run ended with Changes moves to Waiting. Done leaves the second
    // copy Active, and the third was Waiting already, so neither call writes.
    store->settleRunCopy(second.id, Result::Done);
    store->settleRunCopy(third.id, Result::Changes);
    EXPECT_FALSE(QFileInfo::exists(path("work-copies.json")));
    EXPECT_EQ(store->workCopy(second.id)->state, WorkCopy::State::Active);
    store->settleRunCopy(second.id, Result::Changes);
    EXPECT_EQ(store->workCopy(second.id)->state, WorkCopy::State::Waiting);

    store->markCopyIntegrating(third.id);
    EXPECT_EQ(store->workCopy(third.id)->integrating, utc("2025-06-01T12:00:00Z"));
    // Finishing the merge sets the state and also takes back the integrating date set just before.
    store->finishCopyMerge(third.id, QStringLiteral("sha"));
    EXPECT_EQ(store->workCopy(third.id)->state, WorkCopy::State::Merged);
    EXPECT_FALSE(store->workCopy(third.id)->integrating);
    store->markCopyRemoved(third.id);
    EXPECT_EQ(store->workCopy(third.id)->removedAt, utc("2025-06-01T12:00:00Z"));
    // The third copy is at position 1 because saving the first one moved that to the end. The file
    // must hold the same record as memory.
    EXPECT_EQ(WorkCopy::fromJson(read("work-copies.json").at(1)).value(), *store->workCopy(third.id));
}

// The two lists read in opposite directions: runs of an automation newest first, automations of a
// product oldest first. In both, records with equal dates keep their stored order.
TEST_F(AutomationStoreTest, ReadingOrders)
{
    const QUuid automation = QUuid::createUuid();
    AutomationRun nine = makeRun(automation, 9 * 60);
    AutomationRun ten = makeRun(automation, 10 * 60);
    AutomationRun tenToo = makeRun(automation, 10 * 60);
    // Both runs are of minute 600 and would share "slot:600"; another name keeps each occurrence
    // to one run.
    tenToo.occurrence = QStringLiteral("other");
    put("automation-runs.json", arrayOf(std::vector<AutomationRun>{nine, ten, tenToo, makeRun(QUuid::createUuid(), 11 * 60)}));
    const Automation late = makeAutomation(product, kBase.addDays(2));
    const Automation early = makeAutomation(product, kBase);
    const Automation earlyToo = makeAutomation(product, kBase);
    put("automations.json", arrayOf(std::vector<Automation>{late, early, makeAutomation(QUuid::createUuid()), earlyToo}));
    auto store = open();

    std::vector<QUuid> runOrder;
    for (const AutomationRun& r : store->runs(automation))
        runOrder.push_back(r.id);
    EXPECT_EQ(runOrder, (std::vector<QUuid>{ten.id, tenToo.id, nine.id}));
    std::vector<QUuid> automationOrder;
    for (const Automation& a : store->automationsOfProduct(product))
        automationOrder.push_back(a.id);
    EXPECT_EQ(automationOrder, (std::vector<QUuid>{early.id, earlyToo.id, late.id}));
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// The stored files lie in a folder beside the fixtures' bin folder, hence the step up.
QByteArray storedFixture(const char* name)
{
    return test::readFile(QDir(test::fixturesBin()).absoluteFilePath(QStringLiteral("../automations/") + QString::fromUtf8(name)));
}

// Files of another version, written by hand or damaged: read, saved after a change and read
// again, they lose nothing but the one value the change set.
TEST_F(AutomationStoreTest, StoredFilesOfAnotherVersionLoseNothingWhenSaved)
{
    const QJsonArray automations = json::parse(storedFixture("automations.json"))->toArray();
    const QJsonArray runs = json::parse(storedFixture("automation-runs.json"))->toArray();
    // The counts are asserted first because the code below picks elements by position.
    ASSERT_EQ(automations.size(), 6);
    ASSERT_EQ(runs.size(), 2);
    put("automations.json", automations);
    put("automation-runs.json", runs);

    auto store = open();
    ASSERT_EQ(store->automations().size(), 5u) << "the element without a UUID is kept aside, not loaded";
    // Gives a copy of the first automation with the name. A miss fails the test but returns an
    // empty record, so the remaining checks still report.
    const auto named = [&](const char* name) {
        for (const Automation& a : store->automations()) {
            if (a.name == QString::fromUtf8(name))
                return a;
        }
        ADD_FAILURE() << name;
        return Automation{};
    };
    // A trigger that cannot be read falls back to manual; the automation itself still loads.
    EXPECT_TRUE(named("Two-key trigger").trigger.isManual());
    EXPECT_TRUE(named("Schedule of another version").trigger.isManual());
    // A word in place of true or false reads as off.
    EXPECT_FALSE(named("Enabled as a word").enabled);
    const Automation watched = named("Watch with 450 seen");
    ASSERT_TRUE(watched.watch && watched.trigger.watch());
    EXPECT_EQ(watched.watch->seen.size(), 450);
    EXPECT_EQ(watched.carryFiles, QStringList());
    // One pending item that cannot be read leaves the automation without its watch, much as one
    // such item empties a run's list of items below.
    EXPECT_FALSE(named("Pending item without retried").watch);
    // Finds the run by the id in the stored JSON, so `i` is a position in the file. The result is
    // dereferenced and has to be there.
    const auto run = [&](int i) { return *store->run(QUuid::fromString(runs.at(i).toObject().value("id").toString())); };
    EXPECT_EQ(run(0).items.size(), 1u);
    EXPECT_TRUE(run(1).items.empty());

    const QUuid changed = watched.id;
    ASSERT_TRUE(store->updateAutomation(changed, [](Automation& a) { a.pipelineID = QStringLiteral("p1"); }));
    store->setRunNote(run(1).id, QStringLiteral("n"));
    writer->flushAll();
    const QJsonArray savedAutomations = read("automations.json");
    const QJsonArray savedRuns = read("automation-runs.json");
    // Six again: the five that loaded and the one kept aside.
    ASSERT_EQ(savedAutomations.size(), automations.size());
    for (qsizetype i = 0; i < automations.size(); ++i) {
        QJsonObject saved = savedAutomations.at(i).toObject();
        // In the changed automation the new pipelineID is checked and taken out, and updatedAt is
        // dropped on both sides since the change stamps it. Whatever remains must equal the
        // original, key by key.
        if (saved.value("id").toString() == json::uuidText(changed)) {
            EXPECT_EQ(saved.take(QStringLiteral("pipelineID")).toString(), QStringLiteral("p1"));
            saved.remove(QStringLiteral("updatedAt"));
            QJsonObject original = automations.at(i).toObject();
            original.remove(QStringLiteral("updatedAt"));
            EXPECT_EQ(saved, original);
        } else {
            EXPECT_EQ(saved, automations.at(i).toObject()) << saved.value("name").toString().toStdString();
        }
    }
    EXPECT_EQ(savedRuns.at(0), runs.at(0));
    // For the run only the note has to be taken out before comparing.
    QJsonObject noted = savedRuns.at(1).toObject();
    EXPECT_EQ(noted.take(QStringLiteral("note")).toString(), QStringLiteral("n"));
    EXPECT_EQ(noted, runs.at(1).toObject());

    // The saved files must load to the same records that the first store holds in memory.
    const auto again = open();
    EXPECT_EQ(again->automations(), store->automations());
    EXPECT_EQ(again->runs().toVector(), store->runs().toVector());
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// Keeps the order of the file. Each element has to be readable, so this is not for files with
// records kept aside.
std::vector<AutomationRun> runsIn(const QJsonArray& array)
{
    std::vector<AutomationRun> out;
    for (const QJsonValue& element : array)
        out.push_back(AutomationRun::fromJson(element).value());
    return out;
}

// Works on its own copy of the list and returns it, so calls can be nested to set several notes.
// The index must be in range.
std::vector<AutomationRun> withNote(std::vector<AutomationRun> runs, size_t i, const QString& note)
{
    runs[i].note = note;
    return runs;
}

// The stored runs go into the file, the burst acts on a store opened on it, and the expected runs
// are then compared with memory, with the file and with a store opened afresh.
struct BurstCase {
    const char* name;
    std::vector<AutomationRun> stored;
    std::function<void(AutomationStore&)> burst;
    std::vector<AutomationRun> expected; // in stored order
};

// Whatever a burst of run changes does (adds, replacements, pruning), its result is in
// memory at once, in the file after one write, and the same once the file is read again.
TEST_F(AutomationStoreTest, ABurstOfRunChangesIsOneWriteOfExactlyTheExpectedRuns)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const AutomationRun a1 = makeRun(a, 1);
    const AutomationRun a2 = makeRun(a, 2);
    const AutomationRun b1 = makeRun(b, 1);
    const AutomationRun b2 = makeRun(b, 2);
    AutomationRun a1Twin = makeRun(b, 5); // another run with a1's id: ids are not enforced
    a1Twin.id = a1.id;

    // 400 ended runs of `a`, stored newest first, and one of `b`.
    std::vector<AutomationRun> full;
    // Position p holds minute 399 - p: full[399] is minute 0, the oldest, and full[398] is minute
    // 1.
    for (int i = 399; i >= 0; --i)
        full.push_back(makeRun(a, i));
    full.push_back(b1);
    std::vector<AutomationRun> arriving;
    for (int i = 0; i < 50; ++i)
        arriving.push_back(makeRun(a, 1000 + i));
    std::vector<AutomationRun> prunedFull;
    // 50 arrivals on top of 400 push out 50 runs, minutes 0 to 49. Minute 50 and later stay, and
    // so does the run of `b`, whatever its date.
    for (const AutomationRun& r : full) {
        if (r.automationID != a || r.createdAt >= kBase.addSecs(60LL * 50))
            prunedFull.push_back(r);
    }
    prunedFull.insert(prunedFull.end(), arriving.begin(), arriving.end());

    AutomationRun moved = a1;
    moved.occurrence = QStringLiteral("slot:9");
    const AutomationRun again = makeRun(a, 1); // slot:1 once more, under a new id
    AutomationRun movedToA = b1;
    movedToA.automationID = a;
    // Now 402 runs: the two oldest go, minute 0 and the first of minute 1 in stored order.
    std::vector<AutomationRun> afterMove = {full.begin(), full.begin() + 398};
    // The moved run and full[398] were both created at minute 1. Stored order decides between
    // them, so full[398] goes and the moved run stays, in the place it already had.
    afterMove.push_back(movedToA);
    afterMove.push_back(arriving[0]);
    // The oldest run of `a` shares its id with a run of `b`: once it goes, the id finds that one.
    AutomationRun oldestTwin = makeRun(b, 7);
    // Removing by id alone would take this run of `b` along with the pruned run of `a`.
    oldestTwin.id = full[399].id;
    std::vector<AutomationRun> withTwin = full;
    withTwin.push_back(oldestTwin);
    std::vector<AutomationRun> afterTwin = {full.begin(), full.begin() + 399};
    afterTwin.push_back(b1);
    afterTwin.push_back(oldestTwin);
    afterTwin.push_back(arriving[0]);

    const std::vector<BurstCase> cases = {
        {"new runs go at the end; a second run for an occurrence is refused", {a1},
         [&](AutomationStore& s) {
             EXPECT_TRUE(s.addRunOnce(a2));
             EXPECT_TRUE(s.addRunOnce(b1));
             EXPECT_FALSE(s.addRunOnce(again));
             EXPECT_TRUE(s.addRunOnce(b2));
         },
         {a1, a2, b1, b2}},
        {"a change replaces the first run with the id in its place", {a1, a1Twin, a2},
         [&](AutomationStore& s) {
             s.setRunNote(a1.id, QStringLiteral("first"));
             s.setRunNote(a2.id, QStringLiteral("second"));
             s.setRunNote(a1.id, QStringLiteral("first again"));
         },
         withNote(withNote({a1, a1Twin, a2}, 0, QStringLiteral("first again")), 2, QStringLiteral("second"))},
        {"a run whose occurrence changed frees the old one and holds the new", {a1, a2},
         [&](AutomationStore& s) {
             s.updateRun(a1.id, [](AutomationRun& r) { r.occurrence = QStringLiteral("slot:9"); });
             EXPECT_TRUE(s.addRunOnce(again));
             EXPECT_FALSE(s.addRunOnce(makeRun(a, 9)));
         },
         {moved, a2, again}},
        {"each of 50 runs over 400 prunes the oldest of its automation only", full,
         [&](AutomationStore& s) {
             for (const AutomationRun& r : arriving)
                 EXPECT_TRUE(s.addRunOnce(r));
         },
         prunedFull},
        {"a run moved to another automation counts there", full,
         [&](AutomationStore& s) {
             s.updateRun(b1.id, [&](AutomationRun& r) { r.automationID = a; });
             EXPECT_TRUE(s.addRunOnce(arriving[0]));
         },
         afterMove},
        {"a pruned run's id is then the other run's with it", withTwin,
         [&](AutomationStore& s) { EXPECT_TRUE(s.addRunOnce(arriving[0])); }, afterTwin},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A write left waiting for this path would otherwise land on top of the runs put there
        // next.
        writer->flushAll();
        put("automation-runs.json", arrayOf(c.stored));
        auto store = open();
        // The count runs on from case to case, so only the difference from here says anything.
        const int writes = writer->writtenCount(path("automation-runs.json"));
        c.burst(*store);
        const std::vector<AutomationRun>& expected = c.expected;
        EXPECT_EQ(store->runs(), expected);
        for (const AutomationRun& r : expected) {
            // Ids can repeat, and a lookup has to give the first run with the id in stored order.
            const auto first = std::find_if(expected.begin(), expected.end(), [&](const AutomationRun& e) { return e.id == r.id; });
            EXPECT_EQ(store->run(r.id), std::optional<AutomationRun>(*first));
        }
        EXPECT_EQ(static_cast<qsizetype>(store->runs(a).size()),
                  std::count_if(expected.begin(), expected.end(), [&](const AutomationRun& r) { return r.automationID == a; }));
        EXPECT_EQ(writer->writtenCount(path("automation-runs.json")), writes) << "the burst waits for its window";

        scheduler->advance(AutomationStore::kRunsSaveDelay);
        EXPECT_EQ(writer->writtenCount(path("automation-runs.json")), writes + 1);
        EXPECT_EQ(runsIn(read("automation-runs.json")), expected);
        // Neither the end of the store nor the new open may write again, as the count below
        // confirms.
        store.reset();
        EXPECT_EQ(open()->runs(), expected);
        EXPECT_EQ(writer->writtenCount(path("automation-runs.json")), writes + 1);
    }
}

// The list as the store keeps it without an index: every lookup walks the runs.
struct PlainRuns {
    std::vector<AutomationRun> runs;

    // Gives the rules that the store's own add must match. A run is refused if its automation
    // already has the occurrence. Otherwise it goes to the end, and if the automation is then over
    // its cap, as many of its runs go as it is over.
    bool addOnce(const AutomationRun& run)
    {
        if (std::any_of(runs.begin(), runs.end(), [&](const AutomationRun& r) {
                return r.automationID == run.automationID && r.occurrence == run.occurrence;
            }))
            return false;
        runs.push_back(run);
        // These pointers are taken after the push_back, which may move the runs, and are last used
        // before the erase.
        std::vector<const AutomationRun*> own;
        for (const AutomationRun& r : runs) {
            if (r.automationID == run.automationID)
                own.push_back(&r);
        }
        const auto over = static_cast<qsizetype>(own.size()) - AutomationStore::kRunsPerAutomation;
        if (over <= 0)
            return true;
        std::vector<const AutomationRun*> candidates;
        // Fewer may qualify than the number over the cap; then all of them go and the automation
        // stays above it.
        std::copy_if(own.begin(), own.end(), std::back_inserter(candidates),
                     [](const AutomationRun* r) { return AutomationRun::isEnded(r->state) && !r->needsAttention(); });
        // Quiet runs first, then by age; a stable sort keeps stored order between equal dates.
        // With two to remove, a quiet run of minute 5 and plain ones of minutes 0 and 1, the quiet
        // one and minute 0 go.
        std::stable_sort(candidates.begin(), candidates.end(), [](const AutomationRun* a, const AutomationRun* b) {
            if (a->isQuiet() != b->isQuiet())
                return a->isQuiet();
            return a->createdAt < b->createdAt;
        });
        QSet<QUuid> ids;
        for (qsizetype i = 0; i < std::min(over, static_cast<qsizetype>(candidates.size())); ++i)
            ids.insert(candidates[static_cast<size_t>(i)]->id);
        // Works by id within the automation: if two of its runs share a picked id, both go, while
        // a run of another automation with that id stays.
        std::erase_if(runs, [&](const AutomationRun& r) { return r.automationID == run.automationID && ids.contains(r.id); });
        return true;
    }

    // Changes the first run with the id, in its place, and ignores an unknown id. Nothing is
    // pruned here; a run moved to another automation counts at that one's next add.
    void update(const QUuid& id, const AutomationStore::RunChange& change)
    {
        const auto it = std::find_if(runs.begin(), runs.end(), [&](const AutomationRun& r) { return r.id == id; });
        if (it != runs.end())
            change(*it);
    }
};

// Long mixed bursts (adds past the cap, refused occurrences, changes that move a run to
// another occurrence, automation or id, ids held twice) end with the runs a plain list
// gives, found alike by every lookup, in one write.
TEST_F(AutomationStoreTest, AnyBurstOfRunChangesEndsAsAPlainListWouldInOneWrite)
{
    const std::vector<QUuid> automations = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    // Finished is listed three times to make it the usual state. Running and AwaitingApproval are
    // not ended and so are never pruned.
    const State states[] = {State::Finished, State::Finished, State::Finished, State::Skipped,
                            State::Failed, State::Running, State::AwaitingApproval};
    const Result results[] = {Result::Done, Result::NoChange, Result::NeedsYou, Result::Changes};
    QRandomGenerator random(11);
    // Returns a reference into the array or vector it is given, which must not be empty.
    const auto pick = [&random](auto& values) -> auto& {
        return values[random.bounded(static_cast<int>(std::size(values)))];
    };
    auto store = open();
    PlainRuns plain;
    std::vector<QUuid> ids;
    const int writes = writer->writtenCount(path("automation-runs.json"));
    int added = 0;
    for (int step = 0; step < 3000; ++step) {
        const int what = random.bounded(10);
        // Seven steps in ten add a run. That is about 2100 adds over three automations, some 700
        // each, well past the cap of 400 even after repeated occurrences are refused.
        if (what < 7 || ids.empty()) {
            AutomationRun r = makeRun(pick(automations), random.bounded(2000), pick(states), pick(results),
                                      random.bounded(4) != 0);
            // About one run in 40 takes an id used before, so that some ids are held twice.
            if (!ids.empty() && random.bounded(40) == 0)
                r.id = pick(ids);
            ids.push_back(r.id);
            const bool once = plain.addOnce(r);
            // The plain list goes first and its answer is what the store has to give.
            ASSERT_EQ(store->addRunOnce(r), once) << step;
            added += once ? 1 : 0;
            continue;
        }
        // All values are drawn before the change is built, because it is applied twice, once to
        // the store and once to the plain list. Drawing inside it would give the two different
        // values. The id may belong to a run that was refused or pruned; both sides must then do
        // nothing.
        const QUuid id = pick(ids);
        const QUuid automation = pick(automations);
        const QString occurrence = QStringLiteral("slot:%1").arg(random.bounded(2000));
        const QUuid newID = random.bounded(3) == 0 ? QUuid::createUuid() : id;
        const bool seen = random.bounded(2) == 0;
        const AutomationStore::RunChange change = [&](AutomationRun& r) {
            switch (what) {
            case 7:
                r.occurrence = occurrence;
                break;
            case 8:
                r.automationID = automation;
                break;
            default:
                r.id = newID;
                r.seen = seen;
                break;
            }
        };
        // Also noted when the change at hand leaves ids alone. No run has the new id then, and the
        // lookups below must find none.
        if (newID != id)
            ids.push_back(newID);
        store->updateRun(id, change);
        plain.update(id, change);
    }
    ASSERT_EQ(store->runs(), plain.runs);
    EXPECT_LT(static_cast<int>(plain.runs.size()), added) << "some runs were pruned";
    for (const QUuid& id : ids) {
        const auto first = std::find_if(plain.runs.begin(), plain.runs.end(), [&](const AutomationRun& r) { return r.id == id; });
        EXPECT_EQ(store->run(id), first == plain.runs.end() ? std::nullopt : std::optional<AutomationRun>(*first));
    }
    for (const QUuid& automation : automations) {
        std::vector<AutomationRun> own;
        std::copy_if(plain.runs.begin(), plain.runs.end(), std::back_inserter(own),
                     [&](const AutomationRun& r) { return r.automationID == automation; });
        EXPECT_EQ(store->runs(automation).size(), own.size());
        // Covers all the minutes that can be drawn, so occurrences freed by pruning or by a change
        // are checked as well as those still held.
        for (int minute = 0; minute < 2000; ++minute) {
            const QString occurrence = QStringLiteral("slot:%1").arg(minute);
            EXPECT_EQ(store->hasRunForOccurrence(occurrence, automation),
                      std::any_of(own.begin(), own.end(), [&](const AutomationRun& r) { return r.occurrence == occurrence; }));
        }
    }
    // The scheduler did not move during the 3000 steps, so they all fall into one window and one
    // write.
    scheduler->advance(AutomationStore::kRunsSaveDelay);
    EXPECT_EQ(writer->writtenCount(path("automation-runs.json")), writes + 1);
    EXPECT_EQ(runsIn(read("automation-runs.json")), plain.runs);
}

// Run changes that wait for their write land however the store ends: after the window, at
// the flush of quit, after the store is gone, or when the file is opened again.
TEST_F(AutomationStoreTest, PendingRunChangesLandOnceHoweverTheStoreEnds)
{
    // Every ending starts from the same 21 runs and must give the same result: one write, with all
    // of them in it.
    const QUuid a = QUuid::createUuid();
    const AutomationRun kept = makeRun(a, 0);
    enum class Lands { AfterTheWindow, AtQuit, AtQuitAfterTheStoreIsGone, WhenOpenedAgainAfterTheStoreIsGone };
    for (const Lands lands : {Lands::AfterTheWindow, Lands::AtQuit, Lands::AtQuitAfterTheStoreIsGone,
                              Lands::WhenOpenedAgainAfterTheStoreIsGone}) {
        SCOPED_TRACE(static_cast<int>(lands));
        writer->flushAll();
        put("automation-runs.json", {kept.toJson()});
        auto store = open();
        const int writes = writer->writtenCount(path("automation-runs.json"));
        std::vector<AutomationRun> expected = {kept};
        for (int i = 1; i <= 20; ++i) {
            expected.push_back(makeRun(a, i));
            ASSERT_TRUE(store->addRunOnce(expected.back()));
        }
        // Changes the run that was already stored, so the waiting write holds a replacement as
        // well as the 20 new runs.
        store->markRunStarted(kept.id);
        // Taken from the store because the start date is stamped there.
        expected.front() = *store->run(kept.id);
        ASSERT_EQ(expected.front().state, State::Running);
        EXPECT_EQ(writer->writtenCount(path("automation-runs.json")), writes);

        switch (lands) {
        case Lands::AfterTheWindow:
            scheduler->advance(AutomationStore::kRunsSaveDelay);
            break;
        case Lands::AtQuit:
            writer->flushAll();
            break;
        case Lands::AtQuitAfterTheStoreIsGone:
            // The writer outlives the store, so what waits in it must not depend on the store
            // still being there.
            store.reset();
            writer->flushAll();
            break;
        case Lands::WhenOpenedAgainAfterTheStoreIsGone:
            store.reset();
            // The new store uses the same writer. The waiting runs have to be seen by the open,
            // not the single run still in the file, and the open also brings about the one write
            // counted below.
            EXPECT_EQ(open()->runs(), expected);
            break;
        }
        EXPECT_EQ(writer->writtenCount(path("automation-runs.json")), writes + 1);
        EXPECT_EQ(runsIn(read("automation-runs.json")), expected);
        // Lets any timer still set for the file run out, in case a flush or an open wrote the runs
        // without dropping it.
        scheduler->advance(60.0);
        EXPECT_EQ(writer->writtenCount(path("automation-runs.json")), writes + 1) << "nothing is written twice";
    }
}

} // namespace
} // namespace orvane
