/*
 * Tests the git side of separate work copies: where their folders lie, how a folder is recognised
 * as a copy, what failures say and how git is called. The layout tests read paths from environment
 * variables, so those that change a variable put it back through a guard object. The git tests
 * work on real repositories in temporary folders, and offMain moves the blocking calls to a worker
 * thread. Where git has to misbehave, scripted rules make the wrapper hang, fail or go missing for
 * chosen arguments. Repositories are prepared with git::run, which uses the real git, so the rules
 * do not affect the preparation.
 */
#include "GitFixture.h"

#include "model/work/WorkCopy.h"
#include "persistence/BacklogStore.h"
#include "persistence/Persistence.h"
#include "persistence/WorkCopies.h"
#include "support/TestSupport.h"
#include "workcopies/WorkCopyFailure.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace orvane::WorkCopies;

// The first block of this id, in lower case, ends the folder names as 3f2a91c4, while markers and
// lock reasons carry the whole id in upper case. The letters in it make a mix-up of case visible.
const QUuid kID = QUuid::fromString(QStringLiteral("3F2A91C4-1111-2222-3333-444455556666"));
const QUuid kOwner = QUuid::fromString(QStringLiteral("AB000000-1111-2222-3333-444455556666"));

TEST(WorkCopyLayout, FolderNamesMarkersAndLockReasons)
{
    const QString copies = qEnvironmentVariable("ORVANE_COPIES_DIR") + QStringLiteral("/copies");
    EXPECT_EQ(copiesFolder(), copies);
    EXPECT_EQ(chatCopyFolder(QStringLiteral("/x/My App"), kID), copies + QStringLiteral("/My-App-3f2a91c4"));
    // The slash at the end must not change the name, and the extra "auto" keeps this folder apart
    // from a chat copy with the same id.
    EXPECT_EQ(automationCopyFolder(QStringLiteral("/x/My App/"), kID), copies + QStringLiteral("/My-App-auto-3f2a91c4"));
    EXPECT_EQ(buildCacheFolder(QStringLiteral("My-App-3f2a91c4")),
              qEnvironmentVariable("ORVANE_COPIES_DIR") + QStringLiteral("/build-cache/My-App-3f2a91c4"));
    // Kept under the state folder and not beside the copies, so the path does not depend on the
    // copy's own folder.
    EXPECT_EQ(keptArtifactsFolder(kID),
              Persistence::stateFolder() + QStringLiteral("/copies-kept/3F2A91C4-1111-2222-3333-444455556666/artifacts"));
    EXPECT_EQ(liveMark(kID), QStringLiteral("3F2A91C4-1111-2222-3333-444455556666"));
    EXPECT_EQ(parkedMark(kOwner), QStringLiteral("parked:AB000000-1111-2222-3333-444455556666"));
    EXPECT_EQ(lockReason(kID), QStringLiteral("Orvane 3F2A91C4-1111-2222-3333-444455556666"));
    EXPECT_EQ(parkedLockReason(kOwner), QStringLiteral("Orvane parked:AB000000-1111-2222-3333-444455556666"));
}

