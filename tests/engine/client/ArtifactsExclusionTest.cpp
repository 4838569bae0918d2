// The report folder in a user's real repository: once it is left out, git shows nothing of
// it, and the repository's exclude file holds one line of ours after the user's own, once,
// also for a linked work copy and for a project in a sub-folder of its repository.
#include "GitRepo.h"
#include "engine/client/ArtifactsExclusion.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <future>

namespace orvane::test {
namespace {

using Outcome = ArtifactsExclusion::Outcome;

// The blocking call off the main thread, as the engine client runs it.
Outcome excludeOffMain(const QString& folder)
{
    return std::async(std::launch::async, [folder] { return ArtifactsExclusion::exclude(folder); }).get();
}

TEST(ArtifactsExclusion, APreparedReportFolderIsNothingGitShowsAndTheLineGoesInOnce)
{
    GitRepo repo(QStringLiteral("exclusion-repo"));
    repo.write(QStringLiteral("artifacts/.requests/abc/REPORT-REQUEST.md"), "the contract\n");
    repo.write(QStringLiteral("artifacts/report/index.html"), "<html></html>\n");
    ASSERT_TRUE(repo.git({"status", "--porcelain"}).contains(QStringLiteral("artifacts/")));
    // The user's own lines, the last one without its line feed.
    const QString exclude = repo.file(QStringLiteral(".git/info/exclude"));
    writeFile(exclude, "# mine\n*.log");

    EXPECT_EQ(excludeOffMain(repo.path()), Outcome::Added);
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    EXPECT_EQ(excludeOffMain(repo.path()), Outcome::AlreadyThere);
    EXPECT_EQ(readFile(exclude), QByteArray("# mine\n*.log\n/artifacts/\n"));
}

TEST(ArtifactsExclusion, ALinkedWorkCopyAndASubFolderUseTheRepositorysOwnFile)
{
    GitRepo repo(QStringLiteral("exclusion-linked"));
    const QString copy = QDir(makeTempDir(QStringLiteral("exclusion-copies"))).filePath(QStringLiteral("work"));
    repo.git({"worktree", "add", "-q", "-b", "work", copy});
    repo.write(QStringLiteral("sub/app.txt"), "app\n");
    repo.commitAll(QStringLiteral("sub"));
    writeFile(copy + QStringLiteral("/artifacts/report/index.html"), "<html></html>\n");
    repo.write(QStringLiteral("sub/artifacts/report/index.html"), "<html></html>\n");

    EXPECT_EQ(excludeOffMain(copy), Outcome::Added);
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}, copy), QString());
    EXPECT_EQ(excludeOffMain(repo.file(QStringLiteral("sub"))), Outcome::Added);
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    // Both lines in the file every work copy reads; none in the linked copy's own folder.
    EXPECT_EQ(QString::fromUtf8(readFile(repo.file(QStringLiteral(".git/info/exclude"))))
                  .split(u'\n')
                  .filter(QStringLiteral("artifacts")),
              (QStringList{QStringLiteral("/artifacts/"), QStringLiteral("/sub/artifacts/")}));
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/worktrees/work/info/exclude"))));
}

// A line that already leaves out the folder, in any of the forms a person writes it, is
// left alone and nothing is added; a line about some other folder is not one.
TEST(ArtifactsExclusion, TheFolderInTheUsersOwnWordsIsNotAddedAgain)
{
    const struct {
        const char* text;
        const char* prefix;
        Outcome outcome;
        const char* after;
    } cases[] = {
        {"artifacts\n", "", Outcome::AlreadyThere, "artifacts\n"},
        {"artifacts/", "", Outcome::AlreadyThere, "artifacts/"},
        {"/artifacts\n", "", Outcome::AlreadyThere, "/artifacts\n"},
        {"  /artifacts/  \r\n", "", Outcome::AlreadyThere, "  /artifacts/  \r\n"},
        {"sub/artifacts/\n", "sub/", Outcome::AlreadyThere, "sub/artifacts/\n"},
        {"/sub/artifacts/\n", "", Outcome::Added, "/sub/artifacts/\n/artifacts/\n"},
        {"artifacts/**\n", "", Outcome::Added, "artifacts/**\n/artifacts/\n"},
        {"", "a[1]*/", Outcome::Added, "/a\\[1]\\*/artifacts/\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = makeTempDir(QStringLiteral("exclusion-lines")) + QStringLiteral("/exclude");
        writeFile(file, c.text);
        EXPECT_EQ(ArtifactsExclusion::addLine(file, QString::fromUtf8(c.prefix)), c.outcome);
        EXPECT_EQ(readFile(file), QByteArray(c.after));
    }
    // No file, no folder: both are made, with our line alone.
    const QString fresh = makeTempDir(QStringLiteral("exclusion-fresh")) + QStringLiteral("/info/exclude");
    EXPECT_EQ(ArtifactsExclusion::addLine(fresh, QString()), Outcome::Added);
    EXPECT_EQ(readFile(fresh), QByteArray("/artifacts/\n"));
}

TEST(ArtifactsExclusion, NoRepositoryOrAnExcludeThatIsNoFileChangesNothing)
{
    const QString plain = makeTempDir(QStringLiteral("exclusion-plain"));
    EXPECT_EQ(excludeOffMain(plain), Outcome::NoRepository);
    EXPECT_EQ(QDir(plain).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // A folder where the file should be, and a link to a file elsewhere: neither is written.
    const QString folder = makeTempDir(QStringLiteral("exclusion-folder")) + QStringLiteral("/exclude");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(ArtifactsExclusion::addLine(folder, QString()), Outcome::Failed);
    const QString elsewhere = makeTempDir(QStringLiteral("exclusion-elsewhere")) + QStringLiteral("/target");
    writeFile(elsewhere, "mine\n");
    const QString link = makeTempDir(QStringLiteral("exclusion-link")) + QStringLiteral("/exclude");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    EXPECT_EQ(ArtifactsExclusion::addLine(link, QString()), Outcome::Failed);
    EXPECT_EQ(readFile(elsewhere), QByteArray("mine\n"));
}

} // namespace
} // namespace orvane::test
