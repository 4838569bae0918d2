// The commit sheet over real git folders: the engine's own commit-preview and dirty-state
// (resources/engine) and the fake claude of tests/fixtures/bin answering for the advisor.
#include "chat/commit/CommitSheetServices.h"
#include "chat/views/commit/CommitAsMeSheet.h"
#include "engine/EngineTestSupport.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/SupervisorClient.h"
#include "support/AwaitReply.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace orvane::test {
namespace {

using Stage = CommitReview::Stage;

// The engine client over a private state folder and the advisor with only the fake claude on
// its PATH (no Codex to fall back on); the answers are recorded.
struct RealServices final : CommitSheetServices {
    explicit RealServices(const QString& state)
        : client(SupervisorPaths{state}, engineRoot())
        , advisor([this](RunRequest request, QObject* context, ProcessRunner::Completion done) {
            request.extraEnv[QStringLiteral("PATH")] = onlyClaude;
            ProcessRunner::run(std::move(request), context, std::move(done));
        })
    {
        onlyClaude = makeTempDir(QStringLiteral("only-claude"));
        QFile::link(fixturesBin() + QStringLiteral("/claude"), onlyClaude + QStringLiteral("/claude"));
        onlyClaude += QStringLiteral(":/usr/bin:/bin");
    }

    void commitPreview(const QString& folder, QObject* context,
                       std::function<void(const std::optional<CommitPreview>&)> done) override
    {
        client.commands().commitPreview(folder, context, std::move(done));
    }
    void adviseCommit(const CommitPreview& preview, const QString& language, std::chrono::seconds limit, QObject* context,
                      std::function<void(const std::optional<CommitAdvisor::Advice>&)> done) override
    {
        ++advised;
        advisor.advise(preview, language, limit, context, std::move(done));
    }
    QString adviceLanguage() const override { return QStringLiteral("English"); }
    void answerDirtyTaskGate(const CommitAsMeRequest&, const QString& message) override { answers.append(message); }
    void closeCommitSheet(const QUuid&) override {}

    DirtyTree dirtyState(const QString& folder)
    {
        const auto tree = awaitReply<std::optional<DirtyTree>>(
            [&](QObject* c, auto d) { client.commands().dirtyState(folder, c, d); });
        EXPECT_TRUE(tree.has_value());
        return tree.value_or(DirtyTree{});
    }

    SupervisorClient client;
    CommitAdvisor advisor;
    QString onlyClaude;
    int advised = 0;
    QStringList answers;
};

class CommitSheetRealFolder : public ::testing::Test {
protected:
    CommitSheetRealFolder()
        : state(makeTempDir(QStringLiteral("engine state")))
        , stateEnv("SUPERVISOR_STATE_DIR", state)
        , log(makeTempDir(QStringLiteral("agent log")))
        , logEnv("FAKE_AGENT_LOG", log)
        , mode("FAKE_CLAUDE", QStringLiteral("text"))
        , services(std::make_shared<RealServices>(state))
    {
    }

