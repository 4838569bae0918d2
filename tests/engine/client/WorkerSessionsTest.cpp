#include "engine/client/WorkerSessions.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"
#include "TmuxServer.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <future>

using namespace orvane;

namespace {

// The blocking forms are for workers: run them on one.
template <class F>
auto offMain(F f)
{
    return std::async(std::launch::async, std::move(f)).get();
}

using test::u;

CommandResult printed(const QString& out)
{
    CommandResult r;
    r.stdout = out;
    r.exitCode = 0;
    r.launched = true;
    return r;
}

class WorkerSessionsTest : public ::testing::Test {
protected:
    test::TmuxServer tmux;
};

TEST_F(WorkerSessionsTest, TargetsMatchTheWholeNameNeverAPrefix)
{
    const QString mine = u("corvathane-app-0123456789ab");
    const QString other = u("corvathane-app-0123456789ab-old");
    tmux.start(other, u("printf 'other pane\\n'; exec sleep 600"));
    ASSERT_TRUE(tmux.waitForText(other, u("other pane")));

    // Only the longer name exists: the shorter one names no session.
    EXPECT_FALSE(offMain([&] { return WorkerSessions::hasSessionAndWait(mine); }));
    EXPECT_EQ(offMain([&] { return WorkerSessions::capturePaneAndWait(mine, 160); }), QString());
    const CommandResult missed = offMain([&] { return WorkerSessions::killSessionAndWait(mine); });
    EXPECT_TRUE(missed.launched);
    EXPECT_EQ(missed.exitCode, 0);
    EXPECT_EQ(missed.stdout, u("ok"));
    EXPECT_TRUE(tmux.sessions().contains(other));

    tmux.start(mine, u("printf 'my pane\\n'; exec sleep 600"));
    ASSERT_TRUE(tmux.waitForText(mine, u("my pane")));
    const QString screen = offMain([&] { return WorkerSessions::capturePaneAndWait(mine, 160); });
    EXPECT_TRUE(screen.contains(u("my pane")));
    EXPECT_FALSE(screen.contains(u("other pane")));

    const CommandResult ended = offMain([&] { return WorkerSessions::killSessionAndWait(mine); });
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.stdout, QString());
    EXPECT_EQ(tmux.sessions(), QStringList{other});
}

