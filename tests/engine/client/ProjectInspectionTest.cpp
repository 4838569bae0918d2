/*
 * Checks how a project folder's git state is read, in two ways. The fixture tests build real
 * repositories in temporary folders, ask the client for a change list or a file's diff, and wait
 * until the callback has delivered the answer. The other tests hand crafted command results and
 * probe text straight to the static helpers, where cut-off output or malformed records are easier
 * to produce than with git itself. Expected change lists are compared as whole ordered vectors, so
 * the sort order is part of what is checked.
 */
#include "GitRepo.h"
#include "engine/client/ProjectInspection.h"
#include "engine/files/ProjectProbeReader.h"
#include "engine/client/SupervisorClient.h"
#include "engine/process/CommandResult.h"
#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorProject.h"
#include "model/chat/ChatProjectInspection.h"

#include <QDir>
#include <QObject>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::GitRepo;
using Kind = ChatFileChangeKind;

} // namespace

// Sits between the two anonymous namespaces because gtest finds it by argument-dependent lookup,
// which does not look into an unnamed namespace. Absent counts print as -1 and an absent previous
// path as "-", so a failure message tells "not known" from a real 0.
void PrintTo(const ChatFileChange& c, std::ostream* os)
{
    *os << "{" << c.path.toStdString() << " <- " << c.previousPath.value_or(QStringLiteral("-")).toStdString() << " "
        << enumRaw(c.kind).toStdString() << (c.staged ? " staged " : " ") << c.added.value_or(-1) << "/"
        << c.removed.value_or(-1) << "}";
}

namespace {

// Builds an expected entry. Leaving out the counts means "no counts", which is not equal to 0/0:
// untracked files are expected without counts, while a pure rename is expected with 0 and 0.
ChatFileChange change(const QString& path, Kind kind, bool staged, std::optional<qint64> added = std::nullopt,
                      std::optional<qint64> removed = std::nullopt, std::optional<QString> previous = std::nullopt)
{
    ChatFileChange c;
    c.path = path;
    c.previousPath = std::move(previous);
    c.kind = kind;
    c.staged = staged;
    c.added = added;
    c.removed = removed;
    return c;
}

// Turns the client's callback calls into plain return values. Each helper waits for its answer
// before returning, so a test can change the repository between two calls and know which state
// each one saw.
class ProjectInspectionTest : public ::testing::Test {
protected:
    // The callback fills a local optional, and waitFor polls it for up to 60 seconds. EXPECT is
    // used because ASSERT macros need a function returning void; after a time-out the failure is
    // recorded and a default inspection goes back to the test.
    ChatProjectInspection inspect(const QString& path)
    {
        ChatInspectorProject project;
        project.name = QStringLiteral("App");
        project.path = path;
        std::optional<ChatProjectInspection> result;
        m_client.inspection().inspectChatProject(project, &m_context, [&](ChatProjectInspection r) { result = std::move(r); });
        EXPECT_TRUE(test::waitFor([&] { return result.has_value(); }, std::chrono::seconds(60)));
        // The answer must carry the project it was asked for. Without an answer a default project
        // is compared, which fails too since name and path are set above.
        EXPECT_EQ(result ? result->project : ChatInspectorProject{}, project);
        return result.value_or(ChatProjectInspection{});
    }
    // Returns the text together with its cut flag, for tests where a shortened diff is a valid
    // outcome.
    FileDiff fullDiff(const QString& project, const QString& file)
    {
        std::optional<FileDiff> result;
        m_client.inspection().fileDiff(project, file, &m_context, [&](FileDiff r) { result = std::move(r); });
        EXPECT_TRUE(test::waitFor([&] { return result.has_value(); }, std::chrono::seconds(60)));
        // The fallback text is deliberately not empty: several tests expect an empty diff, and a
        // missing answer must not look like one.
        return result.value_or(FileDiff{QStringLiteral("no answer"), false});
    }
    // For diffs that must arrive whole: a cut one is recorded as a failure here, so callers need
    // to look at the text alone.
    QString diff(const QString& project, const QString& file)
    {
        const FileDiff d = fullDiff(project, file);
        EXPECT_FALSE(d.cut) << file.toStdString();
        return d.text;
    }

