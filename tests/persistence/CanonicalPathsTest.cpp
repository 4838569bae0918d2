#include "persistence/CanonicalPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvane {
namespace {

class CanonicalPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = QDir(test::makeTempDir(QStringLiteral("canonical"))).canonicalPath();
        QDir().mkpath(root + QStringLiteral("/real/inner"));
        QDir().mkpath(root + QStringLiteral("/other"));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/real"), root + QStringLiteral("/link")));
    }

    QString root;
};

TEST_F(CanonicalPathsTest, Resolution)
{
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {root + QStringLiteral("/real/"), root + QStringLiteral("/real")},
        {root + QStringLiteral("/real"), root + QStringLiteral("/real")},
        {root + QStringLiteral("/link"), root + QStringLiteral("/real")},
        {root + QStringLiteral("/link/inner/"), root + QStringLiteral("/real/inner")},
        {root + QStringLiteral("/link/./inner/../inner"), root + QStringLiteral("/real/inner")},
        // What does not exist is standardised, and the existing part before it resolved.
        {root + QStringLiteral("/link/missing/deeper/"), root + QStringLiteral("/real/missing/deeper")},
        {QStringLiteral("/no/such/../place/"), QStringLiteral("/no/place")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("//"), QStringLiteral("/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalPaths::resolve(c.given), c.expected) << c.given.toStdString();

    const QString saved = QDir::currentPath();
    QDir::setCurrent(root + QStringLiteral("/link"));
    EXPECT_EQ(CanonicalPaths::resolve(QStringLiteral("inner")), root + QStringLiteral("/real/inner"));
    QDir::setCurrent(saved);
}

TEST_F(CanonicalPathsTest, MemoAnswersStayForFiveSecondsOfUptime)
{
    double uptime = 100.0;
    CanonicalPaths paths([&uptime] { return uptime; });
    const QString link = root + QStringLiteral("/link");
    EXPECT_EQ(paths.canonical(link), root + QStringLiteral("/real"));

    QFile::remove(link);
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/other"), link));
    uptime += 4.9;
    EXPECT_EQ(paths.canonical(link), root + QStringLiteral("/real"));
    uptime += 0.1; // 5 s after the answer was computed
    EXPECT_EQ(paths.canonical(link), root + QStringLiteral("/other"));

    // One folder named two ways: two keys, one value.
    EXPECT_EQ(paths.canonical(root + QStringLiteral("/other/")), root + QStringLiteral("/other"));
    EXPECT_EQ(paths.memoSize(), 2);
}

TEST_F(CanonicalPathsTest, MemoIsEmptiedWhenFull)
{
    CanonicalPaths paths([] { return 1.0; });
    for (int i = 0; i < CanonicalPaths::kMemoLimit; ++i)
        (void)paths.canonical(QStringLiteral("/none/%1").arg(i));
    EXPECT_EQ(paths.memoSize(), CanonicalPaths::kMemoLimit);
    EXPECT_EQ(paths.canonical(QStringLiteral("/none/next/")), QStringLiteral("/none/next"));
    EXPECT_EQ(paths.memoSize(), 1);
}

TEST_F(CanonicalPathsTest, ManyThreadsAtOnce)
{
    CanonicalPaths paths;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 600; ++i) {
                const bool shared = i % 2 == 0;
                const QString given = shared ? root + QStringLiteral("/link/") : QStringLiteral("/x/%1/%2/").arg(t).arg(i);
                const QString expected = shared ? root + QStringLiteral("/real") : QStringLiteral("/x/%1/%2").arg(t).arg(i);
                if (paths.canonical(given) != expected)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(paths.memoSize(), CanonicalPaths::kMemoLimit);
}

} // namespace
} // namespace orvane
