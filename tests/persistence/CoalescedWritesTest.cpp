/*
 * Drives CoalescedWrites, which gathers save requests for a file and writes the latest state, in
 * two set-ups. The fixture's tests use a ManualScheduler, whose time moves when a test calls
 * advance or advanceTo, so due times and back-off gaps are checked as exact numbers without
 * sleeping. The last tests use a real serial queue, where the producer's thread and the order of
 * competing writes matter, so they poll with waitFor and guard shared flags with a mutex. Failures
 * come from a folder put at the file's path and are counted in the captured log.
 */
#include "LogCapture.h"

#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/SerialQueueScheduler.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include <sys/stat.h>

namespace orvane {
namespace {

using Producer = CoalescedWrites::Producer;

// A producer that counts its calls.
Producer bytes(const QByteArray& data, std::shared_ptr<std::atomic<int>> calls = nullptr)
{
    // Both captures are copies: the producer may run long after the caller's data has changed, and
    // the shared counter can still be read once the writer has dropped the producer.
    return [data, calls]() -> std::optional<QByteArray> {
        if (calls)
            ++*calls;
        return data;
    };
}

// An empty optional is how a producer says it could not encode. That differs from an empty
// QByteArray, which would be valid content for a file.
Producer failingEncode()
{
    return []() -> std::optional<QByteArray> { return std::nullopt; };
}

// Returns the permission bits of what the path leads to, links followed, or -1 when stat fails.
// The mask keeps the set-id and sticky bits too, so a comparison with 0600 also fails if one of
// those is set.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

class CoalescedWritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        // Moving it does not move the scheduler itself, so the pointer holds for as long as the
        // writer lives.
        auto scheduler = std::make_unique<ManualScheduler>();
        clock = scheduler.get();
        writer = std::make_unique<CoalescedWrites>(std::move(scheduler));
        dir = test::makeTempDir(QStringLiteral("writes"));
        file = dir + QStringLiteral("/store.json");
    }

    // A folder where the file should be: writes fail even for root.
    void blockFile() { ASSERT_TRUE(QDir().mkpath(file)); }
    // What blocks the path is a folder, so it takes a tree removal to clear it. Afterwards nothing
    // is at the path, and the next write creates the file anew.
    void unblockFile() { ASSERT_TRUE(orvane::test::removeTree(file)); }

    // Nothing clears the log during a test, so the count runs from its start, and a test with two
    // failing steps must add them up. Lines with other wording, such as encoding failures, are
    // left out.
    QStringList saveFailures() const { return log.startingWith(QStringLiteral("could not save store.json: ")); }

    // Declared before the writer and so destroyed after it, as members go in reverse order: the
    // capture outlives whatever the writer still does while it is torn down.
    test::LogCapture log;
    ManualScheduler* clock = nullptr; // owned by the writer
    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString file;
};

TEST_F(CoalescedWritesTest, WriteNowReplacesTheFileAtomicallyWithOwnerOnlyMode)
{
    test::writeFile(file, "old");
    // The old file starts out readable by group and others. Without this, the check for 0600 could
    // pass merely because the new file had taken over the old one's mode.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));

    EXPECT_TRUE(writer->writeNow(file, bytes("new")));

    EXPECT_EQ(test::readFile(file), "new");
    EXPECT_EQ(modeOf(file), 0600);
    // Hidden entries are listed as well, so a temporary file left beside the target would show up
    // here.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("store.json")});
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(clock->waiting(), 0u);

    // The same mode must hold where there was no earlier file to replace.
    const QString fresh = dir + QStringLiteral("/fresh.json");
    EXPECT_TRUE(writer->writeNow(fresh, bytes("{}")));
    EXPECT_EQ(modeOf(fresh), 0600);
}