    // Declared before the client and therefore destroyed after it, so the context handed to the
    // requests outlives the client that holds them.
    QObject m_context;
    // A fresh state folder per test keeps one test's client from seeing what another left behind.
    SupervisorClient m_client{SupervisorPaths{test::makeTempDir(QStringLiteral("inspect-state"))}, std::nullopt};
};

TEST_F(ProjectInspectionTest, FoldersOutsideAnyRepository)
{
    // One folder exists but has no repository, the other does not exist at all. Both must still
    // produce an answer, with no branch and no changes, rather than leave the caller waiting.
    for (const QString& path : {test::makeTempDir(QStringLiteral("plain folder")), QStringLiteral("/no/such/folder")}) {
        const ChatProjectInspection inspection = inspect(path);
        EXPECT_FALSE(inspection.isGitRepository) << path.toStdString();
        EXPECT_EQ(inspection.branch, std::nullopt);
        EXPECT_TRUE(inspection.changes.empty());
    }
    EXPECT_EQ(diff(QStringLiteral("/no/such/folder"), QStringLiteral("a.txt")), QString());
}

TEST_F(ProjectInspectionTest, ListsEveryKindOfChangeWithCounts)
{
    GitRepo repo(QStringLiteral("inspect-kinds"));
    repo.write(QStringLiteral("gone.txt"), "bye\n");
    repo.write(QStringLiteral("old name.txt"), "rename me\nplease\n");
    repo.write(QStringLiteral("Файл.txt"), "привіт\n");
    // The length is passed explicitly because the data starts with a NUL byte, which would
    // otherwise end the string at once. That NUL also makes git treat the file as binary.
    repo.write(QStringLiteral("logo.bin"), QByteArray("\x00\x01\x02", 3));
    repo.write(QStringLiteral("both.txt"), "x\n");
    repo.commitAll(QStringLiteral("files"));
    GitRepo module(QStringLiteral("inspect-module"));
    // Git refuses to clone a submodule from a local path by default, so the permission is given
    // for this one command. The new submodule stays uncommitted, which puts both its gitlink and
    // .gitmodules into the status.
    repo.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", module.path(), "sub"});

    // TWO replaces one committed line and four is new, hence 2 added and 1 removed.
    repo.write(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour\n"); // unstaged
    repo.write(QStringLiteral("both.txt"), "y\n");
    repo.git({"add", "both.txt"});
    // HEAD now has x, the index y and the work tree z. The file is expected once, as staged, with
    // 1/1; adding up the staged and unstaged steps would give 2/2.
    repo.write(QStringLiteral("both.txt"), "z\n"); // MM
    repo.git({"rm", "-q", "--cached", "gone.txt"});
    // The file has to leave the disk as well: removed from the index alone, it would show up a
    // second time as untracked.
    QFile::remove(repo.file(QStringLiteral("gone.txt")));
    repo.git({"mv", "old name.txt", "new name.txt"});
    // Git escapes non-ASCII names in its ordinary output. The expected entry has the plain name,
    // so the path must come through unescaped and still match its line count.
    repo.write(QStringLiteral("Файл.txt"), "привіт\nсвіт\n");
    // Numstat has dashes instead of numbers for a binary file; the list is expected to show them
    // as 0/0, not as missing counts.
    repo.write(QStringLiteral("logo.bin"), QByteArray("\x00\x09\x09\x09", 4));
    repo.write(QStringLiteral("fresh.txt"), "new\n");
    repo.git({"add", "-N", "fresh.txt"}); // intent to add: A in the work tree
    // This one must be missing from the list, while DS_Store.txt on the next line must stay: the
    // filter may match the exact file name, not a part of it.
    repo.write(QStringLiteral("deep/.DS_Store"), "junk");
    repo.write(QStringLiteral("DS_Store.txt"), "kept");
    // Written in the opposite order to the expected one. Numbers in names compare by value, so
    // file2 comes before file10, where a plain character comparison would put file10 first.
    repo.write(QStringLiteral("file10.txt"), "t");
    repo.write(QStringLiteral("file2.txt"), "t");

    const ChatProjectInspection inspection = inspect(repo.path());
    EXPECT_TRUE(inspection.isGitRepository);
    EXPECT_EQ(inspection.branch, QStringLiteral("main"));
    // The order ignores case as well: DS_Store.txt stands between both.txt and file2.txt, although
    // capital letters sort before small ones by character code.
    const std::vector<ChatFileChange> expected{
        change(QStringLiteral("a.txt"), Kind::Modified, false, 2, 1),
        change(QStringLiteral("both.txt"), Kind::Modified, true, 1, 1),
        change(QStringLiteral("DS_Store.txt"), Kind::Untracked, false),
        change(QStringLiteral("file2.txt"), Kind::Untracked, false),
        change(QStringLiteral("file10.txt"), Kind::Untracked, false),
        change(QStringLiteral("fresh.txt"), Kind::Added, false, 1, 0),
        change(QStringLiteral("gone.txt"), Kind::Deleted, true, 0, 1),
        change(QStringLiteral("logo.bin"), Kind::Modified, false, 0, 0),
        change(QStringLiteral("new name.txt"), Kind::Renamed, true, 0, 0, QStringLiteral("old name.txt")),
        change(QStringLiteral("Файл.txt"), Kind::Modified, false, 1, 0),
    };
    // The submodule ("sub") and its ".gitmodules" entry: the gitlink is left out.
    std::vector<ChatFileChange> withoutModules;
    for (const ChatFileChange& c : inspection.changes) {
        EXPECT_NE(c.path, QStringLiteral("sub"));
        if (c.path != QStringLiteral(".gitmodules"))
            withoutModules.push_back(c);
    }
    EXPECT_EQ(withoutModules, expected);
}

TEST_F(ProjectInspectionTest, ADetachedHeadIsNamedByItsShortCommit)
{
    GitRepo repo(QStringLiteral("inspect-detached"));
    repo.git({"checkout", "-q", "--detach"});
    const ChatProjectInspection inspection = inspect(repo.path());
    EXPECT_TRUE(inspection.isGitRepository) << "a repository without changes is one";
    // Compared with git's own answer because the length of a short hash is git's choice and can
    // differ between repositories.
    EXPECT_EQ(inspection.branch, repo.git({"rev-parse", "--short", "HEAD"}));
    EXPECT_TRUE(inspection.changes.empty());
}

// The project is the app folder, but paths stay relative to the repository root. The change in
// other/x.c lies outside the project and must not be listed.
TEST_F(ProjectInspectionTest, AProjectBelowTheRepositoryRootGetsItsChangesAndDiffs)
{
    GitRepo repo(QStringLiteral("inspect-sub"));
    repo.write(QStringLiteral("app/main.c"), "int main;\n");
    repo.write(QStringLiteral("other/x.c"), "x\n");
    repo.commitAll(QStringLiteral("tree"));
    repo.write(QStringLiteral("app/main.c"), "int main(void);\n");
    repo.write(QStringLiteral("app/new.c"), "fresh\n");
    repo.write(QStringLiteral("other/x.c"), "y\n");

    // Passing "app/main.c" back with this project must find the file at the root's app/main.c.
    // Resolved against the project folder it would become app/app/main.c and give nothing.
    const QString project = repo.file(QStringLiteral("app"));
    const ChatProjectInspection inspection = inspect(project);
    EXPECT_EQ(inspection.changes, (std::vector<ChatFileChange>{change(QStringLiteral("app/main.c"), Kind::Modified, false, 1, 1),
                                                               change(QStringLiteral("app/new.c"), Kind::Untracked, false)}));
    // The paths the inspection lists give their diffs.
    EXPECT_TRUE(diff(project, QStringLiteral("app/main.c")).contains(QStringLiteral("+int main(void);")));
    EXPECT_TRUE(diff(project, QStringLiteral("app/new.c")).contains(QStringLiteral("+fresh")));
}

TEST_F(ProjectInspectionTest, DiffsOfTrackedAndUntrackedFiles)
{
    GitRepo repo(QStringLiteral("inspect-diff"));
    repo.write(QStringLiteral("a.txt"), "one\n2\nthree\n");
    repo.write(QStringLiteral("untracked.txt"), "hello\n");
    const QString tracked = diff(repo.path(), QStringLiteral("a.txt"));
    EXPECT_TRUE(tracked.startsWith(QStringLiteral("diff --git a/a.txt b/a.txt"))) << tracked.toStdString();
    EXPECT_TRUE(tracked.contains(QStringLiteral("-two\n+2")));
    // An absolute path inside the repository is accepted too. Git's plain diff says nothing about
    // untracked files, so the text has to present the file as newly created, with each line added.
    const QString untracked = diff(repo.path(), repo.file(QStringLiteral("untracked.txt")));
    EXPECT_TRUE(untracked.contains(QStringLiteral("new file mode"))) << untracked.toStdString();
    EXPECT_TRUE(untracked.contains(QStringLiteral("+hello")));
    EXPECT_EQ(diff(repo.path(), QStringLiteral("missing.txt")), QString());
    // The folder holds two changed files, yet "." gives nothing: a diff is for one file, and git
    // would read the dot as the whole tree.
    EXPECT_EQ(diff(repo.path(), QStringLiteral(".")), QString());
}

TEST_F(ProjectInspectionTest, ADiffNeverReachesOutsideTheRepository)
{
    GitRepo repo(QStringLiteral("inspect-confined"));
    // The canonical path has the temporary folder's own symbolic links resolved, so the relative
    // path built from it below leads to the real place.
    const QString outside = QDir(test::makeTempDir(QStringLiteral("inspect-secrets"))).canonicalPath();
    test::writeFile(outside + QStringLiteral("/id_ed25519"), "PRIVATE KEY\n");
    // Makes linked/id_ed25519 look like a path inside the repository by its text alone. Only
    // following the link shows that the file is elsewhere.
    ASSERT_TRUE(QFile::link(outside, repo.file(QStringLiteral("linked"))));
    const QString relativeOut = QDir(repo.path()).relativeFilePath(outside + QStringLiteral("/id_ed25519"));
    // Four ways out: an absolute path, a relative one climbing out of the repository, one through
    // the link, and a system file. Each must give the same empty, uncut diff as a file that does
    // not exist.
    for (const QString& path : {outside + QStringLiteral("/id_ed25519"), relativeOut, QStringLiteral("linked/id_ed25519"),
                                QStringLiteral("/etc/passwd")}) {
        EXPECT_EQ(diff(repo.path(), path), QString()) << path.toStdString();
    }
}

TEST_F(ProjectInspectionTest, NamesThatLookLikeOptionsOrPatternsAreFilesOnly)
{
    GitRepo repo(QStringLiteral("inspect-names"));
    // Git diff has an --output option that writes the diff to a file. Taken as an option, this
    // name would create leak.txt and return no text, which the two checks on it below would both
    // catch.
    repo.write(QStringLiteral("--output=leak.txt"), "a\n");
    repo.write(QStringLiteral("*.txt"), "star\n");
    repo.commitAll(QStringLiteral("odd names"));
    repo.write(QStringLiteral("--output=leak.txt"), "b\n");
    // Changes a.txt while the file named *.txt stays as committed. If the star were expanded, the
    // diff of a.txt would come back instead of an empty text.
    repo.write(QStringLiteral("a.txt"), "changed\n");
    const QString odd = diff(repo.path(), QStringLiteral("--output=leak.txt"));
    EXPECT_TRUE(odd.contains(QStringLiteral("+b"))) << odd.toStdString();
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral("leak.txt"))));
    // "*.txt" is that one file, not a pattern over a.txt.
    EXPECT_EQ(diff(repo.path(), QStringLiteral("*.txt")), QString());
}

