#include "EngineTestSupport.h"
#include "engine/client/EngineReview.h"
#include "engine/files/ReviewReadings.h"
#include "engine/client/SupervisorClient.h"
#include "model/work/Evidence.h"
#include "model/work/ReviewPackage.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <gtest/gtest.h>

namespace orvane {
namespace {

QByteArray evidenceJson(const QString& projectDir, const QString& baseSHA = {})
{
    return QJsonDocument(QJsonObject{{QStringLiteral("project_dir"), projectDir}, {QStringLiteral("base_sha"), baseSHA}})
        .toJson(QJsonDocument::Compact);
}

// ---- verifier ---------------------------------------------------------------------------

class VerifyRunTest : public ::testing::Test {
protected:
    std::optional<Evidence> verify(const QString& engine, const QString& project)
    {
        bool answered = false;
        std::optional<Evidence> evidence;
        m_client.review().verifyRun(project, engine, QStringLiteral("app-verify-1234abcd"), &m_context, [&](std::optional<Evidence> e) {
            evidence = std::move(e);
            answered = true;
        });
        EXPECT_TRUE(test::waitFor([&] { return answered; }, std::chrono::seconds(60)));
        return evidence;
    }
    QString engineWith(const QByteArray& verifier)
    {
        const QString engine = test::makeTempDir(QStringLiteral("verify-engine"));
        test::writeFile(engine + QStringLiteral("/bin/verify.sh"), verifier);
        return engine;
    }

    // Where the verifier writes its record: an evidence folder of an instance or run.
    QString evidenceFile(const QString& owner, const QString& folder)
    {
        return m_client.paths().stateDir + u'/' + owner + QStringLiteral("/evidence/") + folder + QStringLiteral("/evidence.json");
    }

