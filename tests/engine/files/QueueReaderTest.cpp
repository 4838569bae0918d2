#include "engine/files/QueueReader.h"

#include "EngineStateBuilder.h"
#include "FakeProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

class QueueReaderTest : public ::testing::Test {
protected:
    QString state = test::makeTempDir(QStringLiteral("engine"));
    EngineStateBuilder builder{state};
    QueueReader reader{state};
    QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

} // namespace

TEST_F(QueueReaderTest, NoQueueFolderGivesDefaults)
{
    EXPECT_EQ(reader.queueState(), QueueState{});
}

TEST_F(QueueReaderTest, RunnerAliveOnlyForALiveQueueRunner)
{
    const test::FakeProcess runner(QStringLiteral("bash /engine/bin/queue.sh run"));
    const test::FakeProcess pelquist(QStringLiteral("pelquist run"));
    struct Case {
        QByteArray text;
        bool alive;
    };
    const Case cases[] = {
        {" " + QByteArray::number(runner.pid()) + "\n", true},
        {QByteArray::number(pelquist.pid()), true},
        // A live process that is no queue runner: the pid was handed on after the runner ended.
        {QByteArray::number(::getpid()), false},
        {"0", false}, {"-5", false}, {"abc", false}, {"4294967296", false}, {"2000000000", false},
    };
    for (const Case& c : cases) {
        builder.write({StateEntry::file("queue/runner.pid", c.text)});
        EXPECT_EQ(reader.queueState().runnerAlive, c.alive) << c.text.toStdString();
    }
}

TEST_F(QueueReaderTest, PendingInNameOrderWithNumbers)
{
    builder.write({StateEntry::file("queue/pending/9-b/project", "/p/b\n"), StateEntry::file("queue/pending/9-b/task", "B\n"),
                   StateEntry::file("queue/pending/10-a/project", "/p/a"),
                   StateEntry::file("queue/pending/12-fix-login/project", "/p"), StateEntry::file("queue/pending/007-a/project", "/p"),
                   StateEntry::file("queue/pending/-3-x/project", "/p"), StateEntry::file("queue/pending/x-12/project", "/p"),
                   StateEntry::file("queue/pending/alpha/project", "/p"), StateEntry::file("queue/pending/5-no-project/task", "t"),
                   StateEntry::file("queue/current", " 10-a \n"), StateEntry::dir("queue/stop")});
    const QueueState q = reader.queueState();
    std::vector<std::pair<QString, int>> got;
    for (const auto& e : q.pending)
        got.emplace_back(e.dirName, e.number);
    const std::vector<std::pair<QString, int>> expected = {{"-3-x", 3},   {"007-a", 7}, {"10-a", 10}, {"12-fix-login", 12},
                                                           {"9-b", 9},    {"alpha", 0}, {"x-12", 0}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(q.pending[4].projectPath, QStringLiteral("/p/b"));
    EXPECT_EQ(q.pending[4].task, QStringLiteral("B"));
    EXPECT_EQ(q.pending[2].task, QString());
    EXPECT_EQ(q.current, QStringLiteral("10-a"));
    EXPECT_TRUE(q.stopRequested);
}

TEST_F(QueueReaderTest, FinishedEntriesNewestFirstWithExactWords)
{
    builder.write({StateEntry::file("queue/done/a/project", "/p"), StateEntry::file("queue/done/a/result", "PASSED"),
                   StateEntry::dir("queue/done/a", t0.addSecs(10)),
                   StateEntry::file("queue/done/b/project", "/p"), StateEntry::file("queue/done/b/result", "debt\n"),
                   StateEntry::file("queue/done/b/outcome", "needs_input"), StateEntry::dir("queue/done/b", t0.addSecs(30)),
                   StateEntry::file("queue/done/c/project", "/p"), StateEntry::file("queue/done/c/outcome", "success"),
                   StateEntry::dir("queue/done/c", t0.addSecs(20)),
                   StateEntry::file("queue/done/d/result", "passed"),
                   StateEntry::file("queue/needs-user/e/project", "/q"), StateEntry::file("queue/needs-user/e/result", "needs-user")});
    const QueueState q = reader.queueState();
    ASSERT_EQ(q.done.size(), 3u);
    EXPECT_EQ(q.done[0].dirName, QStringLiteral("b"));
    EXPECT_EQ(q.done[0].outcome, QueueOutcome::Debt);
    EXPECT_EQ(q.done[0].workerOutcome, WorkerOutcome::NeedsInput);
    EXPECT_EQ(q.done[0].finishedAt, t0.addSecs(30));
    EXPECT_EQ(q.done[1].dirName, QStringLiteral("c"));
    EXPECT_EQ(q.done[1].outcome, QueueOutcome::Unknown);
    EXPECT_EQ(q.done[1].workerOutcome, std::nullopt);
    EXPECT_EQ(q.done[2].dirName, QStringLiteral("a"));
    EXPECT_EQ(q.done[2].outcome, QueueOutcome::Unknown);
    ASSERT_EQ(q.needsUser.size(), 1u);
    EXPECT_EQ(q.needsUser[0].outcome, QueueOutcome::NeedsUser);
    EXPECT_TRUE(QueueReader::queueDoneEntries(state + "/queue/missing").empty());
}