TEST_F(ProjectInspectionTest, ALongDiffIsCutAtFortyThousandCharacters)
{
    GitRepo repo(QStringLiteral("inspect-long"));
    QByteArray big;
    // Gives about 135,000 characters even before the diff's plus signs, far beyond the cap, so the
    // result must have exactly the cap's length.
    for (int i = 0; i < 8000; ++i)
        big += "line number " + QByteArray::number(i) + "\n";
    repo.write(QStringLiteral("a.txt"), big);
    const FileDiff longDiff = fullDiff(repo.path(), QStringLiteral("a.txt"));
    EXPECT_EQ(longDiff.text.size(), ProjectInspection::kDiffCharacters);
    EXPECT_TRUE(longDiff.cut) << "a cut diff says so";
    // A short one is whole.
    repo.write(QStringLiteral("small.txt"), "x\n");
    EXPECT_FALSE(fullDiff(repo.path(), QStringLiteral("small.txt")).cut);
}

TEST(ProjectProbeTest, ADiffIsCutWhenLongerThanTheCapOrStoppedByTheTimeOut)
{
    const QString cap(ProjectInspection::kDiffCharacters, u'x');
    struct Case {
        const char* name;
        QString output;
        CommandEnd end;
        qsizetype length;
        bool cut;
    };
    // A diff counts as cut for either of two reasons: it is longer than the cap, or the command
    // was stopped by its time limit. Exactly the cap is still whole; one character more is cut
    // back to the cap. The stopped "diff --git a/a b/a\n+par" keeps its 23 characters but is
    // marked, and so is an empty text after a time-out, which would otherwise read as "no
    // changes".
    const std::vector<Case> cases = {
        {"short, ended on its own", QStringLiteral("diff"), CommandEnd::exited(), 4, false},
        {"exactly the cap", cap, CommandEnd::exited(), ProjectInspection::kDiffCharacters, false},
        {"one past the cap", cap + u'y', CommandEnd::exited(), ProjectInspection::kDiffCharacters, true},
        {"stopped by the time-out", QStringLiteral("diff --git a/a b/a\n+par"), CommandEnd::hitCeiling(12), 23, true},
        {"nothing before the time-out", QString(), CommandEnd::hitCeiling(12), 0, true},
        {"a failing git", QString(), CommandEnd::exited(), 0, false},
    };
    for (const Case& c : cases) {
        CommandResult result;
        result.stdout = c.output;
        result.exitCode = 0;
        result.launched = true;
        result.endedBy = c.end;
        const FileDiff d = ProjectInspection::diffFrom(result);
        EXPECT_EQ(d.text.size(), c.length) << c.name;
        EXPECT_EQ(d.cut, c.cut) << c.name;
    }
    // The cap counts characters a reader sees: an emoji is never split.
    CommandResult emoji;
    // The thumb with its skin tone is two code points and four QString units, but one visible
    // character. So the text is one character over the cap and just the z goes. Counting QString
    // units instead would stop after the first half of the emoji's surrogate pair.
    emoji.stdout = QString(ProjectInspection::kDiffCharacters - 1, u'x') + QStringLiteral("👍🏽z");
    emoji.endedBy = CommandEnd::exited();
    const FileDiff d = ProjectInspection::diffFrom(emoji);
    EXPECT_TRUE(d.text.endsWith(QStringLiteral("👍🏽")));
    EXPECT_TRUE(d.cut);
}

