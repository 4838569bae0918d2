// A poll over many instances reads again only the files that changed, and reads the same.
#include "engine/files/EngineFileCache.h"
#include "engine/files/InstanceReader.h"

#include "EngineStateBuilder.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

constexpr int kInstances = 50;

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

bool operator<(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

class EngineFileCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        QByteArray decisions;
        for (int n = 0; n < kInstances; ++n) {
            const QString name = QStringLiteral("app%1-0123456789ab").arg(n);
            builder.instance(name, EngineStateBuilder::everyFile(QStringLiteral("/home/me/app%1").arg(n), t0.addSecs(n)));
            builder.write(EngineStateBuilder::stateFilesFor(name));
            decisions += EngineStateBuilder::decisionLogLine(name, t0);
            builder.write(home, {StateEntry::json(QStringLiteral(".claude/sessions/%1.json").arg(n),
                                                  {{"tmux", "corvathane-" + name + ":0.0"}, {"pid", 2000000000}, {"status", "busy"}})});
        }
        builder.write({StateEntry::file("decisions.jsonl", decisions)});
        written = QDateTime::currentDateTimeUtc();
        cache.setReadObserver([this](const QString& path) { reads.append(path); });
    }

    InstanceReader::Listing poll()
    {
        reads.clear();
        return cached.listing(now);
    }
    [[nodiscard]] QStringList instanceReads() const
    {
        return reads.filter(state + QStringLiteral("/instances/"));
    }
    [[nodiscard]] QString fileOf(int n, const char* name) const
    {
        return builder.instanceFolder(QStringLiteral("app%1-0123456789ab").arg(n)) + u'/' + QLatin1StringView(name);
    }
    // Waits until a file written now gets a later status-change time than `path` has, so a
    // rewrite cannot share its times by falling in the same tick of the file-system clock.
    void waitForLaterTick(const QString& path) const
    {
        const timespec before = statOf(path).st_ctim;
        const QString probe = state + QStringLiteral("/tick-probe");
        ASSERT_TRUE(test::waitFor("a later file-system tick", [&] {
            test::writeFile(probe, "x");
            return before < statOf(probe).st_ctim;
        }));
    }

    QString state = test::makeTempDir(QStringLiteral("engine"));
    QString home = test::makeTempDir(QStringLiteral("home"));
    EngineStateBuilder builder{state};
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    QDateTime written;
    // Files look settled unless a test says otherwise.
    QDateTime cacheTime = QDateTime::currentDateTimeUtc().addSecs(3600);
    EngineFileCache cache{[this] { return cacheTime; }};
    InstanceReader cached{state, home, &cache};
    InstanceReader uncached{state, home};
    QStringList reads;
};

} // namespace

TEST_F(EngineFileCacheTest, APollWithNothingChangedReadsNoInstanceFileAgain)
{
    const InstanceReader::Listing first = poll();
    ASSERT_EQ(first.instances.size(), size_t(kInstances));
    EXPECT_GE(instanceReads().size(), kInstances * 10) << "the first poll reads every file";

    const InstanceReader::Listing second = poll();
    EXPECT_EQ(reads, QStringList()) << "nothing changed, nothing is read again";
    EXPECT_EQ(second.instances, first.instances);
    EXPECT_EQ(second.instances, uncached.listing(now).instances) << "the reading is the one an uncached poll gives";
}

