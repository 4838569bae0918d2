/*
 * Checks how a Codex version is recognised, how npm is asked for the newest one, how long its
 * answer is kept and what shell command does the upgrade. The run tests copy a fake npm into a
 * temporary folder and steer it through FAKE_NPM_* environment variables. The fake logs one line
 * per run, so the number of lines tells a fresh answer from a kept one. The time is handed in as a
 * plain value, which lets six hours pass without waiting.
 */
#include "agents/advice/CodexUpgrade.h"

#include "AdviceTestSupport.h"
#include "support/AwaitReply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;

TEST(CodexUpgrade, VersionWords)
{
    // The length limit lies between the third and fourth rows: 32 characters pass, 33 do not.
    const struct {
        const char* text;
        bool version;
    } cases[] = {
        {"0.50.0", true},
        {"1.2.3-beta.1", true},
        {"12345678901234567890123456789012", true},
        {"123456789012345678901234567890123", false},
        {"v1.2.3", false},
        {"1.2 3", false},
        {"1.2_3", false},
        {"", false},
        {"-1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodexUpgrade::isVersionLike(QString::fromUtf8(c.text)), c.version) << c.text;

    // The last line that is not blank has to be the version itself. Warnings above it do no harm,
    // but a notice below it, as in the third row, leaves no answer at all.
    const struct {
        const char* output;
        std::optional<QString> version;
    } answers[] = {
        {"npm warn config production Use `--omit=dev` instead.\nnpm WARN deprecated x\n0.58.0\n", u("0.58.0")},
        {"0.58.0   \n\n", u("0.58.0")},
        {"0.58.0\nnpm notice New major version of npm available!\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& a : answers)
        EXPECT_EQ(CodexUpgrade::npmVersion(QString::fromUtf8(a.output)), a.version) << a.output;
}

class CodexUpgradeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        npmLog = test::makeTempDir(u("npm-log")) + u("/runs");
        env.set("FAKE_NPM_LOG", npmLog.toUtf8());
        env.unset("FAKE_NPM_STATUS");
        env.set("FAKE_NPM_OUTPUT", "npm warn using --force\n0.58.0\n");
    }

    // A copy of the fake npm in a folder of the given name.
    static QString npmIn(const QString& folderName)
    {
        const QString folder = test::makeTempDir(u("npm-home")) + u("/") + folderName;
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString npm = folder + u("/npm");
        EXPECT_TRUE(QFile::copy(test::adviceFixture("npm"), npm));
        QFile::setPermissions(npm, QFile::permissions(npm) | QFileDevice::ExeOwner);
        return npm;
    }

    // Builds a new CodexUpgrade for each question, so an answer that comes back without a new npm
    // run was kept outside that object.
    std::optional<QString> latest(const QString& npm, const QDateTime& at) const
    {
        const CodexUpgrade upgrade([at] { return at; });
        return test::awaitReply<std::optional<QString>>([&](QObject* context, auto done) { upgrade.latestVersion(npm, context, done); });
    }

    [[nodiscard]] QStringList runs() const
    {
        return QString::fromUtf8(test::readFile(npmLog)).split(u'\n', Qt::SkipEmptyParts);
    }

    test::AdviceEnv env;
    QString npmLog;
};

TEST_F(CodexUpgradeRunTest, AsksNpmOnceInSixHours)
{
    const QString npm = npmIn(u("bin"));
    EXPECT_EQ(latest(npm, test::kNow), u("0.58.0"));
    ASSERT_EQ(runs().size(), 1);
    EXPECT_EQ(runs().at(0), QFileInfo(npm).path() + u("\tview @openai/codex version")) << "npm's own folder comes first";

    // From here npm would say 0.59.0. At 21,599 seconds the kept 0.58.0 still comes back and the
    // log stays at one line; at exactly 21,600, six hours, npm is asked again.
    env.set("FAKE_NPM_OUTPUT", "0.59.0\n");
    EXPECT_EQ(latest(npm, test::kNow.addSecs(21'599)), u("0.58.0"));
    EXPECT_EQ(runs().size(), 1);
    EXPECT_EQ(latest(npm, test::kNow.addSecs(21'600)), u("0.59.0"));
    EXPECT_EQ(runs().size(), 2);
}

// The questions about this npm all carry the same time, so a kept failure would answer the next
// one too. Exit status 1, the unusable v0.58.0 and the good answer take one run each, which makes
// three.
TEST_F(CodexUpgradeRunTest, FailuresAreNotKept)
{
    const QString npm = npmIn(u("bin"));
    env.set("FAKE_NPM_STATUS", "1");
    EXPECT_EQ(latest(npm, test::kNow), std::nullopt);
    env.unset("FAKE_NPM_STATUS");
    env.set("FAKE_NPM_OUTPUT", "v0.58.0\n");
    EXPECT_EQ(latest(npm, test::kNow), std::nullopt);
    env.set("FAKE_NPM_OUTPUT", "0.58.0\n");
    EXPECT_EQ(latest(npm, test::kNow), u("0.58.0"));
    EXPECT_EQ(runs().size(), 3) << "each failed answer was asked again";
    EXPECT_EQ(latest(test::makeTempDir(u("no-npm")) + u("/npm"), test::kNow), std::nullopt);
}

TEST_F(CodexUpgradeRunTest, UpgradeCommandKeepsEveryPathOneWord)
{
    // A folder name that would run code if it reached the shell unquoted or in double quotes.
    const QString npm = npmIn(u("it's $(touch pwned) `touch pwned2` \"q\" \\ dir"));
    const QString command = CodexUpgrade::upgradeCommand(npm);
    const QString scratch = test::makeTempDir(u("upgrade-cwd"));
    // PATH names just the system folders here, so the npm folder expected at the start of the
    // logged line has to come from the command itself.
    const CommandResult r = test::runAside({
        .script = command,
        .cwd = scratch,
        .extraEnv = {{u("PATH"), u("/usr/bin:/bin")}},
        .timeout = 30,
    });
    EXPECT_EQ(r.exitCode, 0) << command.toStdString() << "\n" << r.stderr.toStdString();
    ASSERT_EQ(runs().size(), 1) << command.toStdString();
    EXPECT_EQ(runs().at(0), QFileInfo(npm).path() + u("\tinstall -g @openai/codex@latest"));
    // Both touch commands use relative names, so either one would leave its file in this working
    // folder.
    EXPECT_TRUE(QDir(scratch).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "the folder name ran as code";
}

} // namespace
} // namespace orvane