TEST_F(CoalescedWritesTest, ANameThatLeadsToAPipeOrAFolderIsNeverReplaced)
{
    const QString pipe = dir + QStringLiteral("/pipe");
    const QString folder = dir + QStringLiteral("/folder");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("folder")));
    const QString toPipe = dir + QStringLiteral("/to-pipe.json");
    const QString toFolder = dir + QStringLiteral("/to-folder.json");
    ASSERT_TRUE(QFile::link(pipe, toPipe));
    ASSERT_TRUE(QFile::link(folder, toFolder));

    for (const QString& name : {pipe, toPipe, toFolder})
        EXPECT_FALSE(writer->writeNow(name, bytes("{}"))) << name.toStdString();

    // lstat looks at the name itself. Had the write put a regular file in the pipe's place,
    // S_ISFIFO would be false.
    struct stat info{};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(toPipe).isSymLink());
    EXPECT_TRUE(QFileInfo(toFolder).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A link to a regular file is still written at its target.
    const QString real = dir + QStringLiteral("/real.json");
    const QString toReal = dir + QStringLiteral("/to-real.json");
    test::writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, toReal));
    EXPECT_TRUE(writer->writeNow(toReal, bytes("new")));
    // Read through the target's own name: the new bytes are in real.json, and the next check shows
    // that the link was not swapped for a file.
    EXPECT_EQ(test::readFile(real), "new");
    EXPECT_TRUE(QFileInfo(toReal).isSymLink());
}

TEST_F(CoalescedWritesTest, BurstIsWrittenOnceFromTheFirstRequestWithTheLastState)
{
    auto first = std::make_shared<std::atomic<int>>(0);
    auto second = std::make_shared<std::atomic<int>>(0);
    writer->schedule(file, bytes("first", first), 2.0);
    clock->advance(0.5);
    // Asked at 0.5 with a window of 2.0, this would be due at 2.5 if each request restarted the
    // wait. The write is expected at 2.0, counted from the first request, so steady changes cannot
    // put it off for ever.
    writer->schedule(file, bytes("second", second), 2.0);
    EXPECT_EQ(clock->waiting(), 1u) << "a later request arms no timer of its own";

    clock->advanceTo(1.999);
    EXPECT_FALSE(QFileInfo::exists(file));

    clock->advanceTo(2.0);
    EXPECT_EQ(test::readFile(file), "second");
    // The first producer was replaced before the write fell due, so its state was never encoded at
    // all.
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(modeOf(file), 0600);

    // Long enough for a stray second timer or a retry to fire and raise the count.
    clock->advance(600);
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(CoalescedWritesTest, ANewBurstAfterAWriteArmsANewTimer)
{
    writer->schedule(file, bytes("one"), 2.0);
    clock->advanceTo(2.0);
    writer->schedule(file, bytes("two"), 3.0);
    // nextDue is a point in time, not a delay: the first write ran at 2.0 and the new window is
    // 3.0, which makes 5.0.
    ASSERT_EQ(clock->nextDue(), std::optional<double>(5.0));
    clock->advanceTo(5.0);
    EXPECT_EQ(test::readFile(file), "two");
}

TEST_F(CoalescedWritesTest, WriteNowDropsThePendingOlderStateAndTheTimerWritesNothing)
{
    auto older = std::make_shared<std::atomic<int>>(0);
    writer->schedule(file, bytes("older", older), 2.0);
    EXPECT_TRUE(writer->writeNow(file, bytes("newer")));
    EXPECT_EQ(test::readFile(file), "newer");

    // Marks the file by hand, so any write by the timer due at 2.0 would show, even one with the
    // same bytes as before.
    test::writeFile(file, "untouched");
    clock->advance(10);
    EXPECT_EQ(test::readFile(file), "untouched");
    EXPECT_EQ(*older, 0);
}

TEST_F(CoalescedWritesTest, EncodingFailureOfAnImmediateWriteIsSilent)
{
    test::writeFile(file, "old");
    // The false result is all the caller gets. There are no bytes to keep, so unlike a failed save
    // this one leaves no retry timer behind.
    EXPECT_FALSE(writer->writeNow(file, failingEncode()));
    EXPECT_EQ(test::readFile(file), "old");
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(clock->waiting(), 0u);
}

TEST_F(CoalescedWritesTest, EncodingFailureOfADelayedWriteIsLoggedOnceAndNotRetried)
{
    test::writeFile(file, "old");
    writer->schedule(file, failingEncode(), 2.0);
    // A delayed write has no caller waiting for a result, so the log carries the news. Ten minutes
    // would cover many retries on the back-off schedule, so a single line shows that none was
    // made.
    clock->advance(600);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("could not encode store.json")});
    EXPECT_EQ(test::readFile(file), "old");
    EXPECT_EQ(clock->waiting(), 0u);
}

