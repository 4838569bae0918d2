#include "GitRepo.h"
#include "engine/client/EngineReview.h"
#include "engine/files/ReviewReadings.h"
#include "engine/files/PullRequestResult.h"
#include "engine/client/SupervisorClient.h"

#include <QDir>
#include <QObject>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::GitRepo;

// One record of the fake gh's log: its working folder and arguments.
struct GhCall {
    QString cwd;
    QStringList args;
};

std::vector<GhCall> ghCalls(const QString& log)
{
    std::vector<GhCall> calls;
    GhCall current;
    for (const QString& line : QString::fromUtf8(test::readFile(log)).split(u'\n')) {
        if (line.startsWith(QLatin1StringView("cwd=")))
            current.cwd = line.mid(4);
        else if (line.startsWith(QLatin1StringView("arg=")))
            current.args.append(line.mid(4));
        else if (line == QLatin1StringView("--")) {
            calls.push_back(current);
            current = {};
        }
    }
    return calls;
}

class PullRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString folder = QDir(test::makeTempDir(QStringLiteral("pr-origin"))).canonicalPath();
        m_origin = folder + QStringLiteral("/origin.git");
        m_repo.git({"init", "-q", "--bare", m_origin});
        m_repo.git({"remote", "add", "origin", m_origin});
        m_repo.git({"push", "-q", "origin", "main"});
        m_repo.git({"checkout", "-q", "-b", "feature"});
        m_repo.write(QStringLiteral("b.txt"), "work\n");
        m_repo.commitAll(QStringLiteral("feature"));
        m_log = test::makeTempDir(QStringLiteral("pr-log")) + QStringLiteral("/gh.log");
        qputenv("FAKE_GH_LOG", m_log.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("FAKE_GH");
        qunsetenv("FAKE_GH_LOG");
    }

    PullRequestResult open(const QString& project, const QString& branch, const QString& base, const QString& title)
    {
        std::optional<PullRequestResult> result;
        m_client.review().openPullRequest(project, branch, base, title, &m_context, [&](PullRequestResult r) { result = std::move(r); });
        EXPECT_TRUE(test::waitFor([&] { return result.has_value(); }, std::chrono::seconds(60)));
        return result.value_or(PullRequestResult{});
    }

    GitRepo m_repo{QStringLiteral("pr-project")};
    QString m_origin;
    QString m_log;
    QObject m_context;
    SupervisorClient m_client{SupervisorPaths{test::makeTempDir(QStringLiteral("pr-state"))}, std::nullopt};
};

TEST_F(PullRequestTest, PushesAndOpensAPullRequestFromInsideTheRepository)
{
    const QString title = QStringLiteral("-x \"quoted\" $HOME `id` ünïcode");
    EXPECT_EQ(open(m_repo.path(), QStringLiteral("feature"), QStringLiteral("main"), title),
              (PullRequestResult{true, QStringLiteral("https://github.com/octo/app/pull/42"), QStringLiteral("PR opened")}));
    EXPECT_EQ(m_repo.git({"rev-parse", "feature"}, m_origin), m_repo.head(QStringLiteral("feature"))) << "the branch was pushed";

    const auto calls = ghCalls(m_log);
    ASSERT_EQ(calls.size(), 2u);
    for (const GhCall& call : calls) {
        EXPECT_EQ(call.cwd, m_repo.path());
        EXPECT_FALSE(call.args.contains(QStringLiteral("-R")));
    }
    EXPECT_EQ(calls[0].args.mid(0, 2), (QStringList{QStringLiteral("pr"), QStringLiteral("list")}));
    EXPECT_TRUE(calls[0].args.contains(QStringLiteral("open")));
    EXPECT_EQ(calls[1].args.mid(0, 2), (QStringList{QStringLiteral("pr"), QStringLiteral("create")}));
    EXPECT_TRUE(calls[1].args.contains(QStringLiteral("--title=") + title));
    EXPECT_TRUE(calls[1].args.contains(QStringLiteral("--base=main")));
    EXPECT_TRUE(calls[1].args.contains(QStringLiteral("--head=feature")));
}