TEST(WorkCopyLayout, Slugs)
{
    // Runs of other characters become one dash: the emoji and its skin tone between a and b give
    // "a-b". Dots survive inside a name but not at its ends, and a name with nothing left, such as
    // the Cyrillic one, falls back to "repo".
    const struct {
        const char* name;
        const char* slug;
    } cases[] = {
        {"Нічна перевірка", "repo"}, {"  my.app!!  ", "my.app"}, {"My App", "My-App"}, {"", "repo"},
        {"a👍🏽b", "a-b"},           {"..x..", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slug(u(c.name)), u(c.slug)) << c.name;
    // Names are cut at 40 characters: 60 letters go in and 40 come out.
    EXPECT_EQ(slug(QString(60, QLatin1Char('a'))), QString(40, QLatin1Char('a')));
}

// Restores an environment variable when it goes.
struct SavedVariable {
    // Takes the present value when it is made, so it has to be created before the test changes the
    // variable. The name is kept as a pointer and must outlive the guard; string literals do.
    explicit SavedVariable(const char* name)
        : name(name)
        , value(qgetenv(name))
        , set(qEnvironmentVariableIsSet(name))
    {
    }
    ~SavedVariable()
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    const char* name;
    QByteArray value;
    // Kept apart from the value because qgetenv gives an empty array both for a missing variable
    // and for an empty one, and the destructor has to restore the right one of the two.
    bool set;
};

// Without the variable, the root is the state folder's own when that is set, else the one of
// the data folder; an empty variable counts as missing.
TEST(WorkCopyLayout, OneRootPerStateFolderWithoutTheVariable)
{
    const SavedVariable copiesVariable("ORVANE_COPIES_DIR");
    const SavedVariable stateVariable("ORVANE_STATE_DIR");
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane");
    const QString stateA = makeTempDir(u("instance-a"));
    const QString stateB = makeTempDir(u("instance-b"));
    // A null copies entry removes the variable and "" sets it to nothing; both must lead to the
    // same root. An empty state removes the state variable. The last row ends its folder in a
    // slash, which must not appear twice in the result.
    const struct {
        const char* copies;
        QString state;
        QString expected;
    } cases[] = {
        {nullptr, {}, xdg},
        {"", {}, xdg},
        {nullptr, stateA, stateA + u("/work-copies")},
        {"", stateB + u("/"), stateB + u("/work-copies")},
    };
    for (const auto& c : cases) {
        if (c.copies)
            qputenv("ORVANE_COPIES_DIR", c.copies);
        else
            qunsetenv("ORVANE_COPIES_DIR");
        if (c.state.isEmpty())
            qunsetenv("ORVANE_STATE_DIR");
        else
            qputenv("ORVANE_STATE_DIR", c.state.toUtf8());
        // The root is worked out from the environment at the time of the call. A value remembered
        // from an earlier row would fail here.
        EXPECT_EQ(root(), c.expected) << c.state.toStdString();
        EXPECT_EQ(BacklogStore::defaultCopiesFolder(), c.expected + QStringLiteral("/copies"));
        EXPECT_EQ(chatCopyFolder(QStringLiteral("/r/app"), kID), c.expected + QStringLiteral("/copies/app-3f2a91c4"));
    }
    // Two instances with state folders of their own never share copies.
    qunsetenv("ORVANE_COPIES_DIR");
    qputenv("ORVANE_STATE_DIR", stateA.toUtf8());
    // Taken before the variable changes, so that the two instances' roots can be compared.
    const QString rootA = root();
    qputenv("ORVANE_STATE_DIR", stateB.toUtf8());
    EXPECT_NE(root(), rootA);
    // The variable, when given, wins.
    qputenv("ORVANE_COPIES_DIR", (stateA + u("/given")).toUtf8());
    // The given folder is the root itself, with no "work-copies" added, even though a state folder
    // is set as well.
    EXPECT_EQ(root(), stateA + u("/given"));
}

// The root and its folders are the user's only: an open folder made earlier is tightened.
TEST(WorkCopyLayout, TheRootAndItsFoldersAreTheUsersOnly)
{
    const SavedVariable copiesVariable("ORVANE_COPIES_DIR");
    const QString given = makeTempDir(u("private-root")) + u("/root");
    qputenv("ORVANE_COPIES_DIR", given.toUtf8());
    // Creates the root and the jobs folder before makeRootFolder sees them, so the loop also
    // covers folders that already exist.
    ASSERT_TRUE(QDir().mkpath(given + u("/jobs")));
    QFile::setPermissions(given, QFileDevice::Permissions(0x7755)); // rwxr-xr-x
    // No bit for group or others may be left, and the owner must keep the execute bit, without
    // which the folder could not be entered.
    const auto only = [](const QString& path) {
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const auto mode = QFileInfo(path).permissions();
        return (mode & others) == QFileDevice::Permissions() && (mode & QFileDevice::ExeOwner);
    };
    for (const QString& folder : {copiesFolder(), given + u("/jobs"), given + u("/build-cache")}) {
        EXPECT_TRUE(makeRootFolder(folder)) << folder.toStdString();
        EXPECT_TRUE(only(folder)) << folder.toStdString();
        // Checked after each child, because making a folder below the root has to close the root
        // itself too.
        EXPECT_TRUE(only(given));
    }
}

TEST(WorkCopyFailureText, EveryCase)
{
    // Seven names against a limit of five. The conflict text lists a to e and stops; the text for
    // untracked files also counts the rest, 7 - 5 = 2 more.
    const QStringList seven = {u("a"), u("b"), u("c"), u("d"), u("e"), u("f"), u("g")};
    const struct {
        Failure failure;
        const char* text;
    } cases[] = {
        {Failure::noBase(u("dev")), "There is no branch “dev” to start from."},
        {Failure::noBase({}), "Could not tell which branch to start from."},
        {Failure::lowDisk(5), "Only 5 GB left on the disk — not enough for a separate copy and a build."},
        {Failure::createFailed(u("/c already exists")), "git could not make the copy: /c already exists"},
        {Failure::conflict(seven),
         "The changes conflict with the branch in a, b, c, d, e. They are still in the copy — open it to resolve them."},
        {Failure::conflict({}), "The changes conflict with the branch. They are still in the copy — open it to resolve them."},
        {Failure::targetDirty(u("main")), "Your folder has uncommitted changes on main. Commit or put them aside, then merge again."},
        {Failure::targetElsewhere(u("/w")), "The branch is open in another checkout (/w), so it was not moved under it."},
        {Failure::gitFailed(u("fatal: %@ <b>x</b>")), "fatal: %@ <b>x</b>"},
        {Failure::notARepository(), "The folder is not a git repository, so there is nothing to make a separate copy of."},
        {Failure::notOurs(), "The copy's folder is not the one Orvane made, so it was left alone."},
        {Failure::targetMoved(), "The branch moved while merging. Nothing was changed — merge again."},
        {Failure::nothingToMerge(), "There is nothing in the copy to merge."},
        {Failure::untrackedInTheWay({u("work.txt")}),
         "Not merged: files in your folder that git does not track are where the copy puts its own: work.txt. Move them "
         "aside, then merge again — the copy keeps its work until then."},
        {Failure::untrackedInTheWay(seven),
         "Not merged: files in your folder that git does not track are where the copy puts its own: a, b, c, d, e and 2 "
         "more. Move them aside, then merge again — the copy keeps its work until then."},
    };
    // The C locale groups no digits, which keeps the table independent of the machine. Git's own
    // text, with its percent sign and tags, has to come through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(copyErrorText(c.failure, QLocale::c()), u(c.text));
    // The same failure in a real locale: the number gets its group separator, so 12345 reads
    // 12,345.
    EXPECT_EQ(copyErrorText(Failure::lowDisk(12345), QLocale(QLocale::English)),
              u("Only 12,345 GB left on the disk — not enough for a separate copy and a build."));
    // Equality looks at the file list as well as at the kind of failure.
    EXPECT_NE(Failure::conflict({u("a")}), Failure::conflict({u("b")}));
}

TEST(WorkCopyFailureText, GitTextKeepsTheLast600Characters)
{
    CommandResult result;
    // 2000 characters between white space. Trimming has to come before the cut: cutting first
    // would spend three of the 600 places on the two spaces and the line break at the end and keep
    // 597 z.
    result.stdout = QStringLiteral("\n  ") + QString(1400, QLatin1Char('a')) + QString(600, QLatin1Char('z')) + QStringLiteral("  \n");
    EXPECT_EQ(gitText(result), QString(600, QLatin1Char('z')));
    result.stdout = u("short");
    result.stderr = u("error ");
    // Both streams are used, output first, each trimmed and joined by one line break.
    EXPECT_EQ(gitText(result), u("short\nerror"));
}

TEST(WorkCopyTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/workcopies"));
    // Guards against an empty search: if no keys were found in the sources, the comparisons below
    // would pass without checking a single text.
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/workcopies_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

// Each test gets a fresh set of rules, and the wrapper's script is cleared when the test ends, so
// a hanging or failing git does not reach the next one.
class WorkCopyGitTest : public ::testing::Test {
protected:
    git::Rules rules;
};

TEST_F(WorkCopyGitTest, RunsGitWithItsEnvironmentAndPositionalArguments)
{
    const QString repo = git::makeRepository(u("env"));
    const CommandResult env = offMain([&] {
        // An alias that starts with "!" runs a shell command, so git prints the environment its
        // own child processes receive.
        return WorkCopies::git({u("-c"), u("alias.envdump=!env"), u("envdump")}, repo, GitTime::Query);
    });
    ASSERT_TRUE(succeeded(env)) << env.combinedOutput().toStdString();
    for (const char* line :
         {"LC_ALL=C", "GIT_TERMINAL_PROMPT=0", "GIT_OPTIONAL_LOCKS=0", "GIT_SSH_COMMAND=ssh -o BatchMode=yes"})
        EXPECT_TRUE(env.stdout.split(QLatin1Char('\n')).contains(u(line))) << line;

    const CommandResult quoted = offMain([&] {
        // rev-parse quotes its arguments and prints them back. If a shell stood in between, it
        // would run the touch commands and split "a b"; the output and the absent file show that
        // the arguments arrive untouched.
        return WorkCopies::git({u("rev-parse"), u("--sq-quote"), u("a b"), u("$(touch pwned)"), u("`touch pwned`")}, repo,
                               GitTime::Query);
    });
    EXPECT_EQ(trimmedOutput(quoted), u("'a b' '$(touch pwned)' '`touch pwned`'"));
    EXPECT_FALSE(QFile::exists(repo + u("/pwned")));

    const CommandResult input = offMain([&] {
        return WorkCopies::git({u("hash-object"), u("--stdin")}, repo, GitTime::Query, QByteArray("hello\n"));
    });
    // This is git's blob id for the six bytes of "hello" and a line break. It shows that the input
    // arrived whole and that its end was signalled, since hash-object reads until then.
    EXPECT_EQ(trimmedOutput(input), u("ce013625030ba8dba906f756967f9e9ca394464a"));
}

// A repository may name programs in its own configuration (a cloned one included): the app's
// git never runs its file-system monitor, and fetching never runs its ssh command.
TEST_F(WorkCopyGitTest, ProgramsTheRepositoryNamesNeverRun)
{
    const QString repo = git::makeRepository(u("planted"));
    // Git hands these values to a shell: a folder without spaces.
    const QString planted = makeTempDir(u("planted-programs"));
    // Makes a script that leaves a file behind when it runs, names it in the repository's
    // configuration and returns the path of that file. The script needs the execute bit, or git
    // could not start it and its absence would prove nothing.
    const auto plant = [&](const QString& key, const QString& name) {
        const QString program = planted + u("/") + name + u(".sh");
        writeFile(program, ("#!/bin/sh\ntouch '" + planted + "/" + name + "-ran'\nexit 1\n").toUtf8());
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        git::run(repo, {u("config"), key, program});
        return planted + u("/") + name + u("-ran");
    };
    const QString monitorRan = plant(u("core.fsmonitor"), u("monitor"));
    const QString sshRan = plant(u("core.sshCommand"), u("ssh"));
    // Nothing listens on port 1 of this machine: the fetch fails at once, whoever tries it.
    git::run(repo, {u("remote"), u("add"), u("away"), u("ssh://git@127.0.0.1:1/shop.git")});
    writeFile(repo + u("/changed.txt"), "new\n");
    // Any other git run there does run them.
    (void)git::tryRun(repo, {u("status"), u("--porcelain")});
    (void)git::tryRun(repo, {u("fetch"), u("away")});
    // The control for the checks below: an ordinary git does start both programs, so a file that
    // stays away later is due to how the app calls git.
    ASSERT_TRUE(QFile::exists(monitorRan));
    ASSERT_TRUE(QFile::exists(sshRan));
    // The traces of the control run have to go, or the last two checks would find them.
    QFile::remove(monitorRan);
    QFile::remove(sshRan);

    const CommandResult status = offMain([&] { return WorkCopies::git({u("status"), u("--porcelain")}, repo, GitTime::Query); });
    ASSERT_TRUE(succeeded(status)) << status.combinedOutput().toStdString();
    // Turning the monitor off must not cost the answer: the changed file is still reported.
    EXPECT_TRUE(status.stdout.contains(u("changed.txt")));
    const CommandResult fetch = offMain([&] { return WorkCopies::git({u("fetch"), u("away")}, repo, GitTime::Query); });
    // The fetch fails with or without the planted program, so its failure alone says nothing; the
    // missing file is what counts.
    EXPECT_FALSE(succeeded(fetch));

    EXPECT_FALSE(QFile::exists(monitorRan)) << "the repository's fsmonitor ran";
    EXPECT_FALSE(QFile::exists(sshRan)) << "the repository's ssh command ran";
}

TEST_F(WorkCopyGitTest, TimeOutClasses)
{
    EXPECT_EQ(timeoutSeconds(GitTime::Query), 60);
    EXPECT_EQ(timeoutSeconds(GitTime::Commit), 120);
    EXPECT_EQ(timeoutSeconds(GitTime::Long), 300);
    EXPECT_EQ(timeoutSeconds(GitTime::Making), 600);
}

// A git that hangs is ended at its time-out, one that fails or cannot be found answers nothing.
TEST_F(WorkCopyGitTest, TroubleFoldsIntoNoAnswer)
{
    const QString repo = git::makeRepository(u("trouble"));
    // Without this the hanging call below, which belongs to the Making class, would take 600
    // seconds to end.
    rules.shortenTimeouts(1);
    // The rules match the argument list, so these three hit just the commands behind topLevel,
    // currentBranch and gitDir, each with a different kind of trouble. Other git calls go through
    // as usual.
    rules.add(u("rev-parse --show-toplevel"), u("hang"));
    rules.add(u("symbolic-ref *"), u("exit"), u("128"));
    rules.add(u("rev-parse --absolute-git-dir"), u("missing"));
    const CommandResult hung = offMain([&] {
        return WorkCopies::git({u("rev-parse"), u("--show-toplevel")}, repo, GitTime::Making);
    });
    // The reason for the end is kept in the result, so a caller of git() can tell a time-out from
    // a failing command. The helpers below fold both into no answer.
    EXPECT_TRUE(hung.endedBy.isHitCeiling()) << hung.endedBy.description().toStdString();
    EXPECT_FALSE(succeeded(hung));
    EXPECT_EQ(offMain([&] { return topLevel(repo); }), std::nullopt);
    EXPECT_EQ(offMain([&] { return currentBranch(repo); }), std::nullopt);
    EXPECT_EQ(offMain([&] { return gitDir(repo); }), std::nullopt);
    // With symbolic-ref failing, neither origin's HEAD nor the current branch can be asked for,
    // yet main is still found by its name.
    EXPECT_EQ(offMain([&] { return defaultBranch(repo); }), u("main")) << "show-ref still answers";
}

TEST_F(WorkCopyGitTest, SmallQuestions)
{
    const QString repo = git::makeRepository(u("questions"));
    const QString link = QFileInfo(repo).absolutePath() + u("/link");
    ASSERT_TRUE(QFile::link(repo, link));
    const QString canonical = QFileInfo(repo).canonicalFilePath();
    offMain([&] {
        // Asked through a link and from a folder inside, the answer is still the real path of the
        // repository, so it can be compared with other canonical paths.
        EXPECT_EQ(topLevel(link + u("/app")), canonical);
        EXPECT_EQ(gitDir(repo), canonical + u("/.git"));
        EXPECT_EQ(currentBranch(repo), u("main"));
        EXPECT_TRUE(branchExists(u("refs/heads/develop"), repo));
        EXPECT_FALSE(branchExists(u("refs/heads/nope"), repo));
        EXPECT_FALSE(branchExists(u("develop"), repo)) << "only full references";
        // The root commit, which has no parents. Its id is read from the repository because it
        // differs from run to run.
        const QString first = git::run(repo, {u("rev-list"), u("--max-parents=0"), u("HEAD")});
        EXPECT_TRUE(commitExists(first, {}, repo));
        EXPECT_TRUE(commitExists(first, u("refs/heads/develop"), repo));
        EXPECT_FALSE(commitExists({}, {}, repo));
        // Well formed but unknown: the form of an id is not enough, the object has to be there.
        EXPECT_FALSE(commitExists(u("0123456789012345678901234567890123456789"), {}, repo));
        // One side goes through the link and the other does not, so both are resolved before they
        // are compared. An empty answer stands both for the same folder and for a path outside, so
        // a caller that must tell them apart needs another check.
        EXPECT_EQ(relativePath(link + u("/app"), repo), u("app"));
        EXPECT_EQ(relativePath(repo, link), QString());
        EXPECT_EQ(relativePath(u("/tmp"), repo), QString());
        EXPECT_EQ(topLevel(QDir::tempPath()), std::nullopt);
    });
    // On a detached HEAD there is no branch to name, and the answer is empty instead of a commit
    // id.
    git::run(repo, {u("checkout"), u("--quiet"), u("--detach")});
    EXPECT_EQ(offMain([&] { return currentBranch(repo); }), std::nullopt);
}

// Takes away the preferred answer step by step to show what comes next: the branch of origin's
// HEAD, then main, then develop, then the current branch, then nothing.
TEST_F(WorkCopyGitTest, DefaultBranchOrder)
{
    const QString repo = git::makeRepository(u("defaults"));
    git::addOrigin(repo, u("develop"));
    EXPECT_EQ(offMain([&] { return defaultBranch(repo); }), u("develop")) << "origin's HEAD with a local branch";
    // Origin's HEAD now names a branch with no local counterpart, so it is passed over although
    // the remote has it.
    git::run(repo, {u("symbolic-ref"), u("refs/remotes/origin/HEAD"), u("refs/remotes/origin/remote-only")});
    EXPECT_EQ(offMain([&] { return defaultBranch(repo); }), u("main")) << "no local branch for origin's HEAD";
    // Renaming the checked-out branch takes HEAD along, so trunk is current from here on. With
    // main and master both gone, develop still goes before the current branch.
    git::run(repo, {u("branch"), u("-m"), u("main"), u("trunk")});
    git::run(repo, {u("branch"), u("-D"), u("master")});
    EXPECT_EQ(offMain([&] { return defaultBranch(repo); }), u("develop"));
    git::run(repo, {u("branch"), u("-D"), u("develop")});
    EXPECT_EQ(offMain([&] { return defaultBranch(repo); }), u("trunk")) << "the current branch";
    git::run(repo, {u("checkout"), u("--quiet"), u("--detach")});
    EXPECT_EQ(offMain([&] { return defaultBranch(repo); }), std::nullopt);
}

TEST_F(WorkCopyGitTest, OwnershipOfACopyFolder)
{
    const QString repo = git::makeRepository(u("owned"));
    const QString folder = chatCopyFolder(repo, kID);
    // A worktree made by plain git, in the right place and on the right branch. Only the marker is
    // missing, so the first check shows that place and branch are not enough.
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("-b"), u("orvane/chat-x"), folder});
    WorkCopy copy;
    copy.id = kID;
    copy.checkoutRoot = folder;
    copy.path = folder;
    copy.sourceRoot = repo;
    copy.branch = u("orvane/chat-x");
    offMain([&] {
        EXPECT_FALSE(copyExists(copy)) << "no marker yet";
        markCopy(liveMark(kID), folder);
        EXPECT_EQ(copyMarkText(folder), liveMark(kID));
        EXPECT_TRUE(copyExists(copy));
        EXPECT_TRUE(copyExistsOnBranch(copy));
        // Only a parked marker names an owner. For a live one the answer is empty even though the
        // marker is there and valid.
        EXPECT_EQ(readCopyMark(folder), std::nullopt) << "a live marker names no owner";
        EXPECT_TRUE(sameRepository(folder, repo));
        EXPECT_FALSE(sameRepository(repo, repo)) << "the repository is not a copy of itself";

        WorkCopy inside = copy;
        // Git also answers from a folder inside a worktree and finds the same marker, so the
        // folder has to be the top of the worktree itself.
        inside.checkoutRoot = folder + u("/app");
        EXPECT_FALSE(copyExists(inside)) << "a folder inside a copy";
        WorkCopy itself = copy;
        itself.checkoutRoot = repo;
        // Even the right marker does not turn the user's own checkout into a copy. This matters
        // wherever a copy's folder may be removed.
        markCopy(liveMark(kID), repo);
        EXPECT_FALSE(copyExists(itself)) << "the user's repository is never a copy";
        // Takes the marker off the repository again, so the checks that follow depend on the
        // worktree alone.
        QFile::remove(repo + u("/.git/orvane-copy"));

        const QString other = git::makeRepository(u("other"));
        WorkCopy foreign = copy;
        foreign.sourceRoot = other;
        EXPECT_FALSE(copyExists(foreign)) << "another repository";
        EXPECT_FALSE(sameRepository(folder, other));

        // The worktree is still the one that was made, so it exists as a copy, but work committed
        // now would not land on its branch. That is why there are two questions.
        git::run(folder, {u("checkout"), u("--quiet"), u("--detach")});
        EXPECT_TRUE(copyExists(copy));
        EXPECT_FALSE(copyExistsOnBranch(copy)) << "HEAD left its branch";

        // Parking replaces the live marker. The same folder now names its owner and no longer
        // counts as the live copy.
        markCopy(parkedMark(kOwner), folder);
        EXPECT_EQ(readCopyMark(folder), kOwner);
        EXPECT_FALSE(copyExists(copy)) << "parked";
        // A marker with the right prefix but no valid id is read as having no owner.
        markCopy(u("parked:not-a-uuid"), folder);
        EXPECT_EQ(readCopyMark(folder), std::nullopt);
    });
    // In a worktree this is its private folder inside the repository's .git. The marker therefore
    // never shows up among the copy's files or in its status, and it ends in a line break.
    const QString gitFolder = git::run(folder, {u("rev-parse"), u("--absolute-git-dir")});
    EXPECT_EQ(readFile(gitFolder + u("/orvane-copy")), QByteArray("parked:not-a-uuid\n"));
}

