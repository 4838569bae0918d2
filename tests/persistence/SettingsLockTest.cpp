// The settings file's lock after a kill: a lock nobody can be holding is taken over at once
// (QLockFile alone waits out its 30 s stale time on an empty one), and a save that waits for a
// live holder says so in the log and lands once it lets go.
#include "persistence/AppSettingsStore.h"
#include "persistence/SettingsLock.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

class SettingsLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedOverride = qgetenv("ORVANE_STATE_DIR");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        qputenv("ORVANE_STATE_DIR", test::makeTempDir(QStringLiteral("lock-") + QString::fromUtf8(info->name())).toUtf8());
        AppSettings record = store.defaults();
        record.learningProfile = QStringLiteral("stored first");
        ASSERT_TRUE(store.save(record));
        file = AppSettingsStore::userDefaults()->fileName();
        lock = file + QStringLiteral(".lock");
    }
    void TearDown() override
    {
        for (QProcess* p : {&holder, &reused}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(30'000);
            }
        }
        qputenv("ORVANE_STATE_DIR", savedOverride);
    }

    // A lock's content as QLockFile writes it: pid, program, host, then two ids.
    static QByteArray lockText(qint64 pid, const QByteArray& program)
    {
        return QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
               + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    }
    // Gives the lock file a time `ago` in the past.
    void dateLock(std::chrono::seconds ago) const
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const timespec times[2] = {now, {now.tv_sec - ago.count(), now.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), times, 0), 0);
    }
    // Asks a save and waits for its report no longer than `within`.
    bool savedWithin(const QString& profile, std::chrono::milliseconds within)
    {
        AppSettings record = store.defaults();
        record.learningProfile = profile;
        bool reported = false;
        bool ok = false;
        store.saveLater(record, &context, [&](bool saved) {
            reported = true;
            ok = saved;
        });
        const bool came = test::waitFor([&] { return reported; }, within);
        if (!came)
            AppSettingsStore::waitForSaves();
        return came && ok && store.load().learningProfile == profile;
    }

    AppSettingsStore store;
    QObject context;
    QByteArray savedOverride;
    QString file;
    QString lock;
    QProcess holder;
    QProcess reused;
};

// What a kill leaves, and why nobody can hold it.
TEST_F(SettingsLockTest, ALockNobodyCanHoldIsTakenOverAtOnce)
{
    // A process that has ended, for its number.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForFinished(30'000));
    const qint64 gone = ended.processId() > 0 ? ended.processId() : 0;

    struct Case {
        const char* name;
        std::function<void()> leave;
        // QLockFile itself takes over a lock whose process is gone, saying nothing.
        bool told = true;
    };
    const std::vector<Case> cases = {
        {"an empty lock, killed between its creation and its content", [&] { test::writeFile(lock, {}); }},
        {"a lock whose content is not a lock's", [&] { test::writeFile(lock, "\x01\x02 not a lock"); }},
        {"the lock of a process that is gone", [&] { test::writeFile(lock, lockText(gone > 0 ? gone : 999'999'999, "orvane")); }, false},
        {"the lock of a number that came round to a later process of the same name",
         [&] {
             test::writeFile(lock, {});
             dateLock(5s);
             // Started after the lock was written: another process under the same number.
             reused.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
             ASSERT_TRUE(reused.waitForStarted(30'000));
             test::writeFile(lock, lockText(reused.processId(), "sleep"));
             dateLock(5s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log("app.orvane.state");
        c.leave();
        ASSERT_TRUE(QFile::exists(lock));
        // QLockFile would wait out its 30 s stale time here; a third of it is plenty.
        EXPECT_TRUE(savedWithin(QString::fromLatin1(c.name), 10s)) << "the save waited for a lock nobody holds";
        if (c.told)
            EXPECT_FALSE(log.startingWith(QStringLiteral("took over the settings lock")).isEmpty());
        EXPECT_FALSE(QFile::exists(lock)) << "the lock stays after the save";
        if (reused.state() != QProcess::NotRunning) {
            reused.kill();
            reused.waitForFinished(30'000);
        }
    }
}

// A live holder keeps its lock: the save waits, says so once, and lands when it lets go.
TEST_F(SettingsLockTest, ASaveThatWaitsForALiveHolderSaysSoAndLandsWhenItLetsGo)
{
    test::LogCapture log("app.orvane.state");
    // flock(1) takes the lock file's native lock, as QLockFile does, and holds it while cat runs.
    holder.start(QStringLiteral("flock"), {lock, QStringLiteral("cat")});
    ASSERT_TRUE(holder.waitForStarted(30'000));
    ASSERT_TRUE(test::waitFor("the holder to take the lock",
                              [&] { return SettingsLock::holder(lock).owner == SettingsLock::Owner::Live; }));

    AppSettings record = store.defaults();
    record.learningProfile = QStringLiteral("after the holder");
    bool reported = false;
    store.saveLater(record, &context, [&](bool) { reported = true; });
    ASSERT_TRUE(test::waitFor("the save to say it waits",
                              [&] { return !log.startingWith(QStringLiteral("a settings save waits for the lock")).isEmpty(); }));
    EXPECT_FALSE(reported);
    EXPECT_EQ(log.startingWith(QStringLiteral("a settings save waits for the lock")).size(), 1) << "said once";

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30'000));
    EXPECT_TRUE(test::waitFor("the save to land once the holder let go", [&] { return reported; }));
    EXPECT_EQ(store.load().learningProfile, QStringLiteral("after the holder"));
}

// Who a lock's content names, told apart without taking it.
TEST_F(SettingsLockTest, TheHolderIsToldFromTheLockAndTheProcessItNames)
{
    EXPECT_EQ(SettingsLock::holder(lock).owner, SettingsLock::Owner::None);
    test::writeFile(lock, {});
    EXPECT_EQ(SettingsLock::holder(lock).owner, SettingsLock::Owner::Unknown);
    test::writeFile(lock, lockText(::getpid(), "test_persistence"));
    EXPECT_EQ(SettingsLock::holder(lock).owner, SettingsLock::Owner::Live) << "this process, started before its lock";
    test::writeFile(lock, QByteArray::number(::getpid()) + "\nx\nanother-host.example\n");
    EXPECT_EQ(SettingsLock::holder(lock).owner, SettingsLock::Owner::OtherHost);
    QFile::remove(lock);
    ASSERT_EQ(::mkdir(QFile::encodeName(lock).constData(), 0700), 0);
    EXPECT_EQ(SettingsLock::holder(lock).owner, SettingsLock::Owner::NotAFile);
    ASSERT_EQ(::rmdir(QFile::encodeName(lock).constData()), 0);
}

} // namespace
} // namespace orvane
