// A poll that changed nothing reads no instance again, and a poll after any change of what
// an instance is read from reads it again and reads the same as a poll without memory.
#include "engine/files/EngineFileCache.h"
#include "engine/files/InstanceMemo.h"
#include "engine/files/InstanceReader.h"

#include "EngineStateBuilder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

constexpr int kInstances = 20;

QString nameOf(int n)
{
    return QStringLiteral("app%1-0123456789ab").arg(n);
}

class InstanceMemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        for (int n = 0; n < kInstances; ++n) {
            addInstance(n, t0);
            builder.write(EngineStateBuilder::stateFilesFor(nameOf(n)));
        }
        builder.write({StateEntry::file("decisions.jsonl", EngineStateBuilder::decisionLogLine(nameOf(0), t0))});
    }

    void addInstance(int n, const QDateTime& t0)
    {
        builder.instance(nameOf(n), EngineStateBuilder::everyFile(QStringLiteral("/home/me/app%1").arg(n), t0.addSecs(n)));
    }

    // One poll: how many instances it read from their files, and its reading beside one
    // made without memory.
    int poll(InstanceReader::Listing* listing = nullptr)
    {
        const int before = memo.readings();
        InstanceReader::Listing read = remembering.listing(now);
        EXPECT_EQ(read.instances, InstanceReader(state, home).listing(now).instances) << "the reading without memory";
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
    struct Case {
        const char* what;
        std::function<void()> change;
        int read;
        int instances;
    };
    const Case cases[] = {
        {"a file rewritten in place within the same second, its times put back",
         [this] {
             const QString branch = fileOf(7, QStringLiteral("branch"));
             struct stat before {};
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
             ASSERT_TRUE(QDir(fileOf(5, QStringLiteral("dispatches"))).removeRecursively());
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
        {"an instance removed", [this] { ASSERT_TRUE(QDir(builder.instanceFolder(nameOf(2))).removeRecursively()); }, 0,
         kInstances},
        {"a removed instance's folder made again", [this] { addInstance(2, QDateTime(QDate(2026, 3, 1), QTime(11, 0), Qt::UTC)); },
         1, kInstances + 1},
        {"a file outside what an instance is read from", [this] { test::writeFile(state + QStringLiteral("/usage.json"), "{}"); },
         0, kInstances + 1},
    };
    poll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        InstanceReader::Listing after;
        EXPECT_EQ(poll(&after), c.read);
        EXPECT_EQ(after.instances.size(), size_t(c.instances));
        EXPECT_EQ(poll(), 0) << "and then kept again";
    }
}

// The watchdog's life is no file change: a kept reading still follows it.
TEST_F(InstanceMemoTest, AKeptReadingFollowsTheWatchdogsProcess)
{
    QProcess watchdog;
    watchdog.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec -a 'watchdog.sh %1' sleep 600").arg(nameOf(1))});
    ASSERT_TRUE(watchdog.waitForStarted());
    // Until bash has become the named process its command line changes under the reader,
    // and the two readings each poll compares could be taken either side of that change.
    const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(watchdog.processId());
    ASSERT_TRUE(test::waitFor("the watchdog's own name", [&] {
        QFile f(cmdline);
        return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("watchdog.sh ");
    }));
    test::writeFile(fileOf(1, QStringLiteral("watchdog.pid")), QByteArray::number(watchdog.processId()) + "\n");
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
    ASSERT_TRUE(watchdog.waitForFinished());
    EXPECT_EQ(poll(&listing), 0);
    EXPECT_FALSE(one(listing).watchdogAlive);
}
