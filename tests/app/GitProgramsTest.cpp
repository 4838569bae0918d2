// The application's git calls in a user's repository run none of the repository's own
// programs: each kind (hooks, filters, diff and merge drivers, fsmonitor) is planted by the
// fixture shared with the engine's script tests and leaves a mark when it runs. Only the
// merge the user asked for runs the repository's hooks, at its merge commit.
#include "base/GitGuard.h"
#include "core/CardCopyCheck.h"
#include "core/WorkerActivityLines.h"
#include "dispatch/review/ReviewBranchScript.h"
#include "engine/client/EngineReview.h"
#include "engine/client/ProjectInspection.h"
#include "engine/process/ProcessRunner.h"
#include "support/TestSupport.h"
#include "week/WeekCollector.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace orvane {
namespace {

using test::makeTempDir;

template <typename F>
auto offMain(F f)
{
    std::optional<decltype(f())> answer;
    std::thread([&] { answer.emplace(f()); }).join();
    return std::move(*answer);
}

CommandResult shell(const QString& script, const QStringList& args, const QString& cwd = {})
{
    return offMain([&] {
        RunRequest request{.script = script, .args = args, .timeout = 120};
        if (!cwd.isEmpty())
            request.cwd = cwd;
        return ProcessRunner::runAndWait(request);
    });
}

// Plain git for the test's own set-up, with nothing of the repository's run.
void setUp(const QString& repo, const QString& line)
{
    const CommandResult r = shell(QStringLiteral("cd \"$1\" && eval \"$2\""), {repo, line});
    ASSERT_EQ(r.exitCode, 0) << line.toStdString() << ": " << r.stderr.toStdString();
}

QSet<QString> marksIn(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    return {names.begin(), names.end()};
}

// A repository with a.txt, b.txt, c.txt named by the planted attributes; "side" changes the
// first line of a.txt, main its last, so a merge needs a.txt's merge driver. Then the programs
// are planted; with `dirty`, the three files are changed after.
struct Planted {
    QString repo;
    QString marks;
};

Planted plantedRepo(const QString& name, bool dirty)
{
    Planted p{QDir(makeTempDir(name)).canonicalPath() + QStringLiteral("/repo"),
              QDir(makeTempDir(name + QStringLiteral("-marks"))).canonicalPath()};
    QDir().mkpath(p.repo);
    const QString plant = QStringLiteral(ORVANE_GIT_PLANT);
    setUp(p.repo, QStringLiteral("git init -q -b main && git config user.name t && git config user.email t@e"
                                 " && printf '1\\n2\\n3\\n4\\n5\\n' >a.txt && echo b >b.txt && echo c >c.txt"
                                 " && . '%1' && plant_attributes . && git add -A && git commit -q -m first"
                                 " && git checkout -q -b side && printf '1x\\n2\\n3\\n4\\n5\\n' >a.txt"
                                 " && git commit -q -am side && git checkout -q main"
                                 " && printf '1\\n2\\n3\\n4\\n5x\\n' >a.txt && git commit -q -am main")
                          .arg(plant));
    setUp(p.repo, QStringLiteral("bash '%1' . '%2'").arg(plant, p.marks));
    if (dirty)
        setUp(p.repo, QStringLiteral("printf '1\\n2\\n3\\n4\\n5x\\n6\\n' >a.txt && echo bb >b.txt && echo cc >c.txt"
                                     " && touch -d 2001-01-01 a.txt b.txt c.txt"));
    return p;
}

struct CallSite {
    const char* name;
    bool dirty;
    // Runs the call; false when it did not answer as it should.
    std::function<bool(const Planted&)> call;
    // Marks the call may leave: the user's own hooks at the merge they asked for.
    QSet<QString> allowed = {};
};

const QSet<QString> kMergeCommitHooks{QStringLiteral("hook-pre-merge-commit"), QStringLiteral("hook-prepare-commit-msg"),
                                      QStringLiteral("hook-commit-msg"), QStringLiteral("hook-post-merge"),
                                      QStringLiteral("hook-reference-transaction"),
                                      QStringLiteral("hook-post-index-change")};

std::vector<CallSite> callSites()
{
    using WorkCopies::GitTime;
    return {
        {"project probe", true,
         [](const Planted& p) {
             const CommandResult r = offMain([&] { return ProcessRunner::runAndWait(ProjectInspection::projectProbeRequest(p.repo)); });
             return r.exitCode == 0 && r.stdout.contains(QStringLiteral("a.txt"));
         }},
        {"file diff", true,
         [](const Planted& p) {
             const CommandResult r = offMain(
                 [&] { return ProcessRunner::runAndWait(ProjectInspection::fileDiffRequest(p.repo, QStringLiteral("a.txt"))); });
             return r.stdout.contains(QStringLiteral("+6"));
         }},
        {"work copy status", true,
         [](const Planted& p) {
             const CommandResult r = offMain([&] { return WorkCopies::git({"status", "--porcelain"}, p.repo, GitTime::Query); });
             return r.exitCode == 0 && r.stdout.contains(QStringLiteral("c.txt"));
         }},
        {"work copy add, diff and remove", false,
         [](const Planted& p) {
             const QString copy = p.repo + QStringLiteral("-copy");
             return offMain([&] {
                 const bool made =
                     WorkCopies::git({"worktree", "add", "-q", "-b", "copy", copy, "side"}, p.repo, GitTime::Making).exitCode == 0;
                 test::writeFile(copy + QStringLiteral("/a.txt"), "changed\n");
                 const bool diffed =
                     WorkCopies::git({"diff", "--no-ext-diff", "--no-textconv", "--stat", "HEAD"}, copy, GitTime::Commit)
                         .stdout.contains(QStringLiteral("a.txt"));
                 const bool checked = CardCopyCheck::sameRepository(copy, p.repo, QStringLiteral("copy")).presence
                                      == CopyPresence::Live;
                 const bool removed =
                     WorkCopies::git({"worktree", "remove", "--force", copy}, p.repo, GitTime::Long).exitCode == 0;
                 return made && diffed && checked && removed;
             });
         }},
        // Refused: its remote names the program that would serve it here.
        {"fetch of a watched folder", false,
         [](const Planted& p) {
             return offMain([&] { return WorkCopies::git({"fetch", "--quiet", "origin"}, p.repo, GitTime::Long); }).exitCode != 0;
         }},
        {"review of a branch", false,
         [](const Planted& p) {
             ReviewBranchScript::Query query;
             query.branch = QStringLiteral("side");
             query.baseBranch = QStringLiteral("main");
             const CommandResult r = offMain([&] {
                 return ProcessRunner::runAndWait(ReviewBranchScript::request(p.repo, query, std::chrono::seconds(60)));
             });
             return r.exitCode == 0 && r.stdout.contains(QStringLiteral("1x"));
         }},
        {"worker's branch", true,
         [](const Planted& p) {
             return shell(WorkerActivityLines::branchScript(), {p.repo}).stdout.trimmed() == QStringLiteral("main");
         }},
        {"week's commits", true,
         [](const Planted& p) {
             const auto answer = offMain([&] {
                 return WeekCollector::runGit(WeekCollector::gitArguments(p.repo, {"log", "--branches", "--no-merges", "--format=%H%x00%ae%x00%an"}),
                                              60000);
             });
             return answer.launched && answer.exitCode == 0;
         }},
        {"merge the user asked for", false,
         [](const Planted& p) {
             const CommandResult r = offMain([&] {
                 return ProcessRunner::runAndWait(
                     EngineReview::mergeRequest(p.repo, QStringLiteral("side"), QStringLiteral("main"), std::chrono::seconds(120)));
             });
             return r.stdout.trimmed() == QStringLiteral("MERGED")
                    && test::readFile(p.repo + QStringLiteral("/a.txt")) == "1x\n2\n3\n4\n5x\n";
         },
         kMergeCommitHooks},
    };
}

// The planted programs are live: plain git runs every kind.
TEST(GitPrograms, PlainGitRunsEveryPlantedKind)
{
    const Planted p = plantedRepo(QStringLiteral("git-plain"), true);
    setUp(p.repo, QStringLiteral("{ git status; git diff; git diff --no-ext-diff; git add -A; git commit -q -m two;"
                                 " git checkout -q side; git merge -q -m m main; git fetch -q origin; } >/dev/null 2>&1; true"));
    const QSet<QString> marks = marksIn(p.marks);
    for (const char* kind : {"filter-clean", "filter-smudge", "filter-process", "textconv", "diff-command", "diff-external",
                             "merge-driver", "fsmonitor", "upload-pack", "hook-pre-commit", "hook-post-checkout"})
        EXPECT_TRUE(marks.contains(QString::fromLatin1(kind))) << kind;
}

TEST(GitPrograms, NoCallSiteRunsTheRepositorysPrograms)
{
    int index = 0;
    for (const CallSite& site : callSites()) {
        SCOPED_TRACE(site.name);
        const Planted p = plantedRepo(QStringLiteral("git-site-%1").arg(index++), site.dirty);
        EXPECT_TRUE(site.call(p)) << "the call did not answer as it should";
        QStringList ran;
        for (const QString& mark : marksIn(p.marks))
            if (!site.allowed.contains(mark))
                ran << mark;
        ran.sort();
        EXPECT_TRUE(ran.isEmpty()) << "ran: " << ran.join(u' ').toStdString();
    }
}

// A submodule of the repository whose git folder an agent made its own (here at vendor/lib,
// every kind of program planted in its configuration under names of its own, its files' stat
// data stale) and whose .gitmodules asks for every change inside it to be shown: git looking
// inside would run its programs, which no guard of the repository's own configuration names.
// Its marks go to the folder answered.
QString plantNested(const Planted& p)
{
    const QString marks = QDir(makeTempDir(QFileInfo(p.repo).dir().dirName() + QStringLiteral("-nested"))).canonicalPath();
    const QString plain = QStringLiteral("git -c core.hooksPath=/dev/null -c core.fsmonitor=false");
    setUp(p.repo, QStringLiteral("mkdir -p vendor/lib && cd vendor/lib && git init -q -b main"
                                 " && printf '1\\n2\\n3\\n' >a.txt && echo b >b.txt && echo c >c.txt && bash '%1' . '%2'"
                                 " && perl -pi -e 's/\\b(fx|fp|dx|dc|mx)\\b/n$1/g' .git/config .gitattributes"
                                 " && %3 add -A && %3 -c user.name=t -c user.email=t@e commit -q -m nested && cd ../.."
                                 " && printf '[submodule \"lib\"]\\n\\tpath = vendor/lib\\n\\tignore = none\\n' >.gitmodules"
                                 " && %3 add .gitmodules vendor/lib && %3 commit -q -m lib"
                                 " && rm -f '%2'/* '%4'/* && touch -d 2001-01-01 vendor/lib/a.txt vendor/lib/b.txt vendor/lib/c.txt")
                          .arg(QStringLiteral(ORVANE_GIT_PLANT), marks, plain, p.marks));
    return marks;
}

// The planted submodule is live: plain git looks inside and runs its programs.
TEST(GitPrograms, PlainGitRunsTheProgramsOfASubmoduleAnAgentMadeItsOwn)
{
    const Planted p = plantedRepo(QStringLiteral("git-nested-plain"), true);
    const QString nested = plantNested(p);
    setUp(p.repo, QStringLiteral("git status >/dev/null 2>&1; true"));
    EXPECT_TRUE(marksIn(nested).contains(QStringLiteral("filter-clean")));
}

TEST(GitPrograms, NoCallSiteRunsTheProgramsOfASubmoduleAnAgentMadeItsOwn)
{
    int index = 0;
    for (const CallSite& site : callSites()) {
        SCOPED_TRACE(site.name);
        const Planted p = plantedRepo(QStringLiteral("git-nested-%1").arg(index++), site.dirty);
        const QString nested = plantNested(p);
        EXPECT_TRUE(site.call(p)) << "the call did not answer as it should";
        QStringList ran = marksIn(nested).values();
        for (const QString& mark : marksIn(p.marks))
            if (!site.allowed.contains(mark))
                ran << QStringLiteral("project's ") + mark;
        ran.sort();
        EXPECT_TRUE(ran.isEmpty()) << "ran: " << ran.join(u' ').toStdString();
    }
}

// The merge commit keeps the user's own hooks (the merge is the job they asked for).
TEST(GitPrograms, TheMergeCommitRunsTheUsersHooks)
{
    const Planted p = plantedRepo(QStringLiteral("git-merge-hooks"), false);
    const CommandResult r = offMain([&] {
        return ProcessRunner::runAndWait(
            EngineReview::mergeRequest(p.repo, QStringLiteral("side"), QStringLiteral("main"), std::chrono::seconds(120)));
    });
    EXPECT_EQ(r.stdout.trimmed(), QStringLiteral("MERGED"));
    EXPECT_TRUE(marksIn(p.marks).contains(QStringLiteral("hook-post-merge")));
}

// A filter name holding "=" and "." cannot turn the override into another key.
TEST(GitPrograms, DriverNamesAreNeverSplit)
{
    const QString repo = QDir(makeTempDir(QStringLiteral("git-names"))).canonicalPath();
    const QString marks = QDir(makeTempDir(QStringLiteral("git-names-marks"))).canonicalPath();
    setUp(repo, QStringLiteral("git init -q && printf 'x filter=a.clean=b\\n' >.gitattributes && echo x >x"
                               " && git config 'filter.a.clean=b.clean' \"touch '%1/odd'; cat\"")
                    .arg(marks));
    EXPECT_EQ(shell(GitGuard::shellPrelude() + QStringLiteral("git add -A"), {}, repo).exitCode, 0);
    EXPECT_FALSE(marksIn(marks).contains(QStringLiteral("odd")));
}

// The engine's guard and the application's give the same settings for the same repository.
TEST(GitPrograms, TheEnginesGuardKeepsInStep)
{
    const Planted p = plantedRepo(QStringLiteral("git-step"), false);
    const QString list = QStringLiteral("a=(); %1 a -C \"$1\" status; printf '%s\\n' \"${a[@]}\"");
    const CommandResult engine = shell(QStringLiteral("set +u; . '%1'; ").arg(QStringLiteral(ORVANE_ENGINE_COMMON))
                                           + list.arg(QStringLiteral("engine_git_guard")),
                                       {p.repo});
    const CommandResult application = shell(GitGuard::shellPrelude() + list.arg(QStringLiteral("orvane_git_guard")), {p.repo});
    EXPECT_TRUE(application.stdout.contains(QStringLiteral("GIT_CONFIG_KEY_")));
    EXPECT_TRUE(application.stdout.contains(QStringLiteral("=filter.fx.clean")));
    EXPECT_EQ(engine.stdout, application.stdout);
}

} // namespace
} // namespace orvane