TEST_F(WorkCopyGitTest, SafeTargets)
{
    const QString root = makeTempDir(u("safe-root"));
    const QString outside = makeTempDir(u("safe-outside"));
    QDir().mkpath(root + u("/sub"));
    ASSERT_TRUE(QFile::link(outside, root + u("/out")));
    // The target outside is never created, so a plain existence check, which follows links, would
    // call this path free.
    ASSERT_TRUE(QFile::link(outside + u("/x"), root + u("/dangling")));
    writeFile(root + u("/file"), "x");
    EXPECT_TRUE(isSafeTarget(root + u("/file"), root));
    // A target need not exist yet. The nearest folder that does, here sub, decides whether it lies
    // inside.
    EXPECT_TRUE(isSafeTarget(root + u("/sub/new/deeper/file"), root));
    EXPECT_FALSE(isSafeTarget(root + u("/out/file"), root)) << "nearest folder is a link leading out";
    // Neither a nor b exists, so the search goes up to the link, which leads outside.
    EXPECT_FALSE(isSafeTarget(root + u("/out/a/b"), root));
    EXPECT_FALSE(isSafeTarget(root + u("/dangling"), root)) << "an existing link inside";
    EXPECT_FALSE(isSafeTarget(outside + u("/file"), root));
    // The root may be spelled with ".." in it; it is resolved before the comparison, so the same
    // file is still accepted.
    EXPECT_TRUE(isSafeTarget(root + u("/file"), root + u("/../") + QFileInfo(root).fileName()));
}

} // namespace
} // namespace orvane::test
