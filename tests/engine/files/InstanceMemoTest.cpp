// A poll that changed nothing reads no instance again, and a poll after any change of what
// an instance is read from reads it again and reads the same as a poll without memory.
#include "engine/files/ClaudeConfigFolder.h"
#include "engine/files/EngineFileCache.h"
#include "engine/files/InstanceMemo.h"
#include "engine/files/InstanceReader.h"

#include "EngineStateBuilder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

// The tests touch instances up to number 7 by index, and number kInstances itself must be free,
// because one case adds it as a new instance.
constexpr int kInstances = 20;

QString nameOf(int n)
{
    return QStringLiteral("app%1-0123456789ab").arg(n);
}

// The cache and the memo last for one test and are shared by all of its polls through the one
// remembering reader. That reader holds pointers to them, so they must be declared before it and
// outlive it.
class InstanceMemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        for (int n = 0; n < kInstances; ++n) {
            addInstance(n, t0);
            // These files belong to one instance but lie in the state folder, so a memory that
            // watched only the instance's own folder would miss changes to them.
            builder.write(EngineStateBuilder::stateFilesFor(nameOf(n)));
        }
        builder.write({StateEntry::file("decisions.jsonl", EngineStateBuilder::decisionLogLine(nameOf(0), t0))});
    }

    // Each instance gets its own project path and a time n seconds after t0, so no two of them
    // read alike. A call for a removed number makes that instance again.
    void addInstance(int n, const QDateTime& t0)
    {
        builder.instance(nameOf(n), EngineStateBuilder::everyFile(QStringLiteral("/home/me/app%1").arg(n), t0.addSecs(n)));
    }

    // One poll: how many instances it read from their files, and its reading beside one
    // made without memory.
    int poll(InstanceReader::Listing* listing = nullptr)
    {
        // The count is taken before the reading, and the difference is what this poll read. The
        // second reader below is given neither cache nor memo, so it can't add to the count.
        const int before = memo.readings();
        InstanceReader::Listing read = remembering.listing(now);
        // Both readings use the same fixed time, so a difference can only come from the memory or
        // from something that changed between the two.
        EXPECT_EQ(read.instances, InstanceReader(state, home).listing(now).instances) << "the reading without memory";
        // The listing is moved out only after it has been compared.
        if (listing)
            *listing = std::move(read);
        return memo.readings() - before;
    }
    [[nodiscard]] QString fileOf(int n, const QString& name) const
    {
        return builder.instanceFolder(nameOf(n)) + u'/' + name;
    }

    QString state = test::makeTempDir(QStringLiteral("engine"));
    QString home = test::makeTempDir(QStringLiteral("home"));
    EngineStateBuilder builder{state};
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    EngineFileCache cache;
    InstanceMemo memo;
    InstanceReader remembering{state, home, &cache, &memo};
};

} // namespace

TEST_F(InstanceMemoTest, APollThatChangedNothingReadsNoInstanceAgain)
{
    InstanceReader::Listing first;
    // With an empty memo every instance has to be read, and the poll after it reads none.
    EXPECT_EQ(poll(&first), kInstances);
    ASSERT_EQ(first.instances.size(), size_t(kInstances));
    InstanceReader::Listing second;
    EXPECT_EQ(poll(&second), 0);
    EXPECT_EQ(second.instances, first.instances);
}