    QObject m_context;
    SupervisorClient m_client{SupervisorPaths{test::makeTempDir(QStringLiteral("verify-state"))}, std::nullopt};
};

TEST_F(VerifyRunTest, ReadsTheEvidenceNamedOnTheLastLine)
{
    const QString project = test::makeTempDir(QStringLiteral("verify project"));
    const QString evidence = evidenceFile(QStringLiteral("runs/app-verify-1234abcd"), QStringLiteral("20260101T000000Z-1"));
    test::writeFile(evidence, evidenceJson(project, QStringLiteral("abc1234")));
    // The verifier records its arguments and limits, then names the evidence, then blank lines.
    const QString seen = test::makeTempDir(QStringLiteral("verify-seen")) + QStringLiteral("/args");
    const QString engine = engineWith("printf '%s\\n' \"$@\" \"$SUPERVISOR_VERIFY_STEP_TIMEOUT\" \"$SUPERVISOR_VERIFY_TOTAL_TIMEOUT\" > '"
                                      + seen.toUtf8() + "'\necho 'checking'\necho '  " + evidence.toUtf8() + "\t'\necho\necho\n");
    const auto result = verify(engine, project);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->projectDir, project);
    EXPECT_EQ(result->baseSHA, QStringLiteral("abc1234"));
    EXPECT_EQ(test::readFile(seen), (project + QStringLiteral("\napp-verify-1234abcd\n900\n1500\n")).toUtf8());
}

TEST_F(VerifyRunTest, NothingWithoutAVerifierOrReadableEvidence)
{
    const QString project = test::makeTempDir(QStringLiteral("verify-none"));
    EXPECT_EQ(verify(test::makeTempDir(QStringLiteral("verify-empty-engine")), project), std::nullopt);
    EXPECT_EQ(verify(engineWith("echo /no/such/evidence.json\necho 'all done'\n"), project), std::nullopt);
    EXPECT_EQ(verify(engineWith("echo /no/such/evidence.json\n"), project), std::nullopt);
    // The last line counts even when it is only blanks.
    const QString good = evidenceFile(QStringLiteral("instances/verify-none"), QStringLiteral("good"));
    test::writeFile(good, evidenceJson(project));
    EXPECT_EQ(verify(engineWith("echo " + good.toUtf8() + "\necho '  '\n"), project), std::nullopt);
    const QString broken = evidenceFile(QStringLiteral("instances/verify-none"), QStringLiteral("broken"));
    test::writeFile(broken, "{\"criteria\": 5}");
    EXPECT_EQ(verify(engineWith("echo " + broken.toUtf8() + "\n"), project), std::nullopt);
}

TEST_F(VerifyRunTest, ReadsOnlyWhereTheVerifierWritesItsRecord)
{
    const QString project = test::makeTempDir(QStringLiteral("verify-confined"));
    const QString state = m_client.paths().stateDir;
    const QString inside = evidenceFile(QStringLiteral("instances/p"), QStringLiteral("a"));
    test::writeFile(inside, evidenceJson(project));
    ASSERT_TRUE(verify(engineWith("echo " + inside.toUtf8() + "\n"), project).has_value());

    const QString outside = test::makeTempDir(QStringLiteral("verify-outside"));
    test::writeFile(outside + QStringLiteral("/evidence.json"), evidenceJson(project));
    test::writeFile(state + QStringLiteral("/settings.json"), evidenceJson(project));
    ASSERT_TRUE(QDir().mkpath(state + QStringLiteral("/runs/r/evidence")));
    ASSERT_TRUE(QFile::link(outside, state + QStringLiteral("/runs/r/evidence/linked")));
    const QByteArray named[] = {
        (outside + QStringLiteral("/evidence.json")).toUtf8(),                                 // outside the state folder
        (state + QStringLiteral("/settings.json")).toUtf8(),                                  // not an evidence folder
        (state + QStringLiteral("/runs/r/evidence/linked/evidence.json")).toUtf8(),           // a link that leads out
        (QStringLiteral("instances/p/evidence/a/evidence.json")).toUtf8(),                    // relative
    };
    for (const QByteArray& path : named)
        EXPECT_EQ(verify(engineWith("echo '" + path + "'\n"), project), std::nullopt) << path.constData();
}

TEST(VerifyRequestTest, TheRunnerWaitsOutTheVerifiersWholeRunCap)
{
    const RunRequest request = EngineReview::verifyRequest(QStringLiteral("/p"), QStringLiteral("/e"), QStringLiteral("s"));
    EXPECT_EQ(request.processTree, ProcessTree::Isolated);
    // The engine caps the whole run at 900 s below the totals it is handed (900 and 1500).
    EXPECT_EQ(request.extraEnv.at(QStringLiteral("SUPERVISOR_VERIFY_STEP_TIMEOUT")), QStringLiteral("900"));
    EXPECT_EQ(request.extraEnv.at(QStringLiteral("SUPERVISOR_VERIFY_TOTAL_TIMEOUT")), QStringLiteral("1500"));
    EXPECT_EQ(request.timeout, 1000);
}

// ---- branch facts -----------------------------------------------------------------------

TEST(BranchFactsTest, FillsThePackageSectionBySection)
{
    ReviewPackage package = ReviewPackage::empty(QStringLiteral("/p"));
    package.insertions = 1;
    package.commits = {QStringLiteral("earlier")};
    const QString facts = QStringLiteral("ignored before any marker\n@@BRANCH@@\nfirst\n\nfeature/x\n@@BASEBR@@\ndevelop\n"
                                         "@@DEFAULT@@\nmain\n@@BASE@@\nabc\n@@HEAD@@\ndef\n"
                                         "@@NUMSTAT@@\n3\t1\tsrc/a.cpp\n-\t-\tlogo.png\n1\t2\t3\textra\nnot a line\n"
                                         "@@COMMITS@@\nfix it\n\n@@DIFF@@\ndiff --git a b\n\n+x");
    ReviewReadings::parseBranchFacts(facts, package);
    EXPECT_EQ(package.branch, QStringLiteral("feature/x"));
    EXPECT_EQ(package.baseBranch, QStringLiteral("develop"));
    EXPECT_EQ(package.mergeTarget, QStringLiteral("main"));
    EXPECT_EQ(package.baseRef, QStringLiteral("abc"));
    EXPECT_EQ(package.headSHA, QStringLiteral("def"));
    EXPECT_EQ(package.changedFiles,
              (std::vector<DiffFile>{{QStringLiteral("src/a.cpp"), 3, 1}, {QStringLiteral("logo.png"), 0, 0}}));
    EXPECT_EQ(package.insertions, 4);
    EXPECT_EQ(package.deletions, 1);
    EXPECT_EQ(package.commits, (std::vector<QString>{QStringLiteral("earlier"), QStringLiteral("fix it")}));
    EXPECT_EQ(package.diffText, QStringLiteral("diff --git a b\n\n+x"));
    EXPECT_FALSE(package.truncatedDiff);
}

TEST(BranchFactsTest, TruncatedOnlyWhenTheScriptSaysItCut)
{
    struct Case {
        const char* name;
        QString before; // the lines before the first section
        qsizetype size;
        bool truncated;
    };
    const QString said = QStringLiteral("@@DIFFCUT@@\n");
    const Case cases[] = {
        {"the cut's size, not said", {}, 80'000, false},
        {"the cut's size, said", said, 80'000, true},
        {"one short of the cut, said", said, 79'999, true},
        {"one short of the cut, not said", {}, 79'999, false},
        {"the word among other lines before the sections", QStringLiteral("noise\n") + said, 10, true},
    };
    for (const Case& c : cases) {
        ReviewPackage package;
        ReviewReadings::parseBranchFacts(c.before + QStringLiteral("@@BRANCH@@\nb\n@@DIFF@@\n") + QString(c.size, u'x'), package);
        EXPECT_EQ(package.truncatedDiff, c.truncated) << c.name;
        EXPECT_EQ(package.diffText.size(), c.size) << c.name;
        EXPECT_EQ(package.branch, QStringLiteral("b")) << c.name;
    }
    ReviewPackage cyrillic; // two bytes a character: the cut's size, whole
    ReviewReadings::parseBranchFacts(QStringLiteral("@@DIFF@@\n") + QString(40'000, u'ж'), cyrillic);
    EXPECT_FALSE(cyrillic.truncatedDiff);
    EXPECT_EQ(cyrillic.diffText, QString(40'000, u'ж'));
}

// The diff is the last section and taken as git wrote it: a line in it that looks like a
// marker (or like the cut's word) neither ends it nor changes another section.
TEST(BranchFactsTest, TheDiffIsEverythingAfterItsMarker)
{
    ReviewPackage package;
    const QString diff = QStringLiteral("+@@BRANCH@@\n@@BRANCH@@\nother\n@@DIFFCUT@@\n@@DIFF@@\n+x");
    ReviewReadings::parseBranchFacts(QStringLiteral("@@BRANCH@@\nmine\n@@DIFF@@\n") + diff + QStringLiteral("\n\n"), package);
    EXPECT_EQ(package.branch, QStringLiteral("mine"));
    EXPECT_EQ(package.diffText, diff);
    EXPECT_FALSE(package.truncatedDiff);

    ReviewPackage empty;
    ReviewReadings::parseBranchFacts(QStringLiteral("@@BRANCH@@\nmine\n@@DIFF@@"), empty);
    EXPECT_EQ(empty.branch, QStringLiteral("mine"));
    EXPECT_TRUE(empty.diffText.isEmpty());
}

TEST(BranchFactsTest, MissingBranchName)
{
    EXPECT_EQ(ReviewReadings::missingBranchName(QStringLiteral("x\n@@MISSING@@\n \tfeature/gone\t\n")), QStringLiteral("feature/gone"));
    EXPECT_EQ(ReviewReadings::missingBranchName(QStringLiteral("@@MISSING@@\n  \n")), std::nullopt);
    EXPECT_EQ(ReviewReadings::missingBranchName(QStringLiteral("@@MISSING@@")), std::nullopt);
    EXPECT_EQ(ReviewReadings::missingBranchName(QStringLiteral("@@BRANCH@@\nx")), std::nullopt);
}

// ---- evidence matching --------------------------------------------------------------------

TEST(MatchingEvidenceTest, FolderByCanonicalPathAndBaseCommitWhenBothAreKnown)
{
    const QString project = test::makeTempDir(QStringLiteral("match-project"));
    const QString link = test::makeTempDir(QStringLiteral("match-links")) + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(project, link));
    Evidence evidence;
    evidence.projectDir = link;
    evidence.baseSHA = QStringLiteral("aaa111");
    EXPECT_TRUE(ReviewReadings::matchingEvidence(evidence, project, std::nullopt));
    EXPECT_TRUE(ReviewReadings::matchingEvidence(evidence, project + u'/', QStringLiteral("aaa111")));
    EXPECT_TRUE(ReviewReadings::matchingEvidence(evidence, project, QString()));
    EXPECT_FALSE(ReviewReadings::matchingEvidence(evidence, project, QStringLiteral("bbb222")));
    EXPECT_FALSE(ReviewReadings::matchingEvidence(evidence, test::makeTempDir(QStringLiteral("match-other")), std::nullopt));
    evidence.projectDir.clear();
    evidence.baseSHA.clear();
    EXPECT_TRUE(ReviewReadings::matchingEvidence(evidence, project, QStringLiteral("bbb222")));
}

// ---- review gate files --------------------------------------------------------------------

TEST(ReviewGateFilesTest, ReadsTheRunsReportsAndTheProjectsDecisions)
{
    const QString run = test::makeTempDir(QStringLiteral("gate-run"));
    const QString project = test::makeTempDir(QStringLiteral("gate-project"));
    test::writeFile(run + QStringLiteral("/reports/review.json"),
                    R"({"state":"approved","verdict":"PASS","disposition":7,"findings":"  one finding "})");
    test::writeFile(run + QStringLiteral("/reports/audit-2024-01.md"), "older");
    test::writeFile(run + QStringLiteral("/reports/audit-2024-02.md"), "  " + QByteArray(3100, 'a'));
    test::writeFile(run + QStringLiteral("/reports/audit-2024-03.txt"), "not markdown");
    test::writeFile(run + QStringLiteral("/reports/blocked.md"), "\n " + QByteArray(1501, 'b') + " \n");
    test::writeFile(run + QStringLiteral("/reports/review-debt.md"), " \n\t");
    test::writeFile(project + QStringLiteral("/DECISIONS.md"), QString(2000, u'ж').toUtf8());
    test::writeFile(project + QStringLiteral("/BLOCKED.md"), "fallback only");

    ReviewPackage package;
    package.reviewDebtExcerpt = QStringLiteral("stale");
    ReviewReadings::reviewGateFiles(run, project, package);
    EXPECT_EQ(package.reviewState, QStringLiteral("approved"));
    EXPECT_EQ(package.reviewVerdict, QStringLiteral("PASS"));
    EXPECT_EQ(package.disposition, std::nullopt);
    EXPECT_EQ(package.findings, std::vector<QString>{QStringLiteral("  one finding ")});
    EXPECT_EQ(package.auditFile, QStringLiteral("audit-2024-02.md"));
    EXPECT_EQ(package.auditExcerpt, QStringLiteral("  ") + QString(2998, u'a'));
    EXPECT_EQ(package.blockedExcerpt, QString(1500, u'b') + QStringLiteral("…"));
    EXPECT_EQ(package.reviewDebtExcerpt, std::nullopt) << "set even when it gives nothing";
    EXPECT_EQ(package.decisionsExcerpt, QString(2000, u'ж'));
}

TEST(ReviewGateFilesTest, FindingsOfOtherFormsLeaveTheListAlone)
{
    const QString run = test::makeTempDir(QStringLiteral("gate-findings"));
    for (const QByteArray& review : {QByteArray(R"({"findings":["a"]})"), QByteArray(R"({"findings":""})")}) {
        test::writeFile(run + QStringLiteral("/reports/review.json"), review);
        ReviewPackage package;
        package.findings = {QStringLiteral("kept")};
        ReviewReadings::reviewGateFiles(run, run, package);
        EXPECT_EQ(package.findings, std::vector<QString>{QStringLiteral("kept")}) << review.toStdString();
    }
}

TEST(ReviewGateFilesTest, FallsBackToTheUpperCaseFilesOfTheProject)
{
    const QString run = test::makeTempDir(QStringLiteral("gate-empty-run"));
    const QString project = test::makeTempDir(QStringLiteral("gate-upper"));
    test::writeFile(project + QStringLiteral("/AUDIT-1.md"), "first audit");
    test::writeFile(project + QStringLiteral("/AUDIT-2.md"), "second audit");
    test::writeFile(project + QStringLiteral("/BLOCKED.md"), "blocked by x");
    test::writeFile(project + QStringLiteral("/REVIEW-DEBT.md"), "debt");
    test::writeFile(project + QStringLiteral("/DECISIONS.md"), "decided");
    ReviewPackage package;
    ReviewReadings::reviewGateFiles(run, project, package);
    EXPECT_EQ(package.auditFile, QStringLiteral("AUDIT-2.md"));
    EXPECT_EQ(package.auditExcerpt, QStringLiteral("second audit"));
    EXPECT_EQ(package.blockedExcerpt, QStringLiteral("blocked by x"));
    EXPECT_EQ(package.reviewDebtExcerpt, QStringLiteral("debt"));
    EXPECT_EQ(package.decisionsExcerpt, QStringLiteral("decided"));
    EXPECT_EQ(package.reviewState, std::nullopt);
}

TEST(ScopeViolationsTest, CountsCutTowardZero)
{
    const QString folder = test::makeTempDir(QStringLiteral("scope"));
    const QString file = folder + QStringLiteral("/scope-violation.json");
    EXPECT_EQ(ReviewReadings::scopeViolations(folder), 0);
    const struct {
        const char* json;
        qint64 count;
    } cases[] = {
        {R"({"count":2.9})", 2},
        {R"({"count":-2.9})", -2},
        {R"({"count":3})", 3},
        {R"({"count":9007199254740993})", 9007199254740993LL},
        {R"({"count":1e300})", 0},
        {R"({"count":"4"})", 0},
        {R"({"other":4})", 0},
        {R"([4])", 0},
        {"not json", 0},
    };
    for (const auto& c : cases) {
        test::writeFile(file, c.json);
        EXPECT_EQ(ReviewReadings::scopeViolations(folder), c.count) << c.json;
    }
}

} // namespace
} // namespace orvane