// A change of one file is seen on the next poll, and only that file is read again: rewritten
// with other words, rewritten in place with the same size and its modification time put back,
// and replaced by a file of the same size and times moved over it. A JSON file's object is
// kept with its bytes, and goes with them.
TEST_F(EngineFileCacheTest, AChangedFileIsSeenOnTheNextPollAndOnlyItIsReadAgain)
{
    struct Case {
        const char* name;
        const char* file;
        // The new bytes; with `from`, what takes its place in the old ones.
        QByteArray bytes;
        QByteArray from;
        enum class How { Rewrite, SameSizeSameTime, ReplacedSameSizeSameTime } how;
        std::function<bool(const SupervisorInstance&)> seen;
    };
    auto branchIs = [](const char* text) {
        return [text](const SupervisorInstance& i) { return i.branch == QLatin1StringView(text); };
    };
    auto roundIs = [](int round) {
        return [round](const SupervisorInstance& i) { return i.reviewProgress && i.reviewProgress->round == round; };
    };
    const Case cases[] = {
        {"rewritten", "branch", "feature/other-words\n", {}, Case::How::Rewrite, branchIs("feature/other-words")},
        {"same size, same modification time", "branch", "feature/other-wordz\n", {}, Case::How::SameSizeSameTime,
         branchIs("feature/other-wordz")},
        {"replaced, same size, same times", "branch", "feature/other-w0rds\n", {}, Case::How::ReplacedSameSizeSameTime,
         branchIs("feature/other-w0rds")},
        {"a JSON file rewritten", "review-progress.json", R"("round":3)", R"("round":2)", Case::How::Rewrite, roundIs(3)},
        {"a JSON file, same size, same times", "review-progress.json", R"("round":1)", R"("round":3)",
         Case::How::SameSizeSameTime, roundIs(1)},
    };
    poll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = fileOf(7, c.file);
        const struct stat before = statOf(file);
        QByteArray bytes = c.bytes;
        if (!c.from.isEmpty()) {
            const QByteArray old = test::readFile(file);
            ASSERT_TRUE(old.contains(c.from)) << old.toStdString();
            bytes = QByteArray(old).replace(c.from, c.bytes);
        }
        waitForLaterTick(file);
        if (c.how == Case::How::ReplacedSameSizeSameTime) {
            const QString fresh = file + QStringLiteral(".new");
            test::writeFile(fresh, bytes);
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(fresh).constData(), times, 0), 0);
            ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()), 0);
        } else {
            test::writeFile(file, bytes);
            if (c.how == Case::How::SameSizeSameTime) {
                const timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
            }
        }
        if (c.how != Case::How::Rewrite) {
            ASSERT_EQ(statOf(file).st_size, before.st_size);
            ASSERT_EQ(statOf(file).st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            ASSERT_EQ(statOf(file).st_mtim.tv_sec, before.st_mtim.tv_sec);
        }

        const InstanceReader::Listing after = poll();
        EXPECT_EQ(instanceReads(), QStringList{file});
        const auto seven = std::ranges::find(after.instances, QStringLiteral("app7-0123456789ab"), &SupervisorInstance::slug);
        ASSERT_NE(seven, after.instances.end());
        EXPECT_TRUE(c.seen(*seven));
        EXPECT_EQ(after.instances, uncached.listing(now).instances);
        poll();
        EXPECT_EQ(instanceReads(), QStringList()) << "kept again once read";
    }
}

// Two writes within one tick of the file-system clock can leave the same times: a file that
// changed shortly before it was read is read again on every poll until it has been quiet.
TEST_F(EngineFileCacheTest, AFileChangedJustBeforeItWasReadIsReadAgainUntilItSettles)
{
    cacheTime = written;
    ASSERT_EQ(poll().instances.size(), size_t(kInstances));
    const QStringList first = instanceReads();
    ASSERT_FALSE(first.isEmpty());
    poll();
    EXPECT_EQ(instanceReads(), first) << "files written just now are not trusted to be the same";

    cacheTime = written.addMSecs(EngineFileCache::kSettlingMs + 1000);
    poll();
    QStringList once = first;
    once.removeDuplicates();
    EXPECT_EQ(instanceReads(), once) << "read once more, and kept from then on";
    poll();
    EXPECT_EQ(instanceReads(), QStringList()) << "once quiet long enough, they are kept";
}

TEST_F(EngineFileCacheTest, AFileThatGoesIsGoneOnTheNextPoll)
{
    poll();
    ASSERT_TRUE(QFile::remove(fileOf(3, "branch")));
    const InstanceReader::Listing after = poll();
    const auto three = std::ranges::find(after.instances, QStringLiteral("app3-0123456789ab"), &SupervisorInstance::slug);
    ASSERT_NE(three, after.instances.end());
    EXPECT_FALSE(three->branch);
    EXPECT_EQ(after.instances, uncached.listing(now).instances);
}