TEST_F(PullRequestTest, AnswersWithTheOpenPullRequestOfTheBranch)
{
    qputenv("FAKE_GH", "existing");
    qputenv("FAKE_GH_URL", "https://github.example.com/octo/app/pull/7");
    const PullRequestResult result = open(m_repo.path(), QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("t"));
    qunsetenv("FAKE_GH_URL");
    EXPECT_EQ(result, (PullRequestResult{true, QStringLiteral("https://github.example.com/octo/app/pull/7"), QStringLiteral("PR opened")}));
    const auto calls = ghCalls(m_log);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.mid(0, 2), (QStringList{QStringLiteral("pr"), QStringLiteral("list")}));
}

TEST_F(PullRequestTest, OnlyASucceedingRunWithAPullRequestAddressIsAccepted)
{
    // gh failed, although its output carries addresses (one even shaped like a pull request).
    qputenv("FAKE_GH", "fail");
    EXPECT_EQ(open(m_repo.path(), QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("t")),
              (PullRequestResult{false, std::nullopt, QStringLiteral("gh pr create failed (auth? remote?)")}));
    // gh succeeded with an address that is not a pull request.
    qputenv("FAKE_GH", "not-a-pr");
    EXPECT_EQ(open(m_repo.path(), QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("t")),
              (PullRequestResult{false, std::nullopt, QStringLiteral("gh pr create failed (auth? remote?)")}));
}

TEST_F(PullRequestTest, RefusalsReachTheUser)
{
    EXPECT_EQ(open(m_repo.path(), QStringLiteral("main"), QStringLiteral("main"), QStringLiteral("t")),
              (PullRequestResult{false, std::nullopt, QStringLiteral("Reviewed branch is the target — nothing to PR")}));
    EXPECT_EQ(open(m_repo.path(), QStringLiteral("nope"), QStringLiteral("main"), QStringLiteral("t")),
              (PullRequestResult{false, std::nullopt, QStringLiteral("could not push nope to origin")}));
    EXPECT_EQ(open(m_repo.path(), QStringLiteral("--force"), QStringLiteral("main"), QStringLiteral("t")),
              (PullRequestResult{false, std::nullopt, QStringLiteral("could not push --force to origin")}));
    EXPECT_FALSE(QFileInfo::exists(m_log)) << "gh was not asked";

    // Without gh on the PATH.
    RunRequest request = EngineReview::pullRequestRequest(m_repo.path(), QStringLiteral("feature"), QStringLiteral("main"),
                                                              QStringLiteral("t"));
    request.extraEnv[QStringLiteral("PATH")] = QStringLiteral("/usr/bin:/bin");
    EXPECT_EQ(ReviewReadings::pullRequestResult(test::runOffMain(request).stdout),
              (PullRequestResult{false, std::nullopt, QStringLiteral("gh CLI not installed (sudo apt install gh)")}));
}

TEST(PullRequestResultTest, ReadsTheAnswer)
{
    EXPECT_EQ(ReviewReadings::pullRequestResult(QStringLiteral("OK:https://github.com/o/r/pull/3\n")),
              (PullRequestResult{true, QStringLiteral("https://github.com/o/r/pull/3"), QStringLiteral("PR opened")}));
    EXPECT_EQ(ReviewReadings::pullRequestResult(QStringLiteral("ERR:could not push x to origin")),
              (PullRequestResult{false, std::nullopt, QStringLiteral("could not push x to origin")}));
    EXPECT_EQ(ReviewReadings::pullRequestResult(QStringLiteral("something else")),
              (PullRequestResult{false, std::nullopt, QStringLiteral("something else")}));
    EXPECT_EQ(ReviewReadings::pullRequestResult(QString()), (PullRequestResult{false, std::nullopt, QStringLiteral("PR failed")}));
}

} // namespace
} // namespace orvane