// Each change, made after a poll, is seen by the next one, which reads only the instances
// it touches again.
TEST_F(InstanceMemoTest, EveryChangeIsSeenByTheNextPollAndOnlyItsInstancesAreReadAgain)
{
    // For each case, "read" is how many instances the next poll reads from files and "instances"
    // is how many the listing then holds.
    struct Case {
        const char* what;
        std::function<void()> change;
        int read;
        int instances;
    };
    // The cases run in this order on one state folder and build on each other. The total goes from
    // 20 to 21 with the new instance, back to 20 when number 2 is removed, and to 21 again when it
    // returns.
    const Case cases[] = {
        {"a file rewritten in place within the same second, its times put back",
         [this] {
             const QString branch = fileOf(7, QStringLiteral("branch"));
             // The old times are put back after the write, so the modification time gives nothing
             // away. The change time can't be set this way and still moves, and that is what is
             // left to notice.
             struct stat before {};
             // An ASSERT leaves only this lambda. The loop goes on to its poll, where the wrong
             // count fails as well.
             ASSERT_EQ(::stat(QFile::encodeName(branch).constData(), &before), 0);
             test::writeFile(branch, "orvane/fix-logon\n");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(branch).constData(), times, 0), 0);
         },
         1, kInstances},
        {"a file made in a subfolder",
         [this] { test::writeFile(fileOf(3, QStringLiteral("dispatches/d-3.done")), "passed\n"); }, 1, kInstances},
        {"a file removed", [this] { ASSERT_TRUE(QFile::remove(fileOf(4, QStringLiteral("review-stage")))); }, 1, kInstances},
        {"a subfolder removed and made again with other files",
         [this] {
             // The path stays the same but the folder behind it is a new one. The next case writes
             // into it again, so what was remembered about the old folder must have been replaced
             // by then.
             ASSERT_TRUE(orvane::test::removeTree(fileOf(5, QStringLiteral("dispatches"))));
             test::writeFile(fileOf(5, QStringLiteral("dispatches/d-9.json")), R"({"id":"d-9","task":"Again"})");
             test::writeFile(fileOf(5, QStringLiteral("dispatches/d-9.done")), "passed\n");
         },
         1, kInstances},
        {"a file in the subfolder made again", [this] { test::writeFile(fileOf(5, QStringLiteral("dispatches/d-9.done")), "debt\n"); },
         1, kInstances},
        {"the instance's undelivered copy in the state folder",
         [this] { test::writeFile(state + QStringLiteral("/undelivered/") + nameOf(6) + QStringLiteral("/undelivered.jsonl"), ""); },
         1, kInstances},
        {"the decision log every instance reads",
         [this] { test::writeFile(state + QStringLiteral("/decisions.jsonl"), ""); }, kInstances, kInstances},
        {"an audit state of the state folder",
         [this] { test::writeFile(state + QStringLiteral("/audit-state-0f8e2c1a-session"), "audit_running\n"); }, kInstances,
         kInstances},
        {"a new instance", [this] { addInstance(kInstances, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)); }, 1,
         kInstances + 1},
        {"an instance removed", [this] { ASSERT_TRUE(orvane::test::removeTree(builder.instanceFolder(nameOf(2)))); }, 0,
         kInstances},
        {"a removed instance's folder made again", [this] { addInstance(2, QDateTime(QDate(2026, 3, 1), QTime(11, 0), Qt::UTC)); },
         1, kInstances + 1},
        {"a file outside what an instance is read from", [this] { test::writeFile(state + QStringLiteral("/usage.json"), "{}"); },
         0, kInstances + 1},
    };
    // This poll fills the memo. Without it the first case would count all the instances instead of
    // the one it changed.
    poll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        InstanceReader::Listing after;
        EXPECT_EQ(poll(&after), c.read);
        EXPECT_EQ(after.instances.size(), size_t(c.instances));
        // A second poll without a change must read nothing, which shows that the new state was
        // stored and is not taken for a change each time.
        EXPECT_EQ(poll(), 0) << "and then kept again";
    }
}

// The watchdog's life is no file change: a kept reading still follows it.
TEST_F(InstanceMemoTest, AKeptReadingFollowsTheWatchdogsProcess)
{
    // The process is a sleep whose first argument is replaced by the watchdog's name, which is
    // what its command line then shows. exec keeps the pid, so the one QProcess reports stays
    // right.
    QProcess watchdog;
    watchdog.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec -a 'watchdog.sh %1' sleep 600").arg(nameOf(1))});
    ASSERT_TRUE(watchdog.waitForStarted());
    // Until bash has become the named process its command line changes under the reader,
    // and the two readings each poll compares could be taken either side of that change.
    const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(watchdog.processId());
    ASSERT_TRUE(test::waitFor("the watchdog's own name", [&] {
        // Arguments are divided by zero bytes here, but name and slug are one argument, so the
        // space between them is a real space.
        QFile f(cmdline);
        return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("watchdog.sh ");
    }));
    // The pid file is a file change and is written before the polls below, so that the last poll
    // has only the end of the process to notice.
    test::writeFile(fileOf(1, QStringLiteral("watchdog.pid")), QByteArray::number(watchdog.processId()) + "\n");
    // The instance is returned as a copy, so it stays valid when the listing is filled again. It
    // must be in the listing, because the result of the search is used directly.
    const auto one = [](const InstanceReader::Listing& listing) {
        return *std::ranges::find(listing.instances, nameOf(1), &SupervisorInstance::slug);
    };
    InstanceReader::Listing listing;
    poll();
    ASSERT_TRUE(test::waitFor("the watchdog's name in its command line", [&] {
        poll(&listing);
        return one(listing).watchdogAlive;
    }));
    watchdog.kill();
    // Waiting also collects the ended child. Until then its pid would still exist, and it could
    // pass for alive.
    ASSERT_TRUE(watchdog.waitForFinished());
    // No file changed, so nothing is read, and yet the watchdog must now be reported as gone.
    EXPECT_EQ(poll(&listing), 0);
    EXPECT_FALSE(one(listing).watchdogAlive);
}

