/*
 * Checks how the printed answer of a folder scan becomes a FolderConnection. The first two tests
 * feed handmade CommandResult values to judged, and the first also hands the judged Answer on to
 * connection, so neither starts a process. The last test takes the whole path through scan, with a
 * shell script in the engine's place, real folders, a symbolic link and an answer that arrives by
 * callback. The exact words of each reason are compared, so rewording one in the scan code means
 * changing it here too.
 */
#include "agents/workers/WorkspaceScan.h"

#include "engine/process/CommandResult.h"

#include "AgentsTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using ScanKind = WorkspaceScan::Kind;

TEST(WorkspaceScanTest, AnswersBecomeConnections)
{
    const QString ws = QStringLiteral("/srv/ws");
    struct Case {
        const char* name;
        QString output;
        FolderConnection expected;
    };
    // A repo inside the folder is named by its relative path, so /srv/ws/libs/core gives
    // libs/core; one outside, or the folder itself, is named by its last part, and its path is
    // kept as printed, trailing slash included. Only a container fills the first member; the other
    // kinds list the folder as the single repo. The second and fourth rows print no complete line
    // and still count as complete.
    const std::vector<Case> cases{
        {"container with nested repos",
         "kind=container\nrepo\t/srv/ws/app\nrepo\t/srv/ws/libs/core\ncomplete=yes\n",
         {ws, {{"app", "/srv/ws/app"}, {"libs/core", "/srv/ws/libs/core"}}, true, ScanKind::Container, {}}},
        {"repo outside, the folder itself, and a repo line without a path",
         "kind=container\nrepo\t/elsewhere/tool\nrepo\t/srv/ws/\nrepo\n",
         {ws, {{"tool", "/elsewhere/tool"}, {"ws", "/srv/ws/"}}, true, ScanKind::Container, {}}},
        {"a repository is the folder itself", "kind=repo\ncomplete=yes\n", {std::nullopt, {{"ws", ws}}, true, ScanKind::Repo, {}}},
        {"an unknown kind", "kind=castle\n", {std::nullopt, {{"ws", ws}}, true, ScanKind::Unknown, {}}},
        {"incomplete with the engine's words; a tab ends them",
         "kind=plain\r\ncomplete=no\nwhy=too many folders\tignored\n",
         {std::nullopt, {{"ws", ws}}, false, ScanKind::Plain, "too many folders"}},
        {"the last line of a kind wins", "kind=repo\nkind=storage\ncomplete=no\ncomplete=yes\n",
         {std::nullopt, {{"ws", ws}}, true, ScanKind::Storage, {}}},
    };
    for (const Case& c : cases) {
        CommandResult ran;
        ran.launched = true;
        ran.exitCode = 0;
        ran.stdout = c.output;
        EXPECT_EQ(WorkspaceScan::connection(ws, WorkspaceScan::judged(ran)), c.expected) << c.name;
    }
    // parse sees only text and no exit status, so empty text must give exactly a default Answer.
    EXPECT_EQ(WorkspaceScan::parse(QString()), WorkspaceScan::Answer{});
}

// A scan that did not end well is never taken for a complete look at the folder.
TEST(WorkspaceScanTest, FailedScansAreIncompleteWithAReason)
{
    struct Case {
        const char* name;
        CommandResult result;
        ScanKind kind;
        QString why;
    };
    // Builds a command that was launched; the end defaults to a normal exit, so only the timeout
    // row has to name another.
    const auto ran = [](int status, const char* out, CommandEnd end = CommandEnd::exited()) {
        CommandResult r;
        r.launched = true;
        r.exitCode = status;
        r.stdout = QString::fromUtf8(out);
        r.endedBy = end;
        return r;
    };
    // The way a command ended outweighs what it printed: status 1 after complete=yes is still
    // incomplete, though the kind it printed is kept. The timeout row also has a nonzero status,
    // 15, yet gets the timeout's reason and not the general failure. The engine's own why replaces
    // the no-answer text.
    const std::vector<Case> cases{
        {"printed nothing", ran(0, ""), ScanKind::Unknown, "The folder scan gave no answer."},
        {"printed no kind", ran(0, "complete=yes\nrepo\t/x\n"), ScanKind::Unknown, "The folder scan gave no answer."},
        {"no kind, the engine's words kept", ran(0, "why=permission denied\n"), ScanKind::Unknown, "permission denied"},
        {"failed", ran(1, "kind=repo\ncomplete=yes\n"), ScanKind::Repo, "The folder scan failed."},
        {"timed out", ran(15, "kind=container\nrepo\t/srv/ws/a\n", CommandEnd::hitCeiling(120)), ScanKind::Container,
         "The folder scan took too long and was stopped."},
        {"never started", CommandResult{}, ScanKind::Unknown, "Could not look inside the folder."},
    };
    for (const Case& c : cases) {
        const WorkspaceScan::Answer answer = WorkspaceScan::judged(c.result);
        EXPECT_FALSE(answer.complete) << c.name;
        EXPECT_EQ(answer.kind, c.kind) << c.name;
        EXPECT_EQ(answer.why, c.why) << c.name;
    }
}