TEST_F(WorkerSessionsTest, ANameWithShellCharactersReachesTmuxUnchanged)
{
    const QString marker = QDir::homePath() + u("/ran");
    // tmux keeps quotes, blanks and backticks in a name ("$" it would write back escaped).
    const QString name = u("corvathane-a b \"q\" 'x' `touch ~/ran`; touch ~/ran & |");
    tmux.start(name, u("exec sleep 600"));
    ASSERT_TRUE(tmux.sessions().contains(name));

    EXPECT_TRUE(offMain([&] { return WorkerSessions::hasSessionAndWait(name); }));
    EXPECT_EQ(offMain([&] { return WorkerSessions::killSessionAndWait(name); }).exitCode, 0);
    EXPECT_FALSE(tmux.sessions().contains(name));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(WorkerSessionsTest, WithoutAServerEverythingAnswersEmpty)
{
    const QString name = u("corvathane-none-000000000000");
    EXPECT_EQ(offMain([&] { return WorkerSessions::capturePaneAndWait(name, 40); }), QString());
    EXPECT_FALSE(offMain([&] { return WorkerSessions::hasSessionAndWait(name); }));
    EXPECT_EQ(offMain([&] { return WorkerSessions::runningCommandCountAndWait(name); }), 0);
    EXPECT_EQ(offMain([&] { return WorkerSessions::sweepOrphanSessionsAndWait(test::tempRoot()); }), 0);
    const CommandResult kill = offMain([&] { return WorkerSessions::killSessionAndWait(name); });
    EXPECT_TRUE(kill.launched);
    EXPECT_EQ(kill.exitCode, 0);
    EXPECT_EQ(kill.stdout, u("ok"));
}

TEST_F(WorkerSessionsTest, AnEmptyNameNeverReachesTmux)
{
    const CommandResult refused = offMain([] { return WorkerSessions::killSessionAndWait(QString()); });
    EXPECT_FALSE(refused.launched);
    EXPECT_EQ(refused.exitCode, -1);
    EXPECT_EQ(refused.stderr, u("no session"));
    EXPECT_EQ(refused.stdout, QString());
    EXPECT_TRUE(refused.endedBy.isExited());

    QObject context;
    std::optional<CommandResult> answered;
    std::optional<qint64> count;
    WorkerSessions::killSession(QString(), &context, [&](const CommandResult& r) { answered = r; });
    WorkerSessions::runningCommandCount(QString(), &context, [&](qint64 n) { count = n; });
    ASSERT_TRUE(test::waitFor([&] { return answered && count; }));
    EXPECT_EQ(*answered, refused);
    EXPECT_EQ(*count, 0);
}

TEST(WorkerSessionsCount, ReadsOnlyADecimalIntegerWithin64Bits)
{
    const struct {
        const char* out;
        qint64 count;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {" 2\n", 2},
        {"+3", 3},
        {"-1", -1},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", 0},
        {"99999999999999999999", 0},
        {"2 3", 0},
        {"0x10", 0},
        {"+", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkerSessions::commandCount(printed(u(c.out))), c.count) << c.out;
}

TEST_F(WorkerSessionsTest, CountsSnapshotCommandsOnceAtTheirOutermostProcess)
{
    const QString dir = test::makeTempDir(u("snapshots"));
    // "a" starts itself again below itself: one command, counted once. "b" is a second one.
    test::writeFile(dir + u("/shell-snapshots/snapshot-a.sh"),
                    "if [ \"$1\" != inner ]; then bash \"$0\" inner; else exec sleep 600; fi\n");
    test::writeFile(dir + u("/shell-snapshots/snapshot-b.sh"), "sleep 600\n");
    // The pane's own command line stays free of the marker (the tmux server keeps the command
    // of the session that started it in its own).
    test::writeFile(dir + u("/pane.sh"),
                    "bash \"$1/shell-snapshots/snapshot-a.sh\" & bash \"$1/shell-snapshots/snapshot-b.sh\" & wait\n");
    const QString session = u("corvathane-count-0123456789ab");
    tmux.start(session, u("bash '%1/pane.sh' '%1'").arg(dir));

    qint64 count = -1;
    const bool settled = test::waitFor([&] {
        count = offMain([&] { return WorkerSessions::runningCommandCountAndWait(session); });
        return count == 2;
    });
    EXPECT_TRUE(settled) << "last count " << count;
    // A session that does not exist has no pane to look under.
    EXPECT_EQ(offMain([&] { return WorkerSessions::runningCommandCountAndWait(session + u("-other")); }), 0);
}

// The climb through parents is bounded: a command 30 generations below the pane counts,
// one 31 generations below does not, nor one outside the pane's tree.
TEST(WorkerSessionsCountScript, ClimbsAtMostThirtyParents)
{
    const QString bin = test::makeTempDir(u("fake-bin"));
    auto tool = [&](const char* name, const QByteArray& body) {
        const QString path = bin + u("/") + u(name);
        test::writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    tool("tmux", "echo 100\n");
    QByteArray table = "  100     1 -bash\n";
    // Chain A: 2001..2030, the marker only at depth 30.
    for (int depth = 1; depth <= 30; ++depth) {
        const int pid = 2000 + depth;
        const int parent = depth == 1 ? 100 : pid - 1;
        table += QByteArray::number(pid) + " " + QByteArray::number(parent)
            + (depth == 30 ? " bash /h/.claude/shell-snapshots/snapshot-1.sh\n" : " bash\n");
    }
    // Chain B: 3001..3031, the marker only at depth 31.
    for (int depth = 1; depth <= 31; ++depth) {
        const int pid = 3000 + depth;
        const int parent = depth == 1 ? 100 : pid - 1;
        table += QByteArray::number(pid) + " " + QByteArray::number(parent)
            + (depth == 31 ? " bash /h/.claude/shell-snapshots/snapshot-2.sh\n" : " bash\n");
    }
    // Outside the pane's tree.
    table += "4001 1 bash /h/.claude/shell-snapshots/snapshot-3.sh\n";
    tool("ps", "cat <<'EOF'\n" + table + "EOF\n");

    RunRequest request = WorkerSessions::commandCountRequest(u("corvathane-x"));
    request.extraEnv[u("PATH")] = bin + u(":") + qEnvironmentVariable("PATH");
    EXPECT_EQ(WorkerSessions::commandCount(test::runOffMain(request)), 1);

    // The pane's own process counts when it carries the marker itself.
    tool("ps", "echo '100 1 zsh /h/shell-snapshots/snapshot-0.sh'\n");
    EXPECT_EQ(WorkerSessions::commandCount(test::runOffMain(request)), 1);
}

TEST(WorkerSessionsSweep, PicksWorkerSessionsWhoseMissingFolderLayInTheTemporaryFolder)
{
    const QString temp = test::makeTempDir(u("private-tmp"));
    const QString outside = test::makeTempDir(u("elsewhere"));
    QDir().mkpath(temp + u("/alive"));
    const QString listing = QStringList{
        u("corvathane-gone|") + temp + u("/gone"),
        u("corvathane-deleted|") + temp + u("/work (deleted)"),
        u("corvathane-alive|") + temp + u("/alive"),
        u("corvathane-outside|") + outside + u("/gone"),
        u("other-gone|") + temp + u("/gone"),
        u("corvathane-gone|") + temp + u("/gone-too"),
        u("no bar here"),
        u("corvathane-odd|") + temp + u("/a|b"),
        u("corvathane-sibling|") + temp + u("-sibling/gone"),
        u(""),
    }.join(u("\n"));
    EXPECT_EQ(WorkerSessions::orphanSessions(listing, temp),
              (QStringList{u("corvathane-gone"), u("corvathane-deleted"), u("corvathane-odd")}));
    // A trailing "/" on the temporary folder changes nothing.
    EXPECT_EQ(WorkerSessions::orphanSessions(listing, temp + u("/")).size(), 3);
}

TEST_F(WorkerSessionsTest, SweepEndsWorkerSessionsLeftInDeletedTemporaryFolders)
{
    const QString real = test::makeTempDir(u("private-tmp"));
    // The temporary folder is named through a link; the panes report real paths.
    const QString link = test::tempRoot() + u("/tmp-link-") + QFileInfo(real).fileName();
    ASSERT_TRUE(QFile::link(real, link));
    const QString outside = test::makeTempDir(u("outside"));
    for (const char* sub : {"/gone", "/twice", "/alive"})
        QDir().mkpath(real + u(sub));
    QDir().mkpath(outside + u("/gone"));

    tmux.start(u("corvathane-gone"), u("exec sleep 600"), real + u("/gone"));
    tmux.start(u("corvathane-twice"), u("exec sleep 600"), real + u("/twice"));
    tmux.split(u("corvathane-twice"), real + u("/twice"));
    tmux.start(u("corvathane-alive"), u("exec sleep 600"), real + u("/alive"));
    tmux.start(u("corvathane-outside"), u("exec sleep 600"), outside + u("/gone"));
    tmux.start(u("helper-gone"), u("exec sleep 600"), real + u("/gone"));
    orvane::test::removeTree(real + u("/gone"));
    orvane::test::removeTree(real + u("/twice"));
    orvane::test::removeTree(outside + u("/gone"));

    QObject context;
    std::optional<int> ended;
    WorkerSessions::sweepOrphanSessions(link, &context, [&](int n) { ended = n; });
    ASSERT_TRUE(test::waitFor([&] { return ended.has_value(); }));
    EXPECT_EQ(*ended, 2);
    QStringList left = tmux.sessions();
    left.sort();
    EXPECT_EQ(left, (QStringList{u("corvathane-alive"), u("corvathane-outside"), u("helper-gone")}));
}

} // namespace
