#include "engine/files/JobFolders.h"
#include "persistence/WorkCopies.h"
#include "model/common/Json.h"
#include "persistence/BacklogStore.h"
#include "persistence/Persistence.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::writeFile;

TEST(WorkCopiesNames, Slugs)
{
    EXPECT_EQ(WorkCopies::slug(QStringLiteral(" my.app!! ")), QStringLiteral("my.app"));
    EXPECT_EQ(WorkCopies::slug(QStringLiteral("Проєкт")), QStringLiteral("repo"));
    EXPECT_EQ(WorkCopies::slug(QStringLiteral("a_b..c--d")), QStringLiteral("a_b..c-d"));
    EXPECT_EQ(WorkCopies::slug(QString(60, QLatin1Char('x'))), QString(40, QLatin1Char('x')));
    EXPECT_EQ(WorkCopies::slug(QStringLiteral("Keep Case")), QStringLiteral("Keep-Case"));
}

TEST(WorkCopiesNames, BranchSlugs)
{
    EXPECT_EQ(WorkCopies::branchSlug(QString()), QStringLiteral("run"));
    EXPECT_EQ(WorkCopies::branchSlug(QStringLiteral("?!…")), QStringLiteral("run"));
    EXPECT_EQ(WorkCopies::branchSlug(QStringLiteral("  Nightly Build -- Check!  ")), QStringLiteral("nightly-build-check"));
    EXPECT_EQ(WorkCopies::branchSlug(QStringLiteral("Crème Brûlée")), QStringLiteral("creme-brulee"));
    EXPECT_EQ(WorkCopies::branchSlug(QStringLiteral("Нічна перевірка")), QStringLiteral("nicna-perevirka"));
    const QString cut = WorkCopies::branchSlug(QStringLiteral("abcdefghij abcdefghij abcdefghi x y"));
    EXPECT_EQ(cut, QStringLiteral("abcdefghij-abcdefghij-abcdefghi")) << "cut to 32 with the hyphen at the cut removed";
    EXPECT_LE(WorkCopies::branchSlug(QString(80, QLatin1Char('a'))).size(), 32);
}

TEST(WorkCopiesNames, RootFromTheEnvironment)
{
    EXPECT_EQ(WorkCopies::root(), qEnvironmentVariable("ORVANE_COPIES_DIR"));
}

TEST(WorkCopiesNames, OneRootWithoutTheVariable)
{
    const QByteArray saved = qgetenv("ORVANE_COPIES_DIR");
    qunsetenv("ORVANE_COPIES_DIR");
    const QString root = WorkCopies::root();
    const QString folder = BacklogStore::defaultCopiesFolder();
    const QString dir = test::makeTempDir(QStringLiteral("backlog"));
    BacklogStore store(dir + QStringLiteral("/backlog.json"), dir + QStringLiteral("/adopted.json"));
    const bool copyPath = store.isWorkCopyPath(root + QStringLiteral("/copies/app-0123abcd"));
    qputenv("ORVANE_COPIES_DIR", saved);

    // The tests' own state folder has copies of its own.
    EXPECT_EQ(root, QDir::cleanPath(qEnvironmentVariable("ORVANE_STATE_DIR")) + QStringLiteral("/work-copies"));
    EXPECT_EQ(folder, root + QStringLiteral("/copies"));
    EXPECT_TRUE(copyPath) << "a work copy's run record is judged by the same root";
}

class JobFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orvane::test::removeTree(jobs());
        orvane::test::removeTree(Persistence::stateFolder() + QStringLiteral("/copies-kept"));
    }
    static QString jobs() { return WorkCopies::root() + QStringLiteral("/jobs"); }
};