// What a kept reading's files name lives on without a file change: the pipeline's process,
// Claude Code's session and the size of a peer's output. Each is followed at every poll with
// no instance read again, the same as a reading without memory.
TEST_F(InstanceMemoTest, AKeptReadingFollowsItsPipelineItsSessionAndItsPeersOutput)
{
    // It reports failure through its result, because ASSERT works only in functions that return
    // nothing. The caller makes the assertion.
    const auto started = [](QProcess& process, const QString& name) {
        process.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec -a '%1' sleep 600").arg(name)});
        if (!process.waitForStarted())
            return false;
        // Until bash has become the named process its command line changes under the reader.
        const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(process.processId());
        return test::waitFor("the process's own name", [&] {
            QFile f(cmdline);
            return f.open(QIODevice::ReadOnly) && f.readAll().startsWith(name.toUtf8());
        });
    };
    QProcess pipeline;
    QProcess claude;
    ASSERT_TRUE(started(pipeline, QStringLiteral("pipeline.sh run")));
    ASSERT_TRUE(started(claude, QStringLiteral("claude")));
    const auto one = [](const InstanceReader::Listing& listing) {
        return *std::ranges::find(listing.instances, nameOf(1), &SupervisorInstance::slug);
    };
    InstanceReader::Listing listing;
    // This poll fills the memo and also supplies the listing from which the session's name is
    // taken below.
    poll(&listing);
    // The file lies inside the state folder, because the size of one outside would be given as 0.
    const QString partial = state + QStringLiteral("/runs/r-1/codex/review.jsonl");
    test::writeFile(partial, "{}\n");
    test::writeFile(fileOf(1, QStringLiteral("pipeline-active.json")), QByteArray(R"({"pid":)") + QByteArray::number(pipeline.processId()) + "}");
    test::writeFile(fileOf(1, QStringLiteral("peer-codex.running")),
                    QJsonDocument(QJsonObject{{QStringLiteral("started_at"), 1772355600}, {QStringLiteral("partial"), partial}}).toJson());
    const QString sessions = ClaudeConfigFolder::sessionsFolder(home);
    const QString session = one(listing).session;
    // It writes the same file each time with another status. The session's name gets a window and
    // pane part, which the reader cuts off when it compares.
    const auto writeSession = [&](const char* status) {
        test::writeFile(sessions + QStringLiteral("/1.json"),
                        QJsonDocument(QJsonObject{{QStringLiteral("tmux"), session + QStringLiteral(":0.0")},
                                                  {QStringLiteral("pid"), qint64(claude.processId())},
                                                  {QStringLiteral("status"), QString::fromLatin1(status)}})
                            .toJson());
    };
    writeSession("busy");
    // Two files of instance 1 changed, but an instance is read once per poll, so the count is 1.
    // The session file lies outside it and adds nothing.
    EXPECT_EQ(poll(&listing), 1);
    EXPECT_TRUE(one(listing).preparing);
    EXPECT_EQ(one(listing).workerStatus, QStringLiteral("busy"));
    ASSERT_TRUE(one(listing).peerCodex);
    // The output is "{}" and a newline, which makes 3 bytes.
    EXPECT_EQ(one(listing).peerCodex->bytes, 3);
    // Session files have a counter of their own, so reading them again can be told apart from
    // reading an instance again.
    const int sessionReadings = memo.sessionReadings();
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(memo.sessionReadings(), sessionReadings) << "the session files did not change";

    // "seen" tests the value a user of the listing would get, and "sessionReadings" is how many
    // times the session files may be read for it.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const SupervisorInstance&)> seen;
        int sessionReadings;
    };
    // The order matters: the statuses "waiting" and "idle" need Claude's process alive, so it is
    // ended after them. In the first case the output grows to the 3 bytes from before and 11 more,
    // which makes 14.
    const Case cases[] = {
        {"the peer's output grew", [&] { test::writeFile(partial, "{}\n{\"more\":1}\n"); },
         [](const SupervisorInstance& i) { return i.peerCodex && i.peerCodex->bytes == 14; }, 0},
        {"Claude Code's session file says it waits", [&] { writeSession("waiting"); },
         [](const SupervisorInstance& i) { return i.workerStatus == QStringLiteral("waiting"); }, 1},
        {"another sessions folder moved in under its name",
         [&] {
             // The old folder is moved away and a new one appears at the same path, so the path
             // alone can't show that the session files must be read again.
             ASSERT_TRUE(QDir().rename(sessions, sessions + QStringLiteral(".gone")));
             writeSession("idle");
         },
         [](const SupervisorInstance& i) { return i.workerStatus == QStringLiteral("idle"); }, 1},
        {"Claude Code ended",
         [&] {
             // The session file still says "idle" and is not touched. The status has to vanish
             // because the process is gone, with no session file read.
             claude.kill();
             ASSERT_TRUE(claude.waitForFinished());
         },
         [](const SupervisorInstance& i) { return !i.workerStatus; }, 0},
        {"the pipeline ended",
         [&] {
             // The file that names the pipeline's pid stays too, so only a look at the process can
             // end the preparing state.
             pipeline.kill();
             ASSERT_TRUE(pipeline.waitForFinished());
         },
         [](const SupervisorInstance& i) { return !i.preparing; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Taken after the change and before the poll, so the difference belongs to that poll
        // alone.
        const int before = memo.sessionReadings();
        EXPECT_EQ(poll(&listing), 0) << "no instance read again";
        EXPECT_TRUE(c.seen(one(listing)));
        EXPECT_EQ(memo.sessionReadings(), before + c.sessionReadings);
        EXPECT_EQ(poll(), 0);
        // The same total after one more poll shows that the session reading is kept as well and
        // not repeated.
        EXPECT_EQ(memo.sessionReadings(), before + c.sessionReadings) << "and then kept again";
    }
}