// Every kind of change a user meets, in one real repository: the list and each file's diff.
TEST_F(ProjectInspectionTest, EveryKindOfChangeInARealRepositoryHasItsDiff)
{
    // Everything up to the commit named "base" is the common starting point. Both branches need
    // it, since the conflict below requires a shared ancestor in which conflict.txt differs from
    // either side.
    GitRepo repo(QStringLiteral("inspect-table"));
    repo.write(QStringLiteral("conflict.txt"), "base\n");
    repo.write(QStringLiteral("type.txt"), "a plain file\n");
    repo.write(QStringLiteral("was here.txt"), "moving\nalong\n");
    repo.write(QStringLiteral("--output=x"), "odd\n");
    GitRepo module(QStringLiteral("inspect-table-module"));
    repo.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", module.path(), "vendor/module"});
    repo.commitAll(QStringLiteral("base"));
    repo.git({"checkout", "-q", "-b", "theirs"});
    repo.write(QStringLiteral("conflict.txt"), "theirs\n");
    repo.commitAll(QStringLiteral("theirs"));
    repo.git({"checkout", "-q", "main"});
    repo.write(QStringLiteral("conflict.txt"), "ours\n");
    repo.commitAll(QStringLiteral("ours"));
    // Both branches rewrote the same line, so the merge must fail; an exit code of 0 would mean
    // there is no conflict left to inspect.
    EXPECT_NE(repo.run({"merge", "-q", "theirs"}).exitCode, 0) << "the merge stops on the conflict";
    // Work inside the submodule changes it, not the files listed.
    repo.write(QStringLiteral("vendor/module/a.txt"), "changed inside\n");

    // The remaining changes are made after the merge because git refuses to start one while the
    // index holds staged changes.
    repo.write(QStringLiteral("staged.txt"), "in the index\n");
    repo.git({"add", "staged.txt"});
    repo.write(QStringLiteral("new folder/with space.txt"), "spaced\n");
    // A line break in the name would split the record if the status were read line by line, so
    // this file shows that records end at NUL characters.
    const QString broken = QStringLiteral("line\nbreak.txt");
    repo.write(broken, "two lines in the name\n");
    repo.git({"mv", "was here.txt", "is here.txt"});
    // The old file must go first, since QFile::link does not replace an existing one. A plain file
    // turned into a link is a type change, and its diff shows 120000, git's mode for symbolic
    // links.
    QFile::remove(repo.file(QStringLiteral("type.txt")));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), repo.file(QStringLiteral("type.txt"))));
    repo.write(QStringLiteral("--output=x"), "odder\n");

    const ChatProjectInspection inspection = inspect(repo.path());
    // Gives a copy of the entry, or nothing when the path is not listed, which is the expected
    // result for the submodule.
    auto find = [&](const QString& path) -> std::optional<ChatFileChange> {
        for (const ChatFileChange& c : inspection.changes)
            if (c.path == path)
                return c;
        return std::nullopt;
    };
    struct Case {
        QString path;
        Kind kind;
        bool staged;
        const char* diffHas;
    };
    // diffHas is a piece of text the diff must contain. It is empty for the pure rename, where no
    // content line changed, and an empty string is found in every text.
    const std::vector<Case> cases = {
        {QStringLiteral("conflict.txt"), Kind::Conflicted, true, "theirs"},
        {QStringLiteral("staged.txt"), Kind::Added, true, "+in the index"},
        {QStringLiteral("new folder/with space.txt"), Kind::Untracked, false, "+spaced"},
        {broken, Kind::Untracked, false, "+two lines in the name"},
        {QStringLiteral("is here.txt"), Kind::Renamed, true, ""},
        {QStringLiteral("type.txt"), Kind::TypeChanged, false, "120000"},
        {QStringLiteral("--output=x"), Kind::Modified, false, "+odder"},
    };
    for (const Case& c : cases) {
        const auto found = find(c.path);
        // Stops the test here, because the checks below dereference the entry.
        ASSERT_TRUE(found.has_value()) << c.path.toStdString();
        EXPECT_EQ(found->kind, c.kind) << c.path.toStdString();
        EXPECT_EQ(found->staged, c.staged) << c.path.toStdString();
        const FileDiff d = fullDiff(repo.path(), c.path);
        EXPECT_FALSE(d.cut) << c.path.toStdString();
        EXPECT_TRUE(d.text.contains(QString::fromUtf8(c.diffHas))) << c.path.toStdString() << ": " << d.text.toStdString();
    }
    // The loop above has already asserted that this path is listed, so the optional holds a value.
    EXPECT_EQ(find(QStringLiteral("is here.txt"))->previousPath, QStringLiteral("was here.txt"));
    EXPECT_FALSE(find(QStringLiteral("vendor/module")).has_value()) << "a submodule is not a changed file";
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral("x")))) << "the odd name is never an option";
}