TEST_F(JobFoldersTest, MadeOnceAndFoundAgain)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(JobFolders::jobFolder(id), std::nullopt);
    const auto made = JobFolders::ensureJobFolder(id, QStringLiteral("Nightly Build"));
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, jobs() + QStringLiteral("/nightly-build-") + JobFolders::shortID(id));
    EXPECT_EQ(JobFolders::jobFolder(id), made);
    EXPECT_EQ(JobFolders::ensureJobFolder(id, QStringLiteral("Renamed")), made);
    EXPECT_EQ(test::readFile(*made + QStringLiteral("/.job-id")).trimmed(), json::uuidText(id).toUtf8());

    const QUuid punct = QUuid::createUuid();
    EXPECT_TRUE(JobFolders::ensureJobFolder(punct, QStringLiteral("!!!"))->endsWith(QStringLiteral("/run-") + JobFolders::shortID(punct)));
}

TEST_F(JobFoldersTest, IdsThatBeginAlikeGetTheirOwnFolders)
{
    const QUuid a(QStringLiteral("{0123abcd-0000-4000-8000-000000000001}"));
    const QUuid b(QStringLiteral("{0123abcd-0000-4000-8000-000000000002}"));
    const auto folderA = JobFolders::ensureJobFolder(a, QStringLiteral("Zeta"));
    const auto folderB = JobFolders::ensureJobFolder(b, QStringLiteral("Alpha"));
    ASSERT_TRUE(folderA && folderB);
    EXPECT_NE(*folderA, *folderB);
    EXPECT_EQ(JobFolders::jobFolder(a), folderA) << "\"alpha-0123abcd\" sorts first but belongs to the other id";
    EXPECT_EQ(JobFolders::jobFolder(b), folderB);

    // Deleting one keeps the other's artifacts where they are.
    writeFile(*folderB + QStringLiteral("/artifacts/report.md"), "b");
    writeFile(*folderA + QStringLiteral("/artifacts/report.md"), "a");
    const auto kept = JobFolders::keepArtifacts(a);
    ASSERT_TRUE(kept);
    EXPECT_EQ(test::readFile(*kept + QStringLiteral("/report.md")), "a");
    EXPECT_EQ(test::readFile(*folderB + QStringLiteral("/artifacts/report.md")), "b");

    // Same title and same short id: a numbered folder, still found by its id.
    const QUuid c(QStringLiteral("{0123abcd-0000-4000-8000-000000000003}"));
    const auto folderC = JobFolders::ensureJobFolder(c, QStringLiteral("Alpha"));
    ASSERT_TRUE(folderC);
    EXPECT_NE(*folderC, *folderB);
    EXPECT_EQ(JobFolders::jobFolder(c), folderC);
}

TEST_F(JobFoldersTest, UnmarkedFoldersBelongToNobody)
{
    const QUuid id(QStringLiteral("{fedcba98-0000-4000-8000-000000000001}"));
    const QString unmarked = jobs() + QStringLiteral("/report-fedcba98");
    writeFile(unmarked + QStringLiteral("/artifacts/summary.md"), "someone's");
    EXPECT_EQ(JobFolders::jobFolder(id), std::nullopt);
    EXPECT_EQ(JobFolders::keepArtifacts(id), std::nullopt);
    EXPECT_EQ(test::readFile(unmarked + QStringLiteral("/artifacts/summary.md")), "someone's");
    EXPECT_FALSE(QFileInfo::exists(JobFolders::keptFolder(id)));

    // Making the automation's own folder leaves the unmarked one as it is.
    const auto made = JobFolders::ensureJobFolder(id, QStringLiteral("Report"));
    ASSERT_TRUE(made);
    EXPECT_NE(*made, unmarked);
    EXPECT_TRUE(made->endsWith(QStringLiteral("-fedcba98")));
    EXPECT_EQ(JobFolders::jobFolder(id), made);
    EXPECT_EQ(JobFolders::keepArtifacts(id), std::nullopt) << "its own folder held nothing";
    EXPECT_FALSE(QFileInfo::exists(*made));
    EXPECT_EQ(test::readFile(unmarked + QStringLiteral("/artifacts/summary.md")), "someone's");
}

