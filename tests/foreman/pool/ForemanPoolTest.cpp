/*
 * Runs the foreman pool with child processes, a clock set by hand and a resume file in a temporary
 * folder. PoolRig ties these together: a test asks it for sessions by chat key and reads the
 * pool's updates as they are collected. The tests cover two things that the pool keeps apart: live
 * sessions, which are limited to four and evicted by last use, and conversation ids, which outlive
 * their sessions and are stored in the file.
 */
#include "ForemanTestSupport.h"

#include "foreman/pool/ForemanPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace orvane::test {
namespace {

// Makes distinct keys under one product by padding the number to the twelve digits of the last
// UUID group: chat(5) ends in 000000000005. The same number gives an equal key each time, so a
// test can call it again instead of keeping the key.
ForemanKey chat(int n)
{
    return {kKey.productID, QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QChar(u'0')))};
}

// Members are initialised in the order they are declared, not the order of the initialiser list.
// The launcher, the clock, the resume file and the folder must therefore stay above the pool,
// whose constructor takes some of them.
struct PoolRig {
    // Without an argument each rig gets a new folder, so no ids carry over. Passing a path lets a
    // test prepare the file beforehand or open the same file with a second rig.
    explicit PoolRig(QString file = {})
        : resumeFile(file.isEmpty() ? makeTempDir(u("foreman-pool")) + u("/foreman-sessions.json") : std::move(file))
        , folder(makeTempDir(u("foreman-pool-product")))
        , pool(resumeFile, launcher, {}, ForemanPoolWaits{std::chrono::milliseconds(120'000), std::chrono::milliseconds(20)},
               clock.clock())
    {
        // Updates are kept in order of arrival, together with their key, so a test can look at the
        // last one.
        QObject::connect(&pool, &ForemanPool::updated, &pool,
                         [this](const ForemanKey& key, const ForemanUpdate& update) { updates.emplace_back(key, update); });
    }
    ~PoolRig()
    {
        // Stopping the sessions does not by itself prove that their processes have ended. Waiting
        // for the children keeps one test's processes from being seen by the next.
        pool.stopAll();
        waitFor("every foreman process gone", [] { return liveChildren().isEmpty(); });
    }
    // The pool hands the session to a callback, perhaps only after polling for a free place, so
    // this waits until it has been called. If the wait runs out, the result is null.
    ForemanSession* get(const ForemanKey& key)
    {
        ForemanSession* got = nullptr;
        pool.session(key, folder, &pool, [&got](ForemanSession& session) { got = &session; });
        waitFor("the session", [&got] { return got != nullptr; });
        return got;
    }

    ManualClock clock;
    DirectLauncher launcher;
    QString resumeFile;
    QString folder;
    ForemanPool pool;
    std::vector<std::pair<ForemanKey, ForemanUpdate>> updates;
};

TEST(ForemanPool, EvictsTheLeastRecentlyUsedIdleSession)
{
    PoolRig rig;
    // Four sessions fill the pool exactly; the next new chat has to push one out.
    for (int n = 1; n <= 4; ++n)
        ASSERT_NE(rig.get(chat(n)), nullptr);
    ForemanSession* second = rig.pool.existing(chat(2));
    EXPECT_EQ(rig.get(chat(2)), second) << "asking again gives the same session";
    EXPECT_EQ(rig.pool.size(), 4);

    ASSERT_NE(rig.get(chat(5)), nullptr);
    EXPECT_EQ(rig.pool.existing(chat(1)), nullptr);
    // The order runs from least to most recently used. It was 1, 2, 3, 4; asking for chat 2 again
    // made it 1, 3, 4, 2; chat 5 then removed 1 from the front and joined at the end.
    EXPECT_EQ(rig.pool.order(), (QList<ForemanKey>{chat(3), chat(4), chat(2), chat(5)}));

    ASSERT_NE(rig.get(chat(6)), nullptr);
    EXPECT_EQ(rig.pool.existing(chat(3)), nullptr) << "chat 2 was used again, so chat 3 goes next";
    EXPECT_NE(rig.pool.existing(chat(2)), nullptr);
    EXPECT_EQ(rig.pool.size(), 4);
}

TEST(ForemanPool, FourBusySessionsMakeTheFifthWaitUntilTheDeadline)
{
    PoolRig rig;
    // These turns stay in flight, which makes all four sessions busy and leaves no idle one to
    // evict.
    for (int n = 1; n <= 4; ++n)
        rig.get(chat(n))->send(u("[silent]"));
    ASSERT_TRUE(waitFor("four turns in flight", [&] { return rig.launcher.launches.size() == 4u; }));

    // The request is made directly, since the rig's get would wait for a session that cannot come
    // yet.
    ForemanSession* fifth = nullptr;
    rig.pool.session(chat(5), rig.folder, &rig.pool, [&fifth](ForemanSession& session) { fifth = &session; });
    // The condition is never true, so this simply keeps events running for 100 ms. At a poll
    // interval of 20 ms that leaves room for about five tries.
    waitFor([] { return false; }, std::chrono::milliseconds(100)); // several polls, all busy
    EXPECT_EQ(fifth, nullptr);
    EXPECT_EQ(rig.pool.size(), 4);

    // The deadline is 120 seconds on the manual clock, so one step of 121 passes it without real
    // waiting. The next poll then evicts the oldest session even though it is busy.
    rig.clock.now = rig.clock.now.addSecs(121);
    ASSERT_TRUE(waitFor("the fifth session", [&fifth] { return fifth != nullptr; }));
    EXPECT_EQ(rig.pool.existing(chat(1)), nullptr);
    // The evicted session's turn ended as stopped.
    ASSERT_FALSE(rig.updates.empty());
    const auto& [key, update] = rig.updates.back();
    EXPECT_EQ(key, chat(1));
    EXPECT_EQ(update.kind, ForemanUpdate::Kind::Finished);
    EXPECT_TRUE(update.failed);
    EXPECT_EQ(update.blocks.back().text, u("The session was stopped."));
}

TEST(ForemanPool, ConversationIdsOutliveSessionsAndRuns)
{
    const QString file = makeTempDir(u("foreman-pool-ids")) + u("/foreman-sessions.json");
    {
        // The scope ends the first rig before the file is read, so the checks after it see only
        // what reached the disk.
        PoolRig rig(file);
        rig.pool.rememberResumeID(std::nullopt, chat(1));
        rig.pool.rememberResumeID(u(""), chat(1));
        EXPECT_FALSE(QFile::exists(file)) << "nothing to keep, nothing written";
        rig.pool.rememberResumeID(u("conv-1"), chat(1));
        ASSERT_TRUE(QFile::exists(file));
        // Removing the file makes a write visible: if the same id were saved again, the file would
        // be back.
        QFile::remove(file);
        rig.pool.rememberResumeID(u("conv-1"), chat(1));
        EXPECT_FALSE(QFile::exists(file)) << "the same id again writes nothing";
        rig.pool.rememberResumeID(u("conv-1b"), chat(1));
        EXPECT_TRUE(QFile::exists(file));

        EXPECT_EQ(rig.get(chat(1))->resumeID(), u("conv-1b"));
        // Stopping and discarding both drop the live session but not its id, so the session made
        // afterwards picks up conv-1b.
        rig.pool.stopAll();
        EXPECT_EQ(rig.pool.size(), 0);
        EXPECT_EQ(rig.get(chat(1))->resumeID(), u("conv-1b")) << "a new session resumes the stored conversation";
        rig.pool.discard(chat(1));
        EXPECT_EQ(rig.pool.existing(chat(1)), nullptr);
        EXPECT_EQ(rig.get(chat(1))->resumeID(), u("conv-1b"));
    }
    const QJsonObject stored = parsed(readFile(file)).toObject();
    EXPECT_EQ(stored.value(chat(1).resumeKey()).toString(), u("conv-1b"));
    EXPECT_EQ(chat(1).resumeKey().size(), 73);
    {
        // A second rig on the same file plays the part of a later run of the program, with nothing
        // left in memory from the first.
        PoolRig again(file);
        EXPECT_EQ(again.pool.storedResumeID(chat(1)), u("conv-1b"));
    }
}

TEST(ForemanPool, AnUnreadableFileIsSetAsideNotOverwritten)
{
    const QString folder = makeTempDir(u("foreman-pool-corrupt"));
    const QString file = folder + u("/foreman-sessions.json");
    writeFile(file, "{ not json");
    PoolRig rig(file);
    EXPECT_EQ(rig.pool.storedResumeID(chat(1)), std::nullopt);
    // The damaged file is renamed with a suffix that varies, hence the wildcard. Its content must
    // survive unchanged, so it can still be looked at later.
    const QStringList aside = QDir(folder).entryList({u("foreman-sessions.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(folder + u'/' + aside.first()), "{ not json");
}

// The pool is the one reader of the resume ids: a pipe or a device under the name reads as
// no ids at once, stays where it is, and a new id is not written over it.
TEST(ForemanPool, APipeOrADeviceUnderTheNameReadsAsNoIdsAndStays)
{
    // lstat looks at the entry itself and does not follow a link, so a pipe reached through a link
    // would not pass as one.
    const auto isPipe = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    };
    const auto isLinkToZero = [](const QString& path) {
        return QFileInfo(path).isSymLink() && QFileInfo(path).symLinkTarget() == u("/dev/zero");
    };
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        std::function<bool(const QString&)> unchanged;
    };
    // Both would hang a plain read: opening a pipe for reading waits for a writer, and /dev/zero
    // has no end. Each row has its own check that the entry is still what was made.
    const std::vector<Case> cases{
        {"a pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, isPipe},
        {"a link to a device", [](const QString& path) { return QFile::link(u("/dev/zero"), path); }, isLinkToZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = makeTempDir(u("foreman-pool-special")) + u("/foreman-sessions.json");
        ASSERT_TRUE(c.make(file));
        PoolRig rig(file);
        EXPECT_EQ(rig.pool.storedResumeID(chat(1)), std::nullopt);
        rig.pool.rememberResumeID(u("conv-1"), chat(1));
        EXPECT_TRUE(c.unchanged(file)) << "left where it is and not written over";
        // The System filter is needed for pipes to be listed at all; without it, a pipe that had
        // been set aside would go unnoticed.
        EXPECT_TRUE(QDir(QFileInfo(file).path()).entryList({u("*.corrupt-*")}, QDir::Files | QDir::System).isEmpty());
        // The id is kept in memory even when it cannot be saved, so only a later run would miss
        // it.
        EXPECT_EQ(rig.get(chat(1))->resumeID(), u("conv-1")) << "the id still serves this run";
    }
}

} // namespace
} // namespace orvane::test