// A write queued behind the others (one its caller waits on without holding up its thread): it
// lands in the order asked, takes the place of an older failed write's retry, leaves a newer
// write its timer and is retried itself when it fails, its caller told each time.
TEST_F(CoalescedWritesTest, AQueuedWriteLandsInOrderTakesARetrysPlaceAndLeavesANewerWriteItsTimer)
{
    // Collects each result in the order the callbacks ran, so the comparisons check order and
    // number as well as success.
    QList<bool> told;
    const auto tell = [&told](bool landed) { told.append(landed); };

    // In the order asked, each one told, nothing written before the queue runs.
    writer->writeQueued(file, bytes("first"), tell);
    writer->writeQueued(file, bytes("second"), tell);
    EXPECT_FALSE(QFileInfo::exists(file));
    // Runs what is due at the present time without moving the clock on, which is enough for queued
    // writes since they have no delay.
    clock->advance(0);
    EXPECT_EQ(test::readFile(file), "second");
    EXPECT_EQ(told, (QList<bool>{true, true}));

    // An older write that failed waits for its retry: the queued one goes in its place.
    told.clear();
    // The regular file has to go first: mkpath cannot make a folder where a file stands.
    ASSERT_TRUE(QFile::remove(file));
    blockFile();
    EXPECT_FALSE(writer->writeNow(file, bytes("older")));
    unblockFile();
    writer->writeQueued(file, bytes("newer"), tell);
    // Well past the older write's retry, due 2 seconds after its failure. Had the queued write not
    // taken its place, the older bytes would land last.
    clock->advance(600);
    EXPECT_EQ(test::readFile(file), "newer") << "the older bytes' retry came after";
    EXPECT_EQ(told, QList<bool>{true});

    // A write still to take its snapshot holds newer state: it keeps its timer.
    told.clear();
    QObject owner;
    QByteArray state = "snapshot";
    writer->scheduleSnapshot(file, &owner, [&state]() -> Producer { return bytes(state); }, 2.0);
    writer->writeQueued(file, bytes("queued"), tell);
    // Only the queued write is due now. The snapshot's timer stands 2 seconds ahead and has not
    // read the state yet.
    clock->advance(0);
    EXPECT_EQ(test::readFile(file), "queued");
    // Changed after the queued write landed: the snapshot reads the variable by reference when its
    // timer fires, so this value must reach the file.
    state = "later";
    clock->advance(2.0);
    EXPECT_EQ(test::readFile(file), "later");

    // One that fails is told so and retried with its bytes.
    told.clear();
    ASSERT_TRUE(QFile::remove(file));
    blockFile();
    writer->writeQueued(file, bytes("retried"), tell);
    clock->advance(0);
    EXPECT_EQ(told, QList<bool>{false});
    // Two in total: the write of "older" further up failed once, and this queued one failed once.
    EXPECT_EQ(saveFailures().size(), 2);
    unblockFile();
    clock->advance(2.0);
    EXPECT_EQ(test::readFile(file), "retried");
    EXPECT_EQ(clock->waiting(), 0u);
}

TEST(CoalescedWritesRetryDelay, DoublesFromTwoSecondsUpToAMinute)
{
    // The delay is 2 to the power of the attempt, capped: attempt 5 gives 32, attempt 6 would give
    // 64 and is held at 60. The huge attempt numbers make sure the doubling does not overflow on
    // the way to the cap.
    const std::vector<std::pair<int, double>> cases = {
        {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 60}, {7, 60}, {40, 60}, {1'000'000, 60}};
    for (const auto& [attempt, delay] : cases)
        EXPECT_EQ(CoalescedWrites::retryDelay(attempt), delay) << "attempt " << attempt;
}