TEST_F(JobFoldersTest, ArtifactsKeptThenJobFolderRemoved)
{
    const QUuid id = QUuid::createUuid();
    const QString folder = *JobFolders::ensureJobFolder(id, QStringLiteral("Report"));
    writeFile(folder + QStringLiteral("/artifacts/out/summary.md"), "done");
    const auto kept = JobFolders::keepArtifacts(id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, JobFolders::keptFolder(id));
    EXPECT_TRUE(kept->contains(QStringLiteral("/copies-kept/job-") + json::uuidText(id) + QStringLiteral("/artifacts")));
    EXPECT_EQ(test::readFile(*kept + QStringLiteral("/out/summary.md")), "done");
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The agent works in its job folder and may leave links to the user's folders there, or be
// found in a job folder that is itself such a link: nothing of the user's is moved or removed.
TEST_F(JobFoldersTest, LinksToTheUsersFoldersAreNeitherKeptNorEmptied)
{
    const QString users = test::makeTempDir(QStringLiteral("users-documents"));
    writeFile(users + QStringLiteral("/thesis.md"), "years of work");

    const QUuid id = QUuid::createUuid();
    const QString folder = *JobFolders::ensureJobFolder(id, QStringLiteral("Report"));
    ASSERT_TRUE(QFile::link(users, folder + QStringLiteral("/artifacts")));
    EXPECT_EQ(JobFolders::keepArtifacts(id), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(JobFolders::keptFolder(id)) || QFileInfo(JobFolders::keptFolder(id)).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(test::readFile(users + QStringLiteral("/thesis.md")), "years of work");

    // The job folder itself a link to a folder that carries its marker.
    const QUuid other = QUuid::createUuid();
    writeFile(users + QStringLiteral("/.job-id"), json::uuidText(other).toUtf8() + '\n');
    ASSERT_TRUE(QDir().mkpath(jobs()));
    const QString linked = jobs() + QStringLiteral("/report-") + JobFolders::shortID(other);
    ASSERT_TRUE(QFile::link(users, linked));
    EXPECT_EQ(JobFolders::keepArtifacts(other), std::nullopt);
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(test::readFile(users + QStringLiteral("/thesis.md")), "years of work");
}

TEST_F(JobFoldersTest, NothingWorthKeeping)
{
    for (const char* content : {"", "hidden-only", "no-artifacts"}) {
        const QUuid id = QUuid::createUuid();
        const QString folder = *JobFolders::ensureJobFolder(id, QStringLiteral("Empty"));
        if (QByteArray(content) == "hidden-only")
            writeFile(folder + QStringLiteral("/artifacts/.DS_Store"), "x");
        else if (QByteArray(content).isEmpty())
            QDir().mkpath(folder + QStringLiteral("/artifacts"));
        EXPECT_EQ(JobFolders::keepArtifacts(id), std::nullopt) << content;
        EXPECT_FALSE(QFileInfo::exists(folder)) << content;
        EXPECT_FALSE(QFileInfo::exists(JobFolders::keptFolder(id))) << content;
    }
    EXPECT_EQ(JobFolders::keepArtifacts(QUuid::createUuid()), std::nullopt) << "no job folder at all";
}

TEST_F(JobFoldersTest, EarlierKeptFolderLeavesTheJobFolderAlone)
{
    const QUuid id = QUuid::createUuid();
    const QString folder = *JobFolders::ensureJobFolder(id, QStringLiteral("Twice"));
    writeFile(folder + QStringLiteral("/artifacts/new.md"), "new");
    writeFile(JobFolders::keptFolder(id) + QStringLiteral("/old.md"), "old");
    EXPECT_EQ(JobFolders::keepArtifacts(id), std::nullopt);
    EXPECT_EQ(test::readFile(folder + QStringLiteral("/artifacts/new.md")), "new");
    EXPECT_EQ(test::readFile(JobFolders::keptFolder(id) + QStringLiteral("/old.md")), "old");
}

} // namespace
} // namespace orvane