// Turns the callback of scan into a return value. If no answer comes, the wait fails the test and
// a default connection is returned, so callers never read an empty optional.
FolderConnection scanWith(const QString& folder, const std::optional<QString>& engine)
{
    std::optional<FolderConnection> got;
    QObject receiver;
    WorkspaceScan::scan(folder, engine, &receiver, [&](const FolderConnection& c) { got = c; });
    EXPECT_TRUE(waitFor("the scan", [&] { return got.has_value(); }));
    return got.value_or(FolderConnection{});
}

// The engine's scan through its command line: the folder reaches it canonical, and what it
// printed and how it ended decide the connection.
TEST(WorkspaceScanTest, AsksTheEngine)
{
    // The temporary folder may itself lie behind a symbolic link, and the expected paths below are
    // compared as text, so the root is resolved first.
    const QString root = QDir(makeTempDir(QStringLiteral("scan"))).canonicalPath();
    const QString engine = root + QStringLiteral("/engine");
    ASSERT_TRUE(QDir().mkpath(engine + QStringLiteral("/bin")));
    // The last part of the folder's path picks the script's behaviour: broken prints a kind and
    // exits with 3, silent prints nothing and exits with 0. Any other folder is echoed back with
    // /app added, so the answer reveals which path the script was given.
    writeFile(engine + QStringLiteral("/bin/corvathane.sh"),
              "[ \"$1\" = scan-folder ] || exit 9\n"
              "case \"$2\" in\n"
              "  */broken) printf 'kind=repo\\n'; exit 3 ;;\n"
              "  */silent) exit 0 ;;\n"
              "esac\n"
              "printf 'kind=container\\nrepo\\t%s/app\\ncomplete=yes\\n' \"$2\"\n");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/ws/app")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/ws"), root + QStringLiteral("/link")));
    const QString ws = QDir(root + QStringLiteral("/ws")).canonicalPath();

    // The scan is asked about the link with a trailing slash, while the expected paths hold the
    // link's target.
    EXPECT_EQ(scanWith(root + QStringLiteral("/link/"), engine),
              (FolderConnection{ws, {{"app", ws + "/app"}}, true, ScanKind::Container, {}}));

    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/broken")));
    const FolderConnection broken = scanWith(root + QStringLiteral("/broken"), engine);
    EXPECT_FALSE(broken.complete);
    EXPECT_EQ(broken.incompleteReason, QStringLiteral("The folder scan failed."));

    // Unlike broken, this folder is never created; its path is still passed on and reported.
    const FolderConnection silent = scanWith(root + QStringLiteral("/silent"), engine);
    EXPECT_EQ(silent, (FolderConnection{std::nullopt, {{"silent", root + "/silent"}}, false, ScanKind::Unknown,
                                        QStringLiteral("The folder scan gave no answer.")}));

    // Without an engine the callback still comes, with the folder as its own single repo and
    // marked incomplete.
    EXPECT_EQ(scanWith(root + QStringLiteral("/ws"), std::nullopt),
              (FolderConnection{std::nullopt, {{"ws", ws}}, false, ScanKind::Unknown, QStringLiteral("The engine is not installed yet.")}));
}

} // namespace
} // namespace orvane::test