TEST_F(CoalescedWritesTest, FailedDelayedWriteIsRetriedWithTheSameBytesOnTheBackOffSchedule)
{
    blockFile();
    auto calls = std::make_shared<std::atomic<int>>(0);
    writer->schedule(file, bytes("state", calls), 1.0);
    // The first attempt fails here, at 1.0. With the gaps below, the retries fall at 3, 7, 15, 31,
    // 63, 123, 183 and 243.
    clock->advanceTo(1.0);
    ASSERT_EQ(saveFailures().size(), 1);

    const std::vector<double> gaps = {2, 4, 8, 16, 32, 60, 60, 60};
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        ASSERT_EQ(clock->waiting(), 1u);
        const double at = clock->nextDue().value();
        EXPECT_DOUBLE_EQ(at - clock->now(), gaps[i]) << "retry " << i + 1;
        clock->advanceTo(at);
        // The first failure plus one for each retry so far: after the first pass, with i at 0,
        // that makes 2.
        EXPECT_EQ(saveFailures().size(), static_cast<qsizetype>(i) + 2);
    }
    // Every captured line is a save failure, so nothing else was logged along the way.
    EXPECT_EQ(log.count(), saveFailures().size()) << log.lines().join(u'\n').toStdString();

    unblockFile();
    clock->advanceTo(clock->nextDue().value());
    EXPECT_EQ(test::readFile(file), "state");
    // One call serves ten attempts: the first, eight failed retries and the one that landed.
    EXPECT_EQ(*calls, 1) << "retries write the bytes already encoded";
    EXPECT_EQ(clock->waiting(), 0u);
    EXPECT_EQ(saveFailures().size(), static_cast<qsizetype>(gaps.size()) + 1);
}

TEST_F(CoalescedWritesTest, ARequestWhileARetryWaitsReplacesItsBytesWithoutAnotherTimer)
{
    blockFile();
    writer->schedule(file, bytes("older"), 1.0);
    clock->advanceTo(1.0);
    // The write failed at 1.0 and the first retry comes 2 seconds later.
    ASSERT_EQ(clock->nextDue(), std::optional<double>(3.0));

    // On its own this request would be due at 1.5. The retry's timer is already armed, so the new
    // bytes wait for that one at 3.0 and the short window does not cut the back-off short.
    writer->schedule(file, bytes("newer"), 0.5);
    EXPECT_EQ(clock->waiting(), 1u);
    unblockFile();
    clock->advanceTo(3.0);
    EXPECT_EQ(test::readFile(file), "newer");
    EXPECT_EQ(clock->waiting(), 0u);
}

TEST_F(CoalescedWritesTest, DelayedWriteWhoseFolderIsGoneIsDroppedWithOneLine)
{
    // A folder apart from the fixture's, so that it can be removed while the write is pending.
    const QString gone = test::makeTempDir(QStringLiteral("gone"));
    const QString target = gone + QStringLiteral("/entries.json");
    writer->schedule(target, bytes("x"), 2.0);
    ASSERT_TRUE(orvane::test::removeTree(gone));

    // The gap to a first retry is 2 seconds, so a kept write would have logged again many times in
    // this span.
    clock->advance(600);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("not saving entries.json: its folder is gone")});
    EXPECT_EQ(clock->waiting(), 0u);
    // The writer must not bring back a folder that was removed on purpose or otherwise.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(CoalescedWritesTest, FailedImmediateWriteStaysPendingAndLandsOnTheRetry)
{
    blockFile();
    auto calls = std::make_shared<std::atomic<int>>(0);
    EXPECT_FALSE(writer->writeNow(file, bytes("kept", calls)));
    EXPECT_EQ(saveFailures().size(), 1);
    // The failed call at 0 counts as the first attempt, so its retry comes after 2 seconds, just
    // as for a delayed write.
    ASSERT_EQ(clock->nextDue(), std::optional<double>(2.0));

    unblockFile();
    clock->advanceTo(2.0);
    EXPECT_EQ(test::readFile(file), "kept");
    // The producer ran once, inside writeNow. The retry wrote the bytes kept from that call.
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(clock->waiting(), 0u);
}