// A repository's core.fsmonitor names a program that git runs whenever it refreshes the
// index: a look at a cloned project must never run it.
TEST_F(ProjectInspectionTest, TheRepositorysFileSystemMonitorNeverRuns)
{
    GitRepo repo(QStringLiteral("inspect-monitor"));
    // Marker and script live in their own temporary folders, outside the repository; inside it
    // they would be listed as untracked files and upset the count of two changes.
    const QString marker = QDir(test::makeTempDir(QStringLiteral("inspect-monitor-marker"))).filePath(QStringLiteral("ran"));
    const QString monitor = QDir(test::makeTempDir(QStringLiteral("inspect-monitor-program"))).filePath(QStringLiteral("monitor.sh"));
    test::writeFile(monitor, ("#!/bin/sh\necho \"$@\" >> '" + marker + "'\n").toUtf8());
    // Without the execute permission git could not start the script, and the test would pass
    // without proving anything.
    ASSERT_TRUE(QFile::setPermissions(monitor, QFile::permissions(monitor) | QFileDevice::ExeOwner));
    // From here on the test must not run git on this repository itself: such a command could start
    // the monitor and create the marker, and the inspection would be blamed for it.
    repo.git({"config", "core.fsmonitor", monitor});
    repo.write(QStringLiteral("a.txt"), "one\n2\nthree\n");
    repo.write(QStringLiteral("new.txt"), "fresh\n");

    const ChatProjectInspection inspection = inspect(repo.path());
    EXPECT_EQ(inspection.changes.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the inspection ran the monitor: " << test::readFile(marker).toStdString();
    EXPECT_TRUE(diff(repo.path(), QStringLiteral("a.txt")).contains(QStringLiteral("+2")));
    EXPECT_TRUE(diff(repo.path(), QStringLiteral("new.txt")).contains(QStringLiteral("+fresh")));
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a diff ran the monitor: " << test::readFile(marker).toStdString();
}

// With GIT_OPTIONAL_LOCKS set to 0, git skips the index refresh that a status would otherwise
// write back. An inspection in the background then cannot make a user's own git command fail on a
// held index.lock. The requests are merely built here, not run, so /p need not exist.
TEST(ProjectProbeTest, ReadOnlyProbesNeverTakeTheIndexLock)
{
    for (const RunRequest& request : {ProjectInspection::projectProbeRequest(QStringLiteral("/p")),
                                      ProjectInspection::fileDiffRequest(QStringLiteral("/p"), QStringLiteral("f"))}) {
        EXPECT_EQ(request.extraEnv.at(QStringLiteral("GIT_OPTIONAL_LOCKS")), QStringLiteral("0"));
        EXPECT_EQ(request.timeout, 12);
    }
}

TEST(ProjectProbeTest, OutputWithoutItsMarkersIsNoRepository)
{
    const ChatInspectorProject project{std::nullopt, QStringLiteral("x"), QStringLiteral("/x"), ResourceAccess::Workspace, false};
    // The markers must come in the order branch, status, numstat. The cases are: no output, an
    // explicit "not git", numstat missing, status before branch, numstat before status, and a
    // complete set followed by @@NOT_GIT@@, which overrides all that came before it.
    for (const char* output : {"", "@@NOT_GIT@@", "@@BRANCH@@\nmain\n@@STATUS@@\n", "@@STATUS@@\n@@BRANCH@@\nmain\n@@NUMSTAT@@\n",
                               "@@BRANCH@@\nmain\n@@NUMSTAT@@\n@@STATUS@@\n",
                               "@@BRANCH@@\nmain\n@@STATUS@@\n@@GITLINKS@@\n@@NUMSTAT@@\n@@NOT_GIT@@"}) {
        const ChatProjectInspection inspection = ProjectProbeReader::parseProjectProbe(QString::fromUtf8(output), project);
        EXPECT_FALSE(inspection.isGitRepository) << output;
    }
    // A blank branch line leaves the branch unset but does not make the folder a non-repository.
    // The @@GITLINKS@@ section is left out here and is therefore optional.
    const ChatProjectInspection empty =
        ProjectProbeReader::parseProjectProbe(QStringLiteral("@@BRANCH@@\n \n@@STATUS@@\n@@NUMSTAT@@\n"), project);
    EXPECT_TRUE(empty.isGitRepository);
    EXPECT_EQ(empty.branch, std::nullopt);
    // A repository without changes, as the runner hands it over (trailing line feed removed).
    const ChatProjectInspection clean =
        ProjectProbeReader::parseProjectProbe(QStringLiteral("@@BRANCH@@\nmain\n@@STATUS@@\n@@GITLINKS@@\n@@NUMSTAT@@"), project);
    EXPECT_TRUE(clean.isGitRepository);
    EXPECT_EQ(clean.branch, QStringLiteral("main"));
}

TEST(ProjectProbeTest, StatusWalkWithRenamesAndGitlinks)
{
    // Each record is two status letters, a space and a path, ended by NUL. A rename is followed by
    // its old path as a separate piece, which must be consumed with it or it would be read as a
    // record of its own. The lone "x" is too short for a record and is skipped.
    const QString status = QStringLiteral("R  new.txt") + QChar(0) + QStringLiteral("old.txt") + QChar(0) + QStringLiteral("x")
        + QChar(0) + QStringLiteral(" T link") + QChar(0) + QStringLiteral("UU both") + QChar(0) + QStringLiteral("AA two")
        + QChar(0) + QStringLiteral("DD three") + QChar(0) + QStringLiteral("A  vendor/lib") + QChar(0)
        + QStringLiteral("C  copy") + QChar(0);
    // vendor/lib is staged as added but named as a gitlink, so it drops out. UU, AA and DD are all
    // conflicts, even though AA and DD look like an add and a delete when the letters are read
    // singly.
    const auto changes = ProjectProbeReader::statusChanges(status, {QStringLiteral("vendor/lib")});
    EXPECT_EQ(changes, (std::vector<ChatFileChange>{
                           change(QStringLiteral("both"), Kind::Conflicted, true),
                           change(QStringLiteral("copy"), Kind::Copied, true), // no next piece: no previous path
                           change(QStringLiteral("link"), Kind::TypeChanged, false),
                           change(QStringLiteral("new.txt"), Kind::Renamed, true, std::nullopt, std::nullopt, QStringLiteral("old.txt")),
                           change(QStringLiteral("three"), Kind::Conflicted, true),
                           change(QStringLiteral("two"), Kind::Conflicted, true),
                       }));
    // The last record has no closing NUL and must still be read. The result comes back sorted, not
    // in the order git listed it.
    const auto sorted = ProjectProbeReader::statusChanges(QStringLiteral("?? b") + QChar(0) + QStringLiteral("?? A"), {});
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].path, QStringLiteral("A"));
}