    QString repository(bool identity = true, bool commit = true)
    {
        const QString folder = makeTempDir(QStringLiteral("commit repo"));
        git(folder, {"init", "-q", "-b", "main"});
        if (identity) {
            git(folder, {"config", "user.name", "Test User"});
            git(folder, {"config", "user.email", "test@example.org"});
        }
        if (commit) {
            writeFile(folder + "/a.txt", "one\n");
            writeFile(folder + "/b.txt", "bee\n");
            writeFile(folder + "/c.txt", "sea\n");
            writeFile(folder + "/d.txt", "dee\n");
            git(folder, {"add", "-A"});
            git(folder, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", "first"});
        }
        return folder;
    }

    // Opens the sheet for the folder's changes as the engine reports them and waits for its review.
    CommitAsMeSheet* open(const QString& folder)
    {
        const CommitAsMeRequest request{QUuid::createUuid(), CommitAsMeRequest::ChatTarget{QUuid::createUuid(), QUuid::createUuid()},
                                        folder, services->dirtyState(folder)};
        sheet = new CommitAsMeSheet(request, services);
        sheet->show();
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        EXPECT_TRUE(waitFor("the review", [&] {
            const Stage s = sheet->review().stage;
            return s != Stage::Checking && s != Stage::Reading;
        }));
        return sheet;
    }

    ~CommitSheetRealFolder() override { delete sheet.data(); }

    QString state;
    ScopedEnv stateEnv;
    QString log;
    ScopedEnv logEnv;
    ScopedEnv mode;
    std::shared_ptr<RealServices> services;
    QPointer<CommitAsMeSheet> sheet;
};

TEST_F(CommitSheetRealFolder, EveryKindOfChangeIsListedAndTheAdviceNamesTheCommit)
{
    const ScopedEnv output("FAKE_CLAUDE_OUTPUT",
                           QStringLiteral(R"({"type":"result","is_error":false,"structured_output":)"
                                          R"({"title":"Rework the notes","body":"","concerns":["<b>c.txt</b> goes & %1"]}})"));
    const QString repo = repository();
    writeFile(repo + "/new.txt", "new\n");                 // ??
    writeFile(repo + "/a.txt", "one\ntwo\n");              // M (unstaged)
    QFile::remove(repo + "/b.txt");                        // D
    writeFile(repo + "/added.txt", "added\n");             // A
    git(repo, {"add", "added.txt"});
    git(repo, {"mv", "c.txt", "renamed.txt"});             // R
    writeFile(repo + "/d.txt", "dee\nstaged\n");           // MM: staged and changed again
    git(repo, {"add", "d.txt"});
    writeFile(repo + "/d.txt", "dee\nstaged\nnot\n");

    CommitAsMeSheet* s = open(repo);
    const QStringList texts = s->visibleTexts();
    for (const char* path : {"new.txt", "a.txt", "b.txt", "added.txt", "renamed.txt", "d.txt"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(path))) << path;
    EXPECT_TRUE(texts.contains(QStringLiteral("6 files, all in one commit on “main”.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Some of it is staged and some is not. The commit takes all of it.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Author: Test User <test@example.org>")));
    ASSERT_EQ(s->review().stage, Stage::Advised);
    EXPECT_EQ(s->messageField()->toPlainText(), QStringLiteral("Rework the notes"));
    EXPECT_TRUE(texts.contains(QStringLiteral("• <b>c.txt</b> goes & %1")));
    EXPECT_FALSE(s->commitButton()->isEnabled());
    s->acknowledgeBox()->click();
    QTest::keyClick(s->messageField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(services->answers, QStringList{QStringLiteral("Rework the notes")});
}

TEST_F(CommitSheetRealFolder, ASecretAsksNoClaudeAndShutsTheCommit)
{
    const QString repo = repository();
    writeFile(repo + "/a.txt", "one\ntwo\n");
    writeFile(repo + "/deploy.pem", "-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n");
    git(repo, {"add", "deploy.pem"});
    CommitAsMeSheet* s = open(repo);
    ASSERT_EQ(s->review().stage, Stage::Secrets);
    EXPECT_TRUE(s->visibleTexts().contains(QStringLiteral("deploy.pem: private key")));
    EXPECT_EQ(services->advised, 0);
    EXPECT_FALSE(QFileInfo::exists(log + "/claude.args"));
    EXPECT_FALSE(s->commitButton()->isEnabled());
}

TEST_F(CommitSheetRealFolder, AnUnbornFolderKeepsInitialCommitAndGarbageAdviceKeepsOrvanesTitle)
{
    const ScopedEnv output("FAKE_CLAUDE_OUTPUT", QStringLiteral(R"({"structured_output":{"title":"Start it","body":"","concerns":[]}})"));
    const QString unborn = repository(true, false);
    writeFile(unborn + "/x.txt", "x\n");
    CommitAsMeSheet* s = open(unborn);
    EXPECT_TRUE(s->visibleTexts().contains(QStringLiteral("The first commit")));
    EXPECT_EQ(s->review().stage, Stage::Advised);
    EXPECT_EQ(s->messageField()->toPlainText(), QStringLiteral("Initial commit"));
    EXPECT_TRUE(s->commitButton()->isEnabled());
    delete sheet.data();

    const ScopedEnv garbage("FAKE_CLAUDE_OUTPUT", QStringLiteral("I would call it {not json"));
    const QString repo = repository();
    writeFile(repo + "/a.txt", "changed\n");
    CommitAsMeSheet* t = open(repo);
    EXPECT_EQ(t->review().stage, Stage::Unavailable);
    EXPECT_EQ(t->messageField()->toPlainText(), QStringLiteral("WIP: a.txt"));
    EXPECT_TRUE(t->commitButton()->isEnabled());
}

TEST_F(CommitSheetRealFolder, WithoutAGitIdentityTheCommitStaysShut)
{
    const ScopedEnv output("FAKE_CLAUDE_OUTPUT", QStringLiteral(R"({"structured_output":{"title":"Fix","body":"","concerns":[]}})"));
    const QString repo = repository(false);
    writeFile(repo + "/a.txt", "changed\n");
    CommitAsMeSheet* s = open(repo);
    EXPECT_FALSE(s->request().tree.author.has_value());
    EXPECT_EQ(s->review().stage, Stage::Advised);
    EXPECT_FALSE(s->commitButton()->isEnabled());
}

// A merge that stopped on conflicts: both sides changed one file (UU) and both added another (AA).
TEST_F(CommitSheetRealFolder, ConflictedFilesAreListedWithTheirMark)
{
    const ScopedEnv output("FAKE_CLAUDE_OUTPUT", QStringLiteral(R"({"structured_output":{"title":"Merge side","body":"","concerns":[]}})"));
    const QString repo = repository();
    git(repo, {"checkout", "-q", "-b", "side"});
    writeFile(repo + "/a.txt", "side\n");
    writeFile(repo + "/both.txt", "side\n");
    git(repo, {"add", "-A"});
    git(repo, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", "side"});
    git(repo, {"checkout", "-q", "main"});
    writeFile(repo + "/a.txt", "main\n");
    writeFile(repo + "/both.txt", "main\n");
    git(repo, {"add", "-A"});
    git(repo, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", "main"});
    git(repo, {"merge", "-q", "side"}); // stops on the conflicts
    CommitAsMeSheet* s = open(repo);
    std::vector<QString> kinds;
    for (const DirtyTree::Entry& e : s->request().tree.files)
        kinds.push_back(e.xy);
    EXPECT_EQ(kinds, (std::vector<QString>{QStringLiteral("UU"), QStringLiteral("AA")}));
    const QStringList texts = s->visibleTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("a.txt")));
    EXPECT_TRUE(texts.contains(QStringLiteral("both.txt")));
    EXPECT_EQ(texts.count(QStringLiteral("!")), 2);
    EXPECT_EQ(s->review().stage, Stage::Advised);
    EXPECT_TRUE(s->commitButton()->isEnabled());
}

// Claude that never answers: the sheet stops waiting at its own limit and the commit stays open.
TEST_F(CommitSheetRealFolder, AnAdviceThatOutlastsItsLimitLeavesOrvanesTitle)
{
    const ScopedEnv hang("FAKE_CLAUDE", QStringLiteral("hang"));
    const QString repo = repository();
    writeFile(repo + "/a.txt", "changed\n");
    const CommitAsMeRequest request{QUuid::createUuid(), CommitAsMeRequest::TaskTarget{BacklogTask{}}, repo,
                                    services->dirtyState(repo)};
    sheet = new CommitAsMeSheet(request, services, nullptr, CommitSheetLimits{std::chrono::seconds(60), std::chrono::milliseconds(300)});
    sheet->show();
    ASSERT_TRUE(waitFor("no advice", [&] { return sheet->review().stage == Stage::Unavailable; }));
    EXPECT_EQ(services->advised, 1);
    EXPECT_EQ(sheet->messageField()->toPlainText(), QStringLiteral("WIP: a.txt"));
    EXPECT_TRUE(sheet->commitButton()->isEnabled());
    // The advisor's own limit ends the run it started with all it started. On a busy machine
    // the limit can come before Claude has started its child, so the check is that nothing run
    // with this test's agent log is left, not that the child was seen.
    EXPECT_TRUE(waitFor("the advisor's run and its child to end", [&] {
        return processesWithEnvironment("FAKE_AGENT_LOG=" + log.toUtf8()).isEmpty();
    }));
}

// A preview that cannot be made (not a git folder) shuts the commit and says so.
TEST_F(CommitSheetRealFolder, AFolderThePreviewCannotReadIsUnchecked)
{
    const QString plain = makeTempDir(QStringLiteral("no git"));
    writeFile(plain + "/a.txt", "a\n");
    const CommitAsMeRequest request{QUuid::createUuid(), CommitAsMeRequest::ChatTarget{QUuid::createUuid(), QUuid::createUuid()},
                                    plain, DirtyTree{}};
    sheet = new CommitAsMeSheet(request, services);
    sheet->show();
    ASSERT_TRUE(waitFor("the review", [&] { return sheet->review().stage != Stage::Checking; }));
    EXPECT_EQ(sheet->review().stage, Stage::Unchecked);
    EXPECT_EQ(services->advised, 0);
    EXPECT_FALSE(sheet->commitButton()->isEnabled());
}

} // namespace
} // namespace orvane::test