TEST_F(CoalescedWritesTest, FailedImmediateWriteKeepsBackingOffWhileItFails)
{
    blockFile();
    EXPECT_FALSE(writer->writeNow(file, bytes("kept")));
    clock->advanceTo(2.0);
    EXPECT_EQ(saveFailures().size(), 2);
    // Failed at 0 and again at 2.0, so the next gap is 4 and the retry is due at 6.0. The
    // immediate write and its retries share one count of attempts.
    EXPECT_EQ(clock->nextDue(), std::optional<double>(6.0));
}

TEST_F(CoalescedWritesTest, FailedImmediateWriteLandsOnFlushAll)
{
    blockFile();
    EXPECT_FALSE(writer->writeNow(file, bytes("kept")));
    unblockFile();

    // The clock has not moved, so the kept bytes land without waiting for the retry due at 2.0.
    writer->flushAll();
    EXPECT_EQ(test::readFile(file), "kept");

    test::writeFile(file, "untouched");
    clock->advance(600);
    EXPECT_EQ(test::readFile(file), "untouched") << "the retry timer finds nothing left to write";
}

TEST_F(CoalescedWritesTest, NewerImmediateWriteSupersedesAKeptFailedOne)
{
    blockFile();
    EXPECT_FALSE(writer->writeNow(file, bytes("older")));
    unblockFile();
    EXPECT_TRUE(writer->writeNow(file, bytes("newer")));
    // The older bytes had a retry due at 2.0. If it still held them, it would undo the newer write
    // here.
    clock->advance(600);
    EXPECT_EQ(test::readFile(file), "newer");
}

TEST_F(CoalescedWritesTest, FailedImmediateWriteIntoAMissingFolderIsNotKept)
{
    // The parent folder does not exist, unlike the blocked path, where the folder is there and a
    // retry can succeed. The failure is logged but no retry is armed.
    const QString target = dir + QStringLiteral("/missing/store.json");
    EXPECT_FALSE(writer->writeNow(target, bytes("x")));
    EXPECT_EQ(log.startingWith(QStringLiteral("could not save store.json: ")).size(), 1);
    EXPECT_EQ(clock->waiting(), 0u);
}

TEST_F(CoalescedWritesTest, FlushWritesThatFileOnlyAndFlushAllWritesEveryPendingOne)
{
    // Each file gets its own name as content, so bytes written to the wrong path would be noticed.
    const QStringList files = {dir + QStringLiteral("/a.json"), dir + QStringLiteral("/b.json"), dir + QStringLiteral("/c.json")};
    for (const QString& f : files)
        writer->schedule(f, bytes(QFileInfo(f).fileName().toUtf8()), 60.0);

    writer->flush(files[0]);
    EXPECT_EQ(test::readFile(files[0]), "a.json");
    EXPECT_FALSE(QFileInfo::exists(files[1]));

    writer->flushAll();
    for (const QString& f : files)
        EXPECT_EQ(test::readFile(f), QFileInfo(f).fileName().toUtf8());

    // The three timers were set for 60 seconds and the flushes came before that. Marking the files
    // shows that the timers write nothing when they fire.
    for (const QString& f : files)
        test::writeFile(f, "untouched");
    clock->advance(60);
    for (const QString& f : files)
        EXPECT_EQ(test::readFile(f), "untouched");
}

TEST_F(CoalescedWritesTest, FlushAllKeepsRetryingWhatStillFails)
{
    blockFile();
    writer->schedule(file, bytes("state"), 60.0);
    writer->flushAll();
    EXPECT_EQ(saveFailures().size(), 1);
    // Flushing does not cancel a timer. The one for 60 seconds stays queued, and the failed write
    // adds its retry 2 seconds from now.
    EXPECT_EQ(clock->waiting(), 2u) << "the first timer, and the retry's";
    unblockFile();
    clock->advance(2);
    EXPECT_EQ(test::readFile(file), "state");
}