TEST(ProjectProbeTest, NumstatRecordsIncludingRenames)
{
    // A rename leaves the path field empty and puts the old and new names into the next two
    // pieces; the counts belong to the new name. "garbage" has no tabs and is skipped. src/a.c
    // appears twice, and the later record wins: 2/2, neither the earlier 3/1 nor the sum 5/3.
    const QString section = QStringLiteral("3\t1\tsrc/a.c") + QChar(0) + QStringLiteral("-\t-\tlogo.png") + QChar(0)
        + QStringLiteral("0\t0\t") + QChar(0) + QStringLiteral("old name.txt") + QChar(0) + QStringLiteral("new name.txt")
        + QChar(0) + QStringLiteral("garbage") + QChar(0) + QStringLiteral("2\t2\tsrc/a.c") + QChar(0);
    const auto counts = ProjectProbeReader::numstatCounts(section);
    // The size matters because value() gives 0/0 for a missing key as well, so the two 0/0 checks
    // below could not show by themselves that those entries exist.
    EXPECT_EQ(counts.size(), 3);
    EXPECT_EQ(counts.value(QStringLiteral("src/a.c")), (std::pair<qint64, qint64>(2, 2)));
    EXPECT_EQ(counts.value(QStringLiteral("logo.png")), (std::pair<qint64, qint64>(0, 0)));
    EXPECT_EQ(counts.value(QStringLiteral("new name.txt")), (std::pair<qint64, qint64>(0, 0)));
    EXPECT_FALSE(counts.contains(QStringLiteral("old name.txt")));
}

} // namespace
} // namespace orvane