// A value that changes many times within the window is read once, when the write is due.
TEST_F(CoalescedWritesTest, ASnapshotBurstTakesOneSnapshotWhenDueWithTheLatestState)
{
    QObject owner;
    QByteArray state = "first";
    int snapshots = 0;
    // Counts how often it is asked and reads the state at that moment, so the bytes tell when the
    // snapshot was taken.
    const auto snapshot = [&]() -> Producer {
        ++snapshots;
        return bytes(state);
    };
    writer->scheduleSnapshot(file, &owner, snapshot, 2.0);
    clock->advance(0.5);
    state = "second";
    writer->scheduleSnapshot(file, &owner, snapshot, 2.0);
    EXPECT_EQ(clock->waiting(), 1u) << "a later request arms no timer of its own";
    // Asking for a write takes no snapshot, so a value that changes often costs no copy for each
    // change.
    EXPECT_EQ(snapshots, 0);

    clock->advanceTo(2.0);
    EXPECT_EQ(test::readFile(file), "second");
    EXPECT_EQ(snapshots, 1);
}

// What a write's owner runs once its bytes are on disk (a journal it may cut): only for the
// bytes that landed, after a retry too, and never for a snapshot a newer one replaced.
TEST_F(CoalescedWritesTest, WhatRunsOnceTheBytesAreWrittenRunsOnlyForTheBytesThatLanded)
{
    QObject owner;
    QStringList landed;
    // Builds a snapshot whose producer comes with a callback that records its own name. The
    // pointer is captured by value and leads to a string literal, so it stays valid after this
    // helper returns.
    const auto taking = [&](const char* state) {
        return CoalescedWrites::TakenSnapshot([&landed, state] {
            return CoalescedWrites::Taken{bytes(state), [&landed, state] { landed.append(QString::fromLatin1(state)); }};
        });
    };

    EXPECT_TRUE(writer->writeNow(file, bytes("now"), [&] { landed.append(QStringLiteral("now")); }));
    EXPECT_EQ(landed, QStringList{QStringLiteral("now")});

    landed.clear();
    writer->scheduleSnapshot(file, &owner, taking("first"), 2.0);
    // Replaces "first" within the window, so the callback of "first" must not run even though a
    // write for this file lands later.
    writer->scheduleSnapshot(file, &owner, taking("second"), 2.0);
    ASSERT_TRUE(QFile::remove(file));
    blockFile();
    // The write fails at 2.0, and its retry is due at 4.0. The callback has to travel with the
    // kept bytes to that retry.
    clock->advanceTo(2.0);
    EXPECT_TRUE(landed.isEmpty()) << "a failed write has not landed";
    unblockFile();
    clock->advanceTo(4.0);
    EXPECT_EQ(test::readFile(file), "second");
    EXPECT_EQ(landed, QStringList{QStringLiteral("second")}) << "the retry's bytes landed";

    landed.clear();
    // The clock is at 4.0, so this is due at 6.0. Settling takes the snapshot at once and leaves
    // the write pending, and the write now then replaces it together with its callback.
    writer->scheduleSnapshot(file, &owner, taking("settled"), 2.0);
    writer->settle(file);
    EXPECT_TRUE(writer->writeNow(file, bytes("newer")));
    clock->advanceTo(6.0);
    EXPECT_TRUE(landed.isEmpty()) << "a write now replaced the settled one";
    EXPECT_EQ(test::readFile(file), "newer");
}

// The owner goes before the window closes: its state as it went is still written.
TEST_F(CoalescedWritesTest, ASettledSnapshotIsWrittenAfterItsOwnerIsGone)
{
    QByteArray state = "kept";
    {
        // The inner scope ends the owner's life before the write is due. Settling first is what
        // keeps its state, since later there is no owner left to ask.
        QObject owner;
        writer->scheduleSnapshot(file, &owner, [&]() -> Producer { return bytes(state); }, 2.0);
        writer->settle(file);
    }
    // The producer copied the bytes when the snapshot was settled, so this later change must not
    // reach the file.
    state = "later";
    clock->advanceTo(2.0);
    EXPECT_EQ(test::readFile(file), "kept");
}

// The due write asks the owner for its snapshot from the queue's thread; the owner settles
// (or asks for another write) before the request reaches it. The write still lands, and the
// next burst still arms a timer of its own.
TEST_F(CoalescedWritesTest, ASnapshotSettledWhileItsOwnerIsAskedIsStillWritten)
{
    QByteArray state;
    // Held by pointer so that a case can destroy the owner in the middle of a write and the loop
    // can make a new one.
    std::unique_ptr<QObject> owner;
    const auto snapshot = [&]() -> Producer { return bytes(state); };
    struct Case {
        const char* name;
        // Runs after the timer has posted its request to the owner and before the owner's thread
        // has handled it.
        std::function<void()> beforeTheAskArrives;
        QByteArray written;
    };
    const std::vector<Case> cases{
        {"settled", [&] { writer->settle(file); }, "first"},
        {"asked again",
         [&] {
             // The request already on its way finds this newer state, so "second" is written
             // without waiting for another window.
             state = "second";
             writer->scheduleSnapshot(file, owner.get(), snapshot, 2.0);
         },
         "second"},
        {"settled as the owner goes",
         [&] {
             // The order matters: the state is taken while the owner lives, and then the owner
             // goes with the request still undelivered.
             writer->settle(file);
             owner.reset();
         },
         "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        owner = std::make_unique<QObject>();
        state = "first";
        writer->scheduleSnapshot(file, owner.get(), snapshot, 2.0);
        // The timer runs on another thread than the owner's: it asks the owner.
        std::thread([&] { clock->advance(2.0); }).join();
        c.beforeTheAskArrives();
        // Delivers the waiting request on the owner's thread, which is this one. Where the owner
        // is gone, Qt has discarded the request along with it, and the settled bytes must be
        // written without it.
        QCoreApplication::processEvents();
        // The write that follows from the answer goes back to the scheduler, so the jobs due now
        // have to be run once more.
        clock->advance(0.0);
        EXPECT_EQ(test::readFile(file), c.written);

        // The last case leaves no owner, and the burst below needs one.
        if (!owner)
            owner = std::make_unique<QObject>();
        state = "next";
        writer->scheduleSnapshot(file, owner.get(), snapshot, 2.0);
        // A write left marked as being asked for would swallow this request, and no timer would be
        // armed.
        EXPECT_EQ(clock->waiting(), 1u) << "the next burst arms its own timer";
        clock->advance(2.0);
        EXPECT_EQ(test::readFile(file), "next");
    }
}

// The real queue: delayed writes run off the calling thread, on "orvane.persistence".
TEST(CoalescedWritesQueue, SharedWriterRunsDelayedWritesOnItsSerialQueue)
{
    const QString file = test::makeTempDir(QStringLiteral("queue")) + QStringLiteral("/store.json");
    std::mutex mutex;
    QString threadName;
    // Starts with the value the test does not expect, so the final check cannot pass unless the
    // producer ran and changed it.
    bool onMainThread = true;
    CoalescedWrites& writer = CoalescedWrites::shared();
    EXPECT_EQ(&writer, &CoalescedWrites::shared());
    writer.schedule(
        file,
        [&]() -> std::optional<QByteArray> {
            std::lock_guard guard(mutex);
            threadName = QThread::currentThread()->objectName();
            onMainThread = QThread::currentThread() == qApp->thread();
            return QByteArray("queued");
        },
        0.01);
    // Real time passes here, so the test polls for the content instead of moving a clock.
    ASSERT_TRUE(test::waitFor([&] { return test::readFile(file) == "queued"; }));
    std::lock_guard guard(mutex);
    EXPECT_EQ(threadName, QStringLiteral("orvane.persistence"));
    EXPECT_FALSE(onMainThread);
}

// flushAll at quit must not let an older write under way on the queue land after it.
TEST(CoalescedWritesQueue, FlushAllWaitsForAWriteUnderWayThenWritesWhatIsPending)
{
    // A writer of its own rather than the shared one, so flushAll deals with this test's writes
    // alone.
    CoalescedWrites writer(std::make_unique<SerialQueueScheduler>(QStringLiteral("test.persistence")));
    const QString file = test::makeTempDir(QStringLiteral("queue")) + QStringLiteral("/store.json");

    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool release = false;
    bool olderDone = false;
    bool newerRanBeforeOlderDone = false;

    writer.schedule(
        file,
        [&]() -> std::optional<QByteArray> {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            // Holds the queue inside the older producer. Waiting gives up the mutex, so the test
            // can go on to schedule the newer write and start the flush.
            changed.wait(lock, [&] { return release; });
            olderDone = true;
            return QByteArray("older");
        },
        0.0);
    {
        // The older producer must be running before the newer write is asked for, or the newer one
        // would simply replace it. The wait is bounded so that a stalled queue fails the test
        // instead of hanging it.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return started; }));
    }
    writer.schedule(
        file,
        [&]() -> std::optional<QByteArray> {
            std::lock_guard lock(mutex);
            newerRanBeforeOlderDone = !olderDone;
            return QByteArray("newer");
        },
        3600.0);

    // Zero means the thread has not started. Once the id is set, the test can ask whether that
    // thread is asleep.
    std::atomic<int> quittingThread{0};
    std::thread quitting([&] {
        quittingThread = test::currentThreadID();
        writer.flushAll();
    });
    // flushAll is blocked before the older write is let go: it had every chance to overtake.
    EXPECT_TRUE(test::waitFor("the flush to block", [&] { return quittingThread != 0 && test::threadAsleep(quittingThread); }));
    {
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    // The older write finishes writing under its file lock before flushAll gets it.
    quitting.join();
    // Had the flush overtaken the older write, "older" would have landed last and stayed in the
    // file.
    EXPECT_EQ(test::readFile(file), "newer");
    std::lock_guard lock(mutex);
    EXPECT_FALSE(newerRanBeforeOlderDone);
}

// With the real queue, the snapshot is taken on its owner's thread and the bytes are made and
// written on the queue; at quit, a snapshot still waiting is written by flushAll.
TEST(CoalescedWritesQueue, ASnapshotIsTakenOnItsOwnersThreadAndEncodedOnTheQueue)
{
    CoalescedWrites writer(std::make_unique<SerialQueueScheduler>(QStringLiteral("test.persistence")));
    const QString file = test::makeTempDir(QStringLiteral("queue")) + QStringLiteral("/store.json");
    QObject owner;
    std::mutex mutex;
    // Both flags start opposite to what is expected at the end, so each check needs its lambda to
    // have run.
    bool snapshotOnMain = false;
    bool encodedOnMain = true;
    writer.scheduleSnapshot(
        file, &owner,
        [&]() -> Producer {
            snapshotOnMain = QThread::currentThread() == qApp->thread();
            return [&]() -> std::optional<QByteArray> {
                std::lock_guard guard(mutex);
                encodedOnMain = QThread::currentThread() == qApp->thread();
                return QByteArray("snapshot");
            };
        },
        0.01);
    // The owner lives on this thread, so its snapshot is taken while this wait handles events.
    // Encoding then happens on the queue.
    ASSERT_TRUE(test::waitFor("the snapshot's write", [&] { return test::readFile(file) == "snapshot"; }));
    std::lock_guard guard(mutex);
    EXPECT_TRUE(snapshotOnMain);
    EXPECT_FALSE(encodedOnMain);
}

TEST(CoalescedWritesQueue, FlushAllWritesASnapshotStillWaiting)
{
    CoalescedWrites writer(std::make_unique<SerialQueueScheduler>(QStringLiteral("test.persistence")));
    const QString file = test::makeTempDir(QStringLiteral("queue")) + QStringLiteral("/store.json");
    QObject owner;
    writer.scheduleSnapshot(file, &owner, [] { return bytes("at quit"); }, 3600.0);
    // Called on the owner's own thread, where the snapshot can be taken directly: no event loop
    // runs in between, and the timer is an hour away.
    writer.flushAll();
    EXPECT_EQ(test::readFile(file), "at quit");
}

} // namespace
} // namespace orvane
