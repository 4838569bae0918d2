#include "agents/ClaudeCodeConfig.h"
#include "agents/ForeignJsonFile.h"
#include "persistence/CanonicalPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orvane {
namespace {

using Trust = ClaudeCodeConfig::Trust;

QJsonObject objectOf(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

class ClaudeCodeConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = QDir(test::makeTempDir(QStringLiteral("claudeconf"))).canonicalPath();
        repo = root + QStringLiteral("/work/repo");
        QDir().mkpath(repo + QStringLiteral("/.git"));
        QDir().mkpath(repo + QStringLiteral("/app/src"));
        QDir().mkpath(root + QStringLiteral("/plain/inner"));
        file = root + QStringLiteral("/home/.claude.json");
    }

    // A configuration whose "projects" lists the given folders with the given acceptance.
    static QByteArray config(const std::vector<std::pair<QString, QJsonValue>>& entries)
    {
        QJsonObject projects;
        for (const auto& [path, accepted] : entries)
            projects.insert(path, accepted.isObject() ? accepted : QJsonObject{{QStringLiteral("hasTrustDialogAccepted"), accepted}});
        return QJsonDocument(QJsonObject{{QStringLiteral("projects"), projects}}).toJson();
    }

    QString root;
    QString repo;
    QString file;
};

TEST_F(ClaudeCodeConfigTest, ProjectRootIsTheNearestFolderWithGit)
{
    EXPECT_EQ(ClaudeCodeConfig::projectRoot(repo + QStringLiteral("/app/src")), repo);
    EXPECT_EQ(ClaudeCodeConfig::projectRoot(repo), repo);
    // A ".git" file (a linked worktree) counts as well.
    const QString worktree = root + QStringLiteral("/wt");
    test::writeFile(worktree + QStringLiteral("/.git"), "gitdir: elsewhere\n");
    EXPECT_EQ(ClaudeCodeConfig::projectRoot(worktree), worktree);
    EXPECT_EQ(ClaudeCodeConfig::projectRoot(root + QStringLiteral("/plain/inner")), std::nullopt);
    EXPECT_EQ(ClaudeCodeConfig::projectRoot(QStringLiteral("/")), std::nullopt);
}

TEST_F(ClaudeCodeConfigTest, TrustWalksUpToTheStopFolder)
{
    const QString inner = repo + QStringLiteral("/app/src");
    const QString plain = root + QStringLiteral("/plain/inner");
    const QJsonValue yes(true);
    const struct {
        const char* what;
        QString folder;
        QByteArray bytes;
        std::optional<QString> stop;
        Trust expected;
    } cases[] = {
        {"git root recorded", inner, config({{repo, yes}}), repo, Trust::Trusted},
        {"the folder itself recorded", inner, config({{inner, yes}}), repo, Trust::Trusted},
        {"only above the git root", inner, config({{root + QStringLiteral("/work"), yes}}), repo, Trust::NotTrusted},
        {"above, without a stop", plain, config({{root, yes}}), std::nullopt, Trust::Trusted},
        {"root never counts", plain, config({{QStringLiteral("/"), yes}}), std::nullopt, Trust::NotTrusted},
        {"accepted false", inner, config({{repo, QJsonValue(false)}}), repo, Trust::NotTrusted},
        {"accepted as text", inner, config({{repo, QJsonValue(QStringLiteral("true"))}}), repo, Trust::NotTrusted},
        {"entry not an object", inner,
         QJsonDocument(QJsonObject{{QStringLiteral("projects"), QJsonObject{{repo, true}}}}).toJson(), repo, Trust::NotTrusted},
        {"no projects", inner, R"({"hasCompletedOnboarding":true})", repo, Trust::Unknown},
        {"projects not an object", inner, R"({"projects":[]})", repo, Trust::Unknown},
        {"not an object", inner, "[1]", repo, Trust::Unknown},
        {"empty", inner, "", repo, Trust::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClaudeCodeConfig::isTrusted(c.folder, c.bytes, c.stop), c.expected) << c.what;
}

TEST_F(ClaudeCodeConfigTest, UntrustedRootNamesTheTrustKey)
{
    const QString inner = repo + QStringLiteral("/app/src");
    test::writeFile(file, config({{root + QStringLiteral("/other"), QJsonValue(true)}}));
    EXPECT_EQ(ClaudeCodeConfig::untrustedRoot(inner, file), repo);
    EXPECT_EQ(ClaudeCodeConfig::untrustedRoot(root + QStringLiteral("/plain/inner"), file), root + QStringLiteral("/plain/inner"));

    test::writeFile(file, config({{repo, QJsonValue(true)}}));
    EXPECT_EQ(ClaudeCodeConfig::untrustedRoot(inner, file), std::nullopt);
    test::writeFile(file, R"({"other":1})");
    EXPECT_EQ(ClaudeCodeConfig::untrustedRoot(inner, file), std::nullopt);
    EXPECT_EQ(ClaudeCodeConfig::untrustedRoot(inner, root + QStringLiteral("/missing.json")), std::nullopt);
}

TEST_F(ClaudeCodeConfigTest, TrustCheckReadsTheHomeFileAndNamesTheFolder)
{
    ASSERT_EQ(ClaudeCodeConfig::personalFile(), QDir::homePath() + QStringLiteral("/.claude.json"));
    test::writeFile(ClaudeCodeConfig::personalFile(), config({}));
    EXPECT_EQ(ClaudeCodeConfig::trustCheck(repo + QStringLiteral("/app")),
              QStringLiteral("Claude Code has not been trusted with “repo” yet."));
    ASSERT_TRUE(ClaudeCodeConfig::markTrusted(repo + QStringLiteral("/app"), ClaudeCodeConfig::personalFile()));
    EXPECT_EQ(ClaudeCodeConfig::trustCheck(repo + QStringLiteral("/app")), std::nullopt);
    QFile::remove(ClaudeCodeConfig::personalFile());
}

TEST_F(ClaudeCodeConfigTest, PersonalFileMovesWithClaudeConfigDir)
{
    // Claude Code keeps ".claude.json" inside the folder CLAUDE_CONFIG_DIR names.
    const QString folder = test::makeTempDir(QStringLiteral("claude-config"));
    test::writeFile(QDir::homePath() + QStringLiteral("/.claude.json"), config({{repo, QJsonValue(true)}}));
    qputenv("CLAUDE_CONFIG_DIR", folder.toUtf8());
    const QString personal = ClaudeCodeConfig::personalFile();
    test::writeFile(personal, config({}));
    const auto check = ClaudeCodeConfig::trustCheck(repo + QStringLiteral("/app"));
    qunsetenv("CLAUDE_CONFIG_DIR");
    QFile::remove(QDir::homePath() + QStringLiteral("/.claude.json"));
    EXPECT_EQ(personal, folder + QStringLiteral("/.claude.json"));
    EXPECT_EQ(check, QStringLiteral("Claude Code has not been trusted with “repo” yet."));
}

TEST_F(ClaudeCodeConfigTest, MarkTrustedAddsTheDefaultEntryAndKeepsEverythingElse)
{
    // Claude Code's own keys, at every level, with an integer beyond double precision.
    test::writeFile(file, R"({"userID":"a/b","numStartups":9007199254740993,"oauthAccount":{"z":1,"a":[1,2]},)"
                          R"("projects":{"/elsewhere":{"allowedTools":["Bash"],"hasTrustDialogAccepted":false,"x":{"y":2}}}})");
    ::umask(0); // the file must come out owner-only however the process is set up
    const bool written = ClaudeCodeConfig::markTrusted(repo + QStringLiteral("/app/src"), file);
    ::umask(022);
    ASSERT_TRUE(written);

    const QByteArray bytes = test::readFile(file);
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains("\\/"));
    EXPECT_TRUE(bytes.startsWith(R"({"numStartups":9007199254740993,"oauthAccount":{"a":[1,2],"z":1},"projects":{)"))
        << bytes.toStdString();
    const QJsonObject top = objectOf(bytes);
    EXPECT_EQ(top.value(QStringLiteral("userID")).toString(), QStringLiteral("a/b"));
    const QJsonObject projects = top.value(QStringLiteral("projects")).toObject();
    EXPECT_EQ(projects.value(QStringLiteral("/elsewhere")).toObject(),
              objectOf(R"({"allowedTools":["Bash"],"hasTrustDialogAccepted":false,"x":{"y":2}})"));
    EXPECT_EQ(projects.value(repo).toObject(), objectOf(R"({"allowedTools":[],"mcpContextUris":[],"mcpServers":{},)"
                                                        R"("enabledMcpjsonServers":[],"disabledMcpjsonServers":[],)"
                                                        R"("hasClaudeMdExternalIncludesApproved":false,)"
                                                        R"("hasClaudeMdExternalIncludesWarningShown":false,)"
                                                        R"("hasTrustDialogAccepted":true})"));
    EXPECT_EQ(projects.size(), 2);
    EXPECT_EQ(ClaudeCodeConfig::isTrusted(repo + QStringLiteral("/app"), bytes, repo), Trust::Trusted);

    // Marking again keeps the members of the existing entry.
    test::writeFile(file, R"({"projects":{")" + repo.toUtf8() + R"(":{"allowedTools":["Read"],"hasTrustDialogAccepted":false}}})");
    ASSERT_TRUE(ClaudeCodeConfig::markTrusted(repo, file));
    EXPECT_EQ(objectOf(test::readFile(file)).value(QStringLiteral("projects")).toObject().value(repo).toObject(),
              objectOf(R"({"allowedTools":["Read"],"hasTrustDialogAccepted":true})"));
}

TEST_F(ClaudeCodeConfigTest, MarkTrustedNeverCreatesOrOverwritesWhatItCannotRead)
{
    EXPECT_FALSE(ClaudeCodeConfig::markTrusted(repo, file));
    EXPECT_FALSE(QFileInfo::exists(file));
    for (const QByteArray& content : {QByteArray(), QByteArray("[]"), QByteArray("{\"projects\": ")}) {
        test::writeFile(file, content);
        EXPECT_FALSE(ClaudeCodeConfig::markTrusted(repo, file));
        EXPECT_FALSE(ClaudeCodeConfig::markOnboarded(file));
        EXPECT_EQ(test::readFile(file), content);
    }
    // "projects" that is no object starts afresh.
    test::writeFile(file, R"({"projects":7,"keep":true})");
    ASSERT_TRUE(ClaudeCodeConfig::markTrusted(repo, file));
    const QJsonObject top = objectOf(test::readFile(file));
    EXPECT_TRUE(top.value(QStringLiteral("keep")).toBool());
    EXPECT_TRUE(top.value(QStringLiteral("projects")).toObject().contains(repo));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".claude.json")});
}

// An agent can put a pipe or a device where Claude Code keeps its configuration: it is
// read as nothing at once, never waited on, and never written over or through.
TEST_F(ClaudeCodeConfigTest, APipeOrADeviceAsTheConfigurationIsNeitherWaitedOnNorWrittenOver)
{
    const QString targets = test::makeTempDir(QStringLiteral("claudeconf-targets"));
    const QString pipe = targets + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A zero device of the test's own, so that no mistake can reach the system's.
    const QString device = targets + QStringLiteral("/zero");
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    std::vector<Case> cases = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }},
        {"a link to a pipe", [&] { ASSERT_TRUE(QFile::link(pipe, file)); }},
    };
    if (haveDevice)
        cases.push_back({"a link to a device", [&] { ASSERT_TRUE(QFile::link(device, file)); }});
    QDir().mkpath(QFileInfo(file).absolutePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        c.plant();
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &before), 0);
        EXPECT_EQ(ClaudeCodeConfig::untrustedRoot(repo, file), std::nullopt);
        EXPECT_FALSE(ClaudeCodeConfig::markTrusted(repo, file));
        EXPECT_FALSE(ClaudeCodeConfig::markOnboarded(file));
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "left where it is";
        EXPECT_EQ(QFileInfo(pipe).isFile(), false);
        if (haveDevice) {
            struct stat node {};
            ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &node), 0);
            EXPECT_TRUE(S_ISCHR(node.st_mode));
        }
    }
    QFile::remove(file);
}

TEST_F(ClaudeCodeConfigTest, MarkTrustedRecordsTheRealpathFormToo)
{
    // The canonical form the caller knew names a link (it was made after the canonical
    // form was taken); Claude Code looks folders up by their physical path.
    const QString link = root + QStringLiteral("/linked-repo");
    ASSERT_EQ(CanonicalPaths::canonicalPath(link), link);
    ASSERT_TRUE(QFile::link(repo, link));
    test::writeFile(file, R"({"projects":{}})");
    ASSERT_TRUE(ClaudeCodeConfig::markTrusted(link, file));
    const QJsonObject projects = objectOf(test::readFile(file)).value(QStringLiteral("projects")).toObject();
    EXPECT_EQ(projects.value(repo).toObject(), objectOf(R"({"hasTrustDialogAccepted":true})"));
    EXPECT_EQ(projects.value(link).toObject().size(), 8);
    EXPECT_TRUE(projects.value(link).toObject().value(QStringLiteral("hasTrustDialogAccepted")).toBool());
}

TEST_F(ClaudeCodeConfigTest, ASymlinkedFileStaysALink)
{
    const QString dotfiles = root + QStringLiteral("/dotfiles/claude.json");
    test::writeFile(dotfiles, R"({"theme":"dark"})");
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("../dotfiles/claude.json"), file));
    ASSERT_TRUE(ClaudeCodeConfig::markOnboarded(file));
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_EQ(objectOf(test::readFile(dotfiles)), objectOf(R"({"theme":"dark","hasCompletedOnboarding":true})"));
    EXPECT_EQ(QDir(root + QStringLiteral("/dotfiles")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("claude.json")});

    // A link whose target does not exist yet: the file is created at the target.
    const QString dangling = root + QStringLiteral("/home/dangling.json");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/dotfiles/new.json"), dangling));
    ASSERT_TRUE(ClaudeCodeConfig::markOnboarded(dangling));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(objectOf(test::readFile(root + QStringLiteral("/dotfiles/new.json"))), objectOf(R"({"hasCompletedOnboarding":true})"));
}

TEST_F(ClaudeCodeConfigTest, AWriteByClaudeCodeMeanwhileIsKept)
{
    test::writeFile(file, R"({"projects":{},"numStartups":1})");
    ForeignJsonFile config(file);
    int clashes = 0;
    int tempMode = -1;
    config.setBeforeReplace([&] {
        // The new content already lies beside the file, owner-only.
        QStringList temps = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        temps.removeAll(QStringLiteral(".claude.json"));
        if (temps.size() == 1)
            tempMode = modeOf(QFileInfo(file).absolutePath() + QLatin1Char('/') + temps.first());
        if (clashes++ == 0)
            test::writeFile(file, R"({"projects":{},"numStartups":2,"oauthAccount":{"email":"x"}})");
    });
    const auto outcome = config.update(ForeignJsonFile::WhenMissing::Refuse, [](QJsonObject& top) {
        top.insert(QStringLiteral("hasCompletedOnboarding"), true);
        return ForeignJsonFile::Edit::Write;
    });
    EXPECT_EQ(outcome, ForeignJsonFile::Outcome::Written);
    EXPECT_EQ(clashes, 2);
    EXPECT_EQ(tempMode, 0600);
    EXPECT_EQ(objectOf(test::readFile(file)),
              objectOf(R"({"projects":{},"numStartups":2,"oauthAccount":{"email":"x"},"hasCompletedOnboarding":true})"));
}

TEST_F(ClaudeCodeConfigTest, AFileThatKeepsChangingIsLeftAsItsOwnerWroteIt)
{
    test::writeFile(file, R"({"n":0})");
    ForeignJsonFile config(file);
    int n = 0;
    config.setBeforeReplace([&] { test::writeFile(file, QByteArray(R"({"n":)") + QByteArray::number(++n) + "}"); });
    const auto outcome = config.update(ForeignJsonFile::WhenMissing::Refuse, [](QJsonObject& top) {
        top.insert(QStringLiteral("mine"), true);
        return ForeignJsonFile::Edit::Write;
    });
    EXPECT_EQ(outcome, ForeignJsonFile::Outcome::Failed);
    EXPECT_EQ(n, ForeignJsonFile::kAttempts);
    EXPECT_EQ(test::readFile(file), QByteArray(R"({"n":)") + QByteArray::number(n) + "}");
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".claude.json")});
}

TEST_F(ClaudeCodeConfigTest, ForgetFolderOnlyForgetsFoldersThatAreGone)
{
    const QString gone = root + QStringLiteral("/copies/run-1");
    const QByteArray original = R"({"projects":{")" + gone.toUtf8() + R"(":{"hasTrustDialogAccepted":true},"/kept":{}}})";
    test::writeFile(file, original);

    // Still there: nothing changes.
    QDir().mkpath(gone);
    EXPECT_FALSE(ClaudeCodeConfig::forgetFolder(gone, file));
    EXPECT_EQ(test::readFile(file), original);
    orvane::test::removeTree(gone);

    ASSERT_TRUE(ClaudeCodeConfig::forgetFolder(gone, file));
    EXPECT_EQ(objectOf(test::readFile(file)), objectOf(R"({"projects":{"/kept":{}}})"));

    // A gone folder that was never listed: true, and the file is not rewritten.
    const QByteArray now = test::readFile(file);
    EXPECT_TRUE(ClaudeCodeConfig::forgetFolder(root + QStringLiteral("/never"), file));
    EXPECT_EQ(test::readFile(file), now);
    test::writeFile(file, R"({"no":"projects"})");
    EXPECT_FALSE(ClaudeCodeConfig::forgetFolder(gone, file));
    EXPECT_FALSE(ClaudeCodeConfig::forgetFolder(gone, root + QStringLiteral("/missing.json")));
}

TEST_F(ClaudeCodeConfigTest, ARefusedApiKeyIsReadByItsLast20CharactersAndApprovedInPlace)
{
    const QString key = QStringLiteral("sk-ant-api03-abcdefghij0123456789");
    const QString tail = QStringLiteral("abcdefghij0123456789");
    EXPECT_EQ(ClaudeCodeConfig::apiKeyTail(key), tail);
    EXPECT_EQ(ClaudeCodeConfig::apiKeyTail(QStringLiteral("short-key")), QStringLiteral("short-key"));
    EXPECT_EQ(ClaudeCodeConfig::apiKeyTail(QString()), std::nullopt);

    struct Case {
        const char* name;
        QByteArray bytes;
        bool refused;
    };
    const QByteArray rejected = R"({"customApiKeyResponses":{"approved":[],"rejected":[")" + tail.toUtf8() + R"("]}})";
    const std::vector<Case> cases{
        {"rejected", rejected, true},
        {"approved", R"({"customApiKeyResponses":{"approved":[")" + tail.toUtf8() + R"("],"rejected":[]}})", false},
        {"another key rejected", R"({"customApiKeyResponses":{"rejected":["zzzzzzzzzz0123456789"]}})", false},
        {"never asked", R"({"hasCompletedOnboarding":true})", false},
        {"no JSON", "{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClaudeCodeConfig::isApiKeyRefused(c.bytes, key), c.refused) << c.name;
    EXPECT_FALSE(ClaudeCodeConfig::isApiKeyRefused(rejected, QString())) << "no key in the environment";

    // Approving moves it across and keeps everything else, other keys' answers too.
    EXPECT_FALSE(ClaudeCodeConfig::approveApiKey(key, file)) << "no file: nothing created";
    test::writeFile(file, R"({"numStartups":9007199254740993,"customApiKeyResponses":{"approved":["older0123456789abcde"],)"
                          R"("rejected":["zzzzzzzzzz0123456789",")" + tail.toUtf8() + R"("],"note":1},"projects":{"/x":{}}})");
    EXPECT_TRUE(ClaudeCodeConfig::isApiKeyRefusedIn(file, key));
    ASSERT_TRUE(ClaudeCodeConfig::approveApiKey(key, file));
    const QByteArray bytes = test::readFile(file);
    EXPECT_FALSE(ClaudeCodeConfig::isApiKeyRefusedIn(file, key));
    EXPECT_TRUE(bytes.contains("9007199254740993"));
    EXPECT_EQ(objectOf(bytes).value(QStringLiteral("customApiKeyResponses")).toObject(),
              objectOf(R"({"approved":["older0123456789abcde",")" + tail.toUtf8()
                       + R"("],"rejected":["zzzzzzzzzz0123456789"],"note":1})"));
    EXPECT_EQ(objectOf(bytes).value(QStringLiteral("projects")).toObject(), objectOf(R"({"/x":{}})"));
    ASSERT_TRUE(ClaudeCodeConfig::approveApiKey(key, file));
    EXPECT_EQ(objectOf(test::readFile(file)).value(QStringLiteral("customApiKeyResponses")).toObject()
                  .value(QStringLiteral("approved")).toArray().size(), 2) << "approved once";
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".claude.json")});
}

TEST_F(ClaudeCodeConfigTest, Onboarding)
{
    const struct {
        QByteArray bytes;
        bool needs;
    } cases[] = {
        {R"({"hasCompletedOnboarding":true})", false},
        {R"({"hasCompletedOnboarding":false})", true},
        {R"({"hasCompletedOnboarding":"true"})", true},
        {R"({"hasCompletedOnboarding":1})", true},
        {R"({})", true},
        {"", false},
        {"[]", false},
        {"not json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClaudeCodeConfig::needsOnboarding(c.bytes), c.needs) << c.bytes.toStdString();

    // Read from the file: a home without one is a home where Claude Code never ran.
    QFile::remove(file);
    EXPECT_TRUE(ClaudeCodeConfig::needsOnboardingIn(file));
    for (const auto& c : cases) {
        test::writeFile(file, c.bytes);
        EXPECT_EQ(ClaudeCodeConfig::needsOnboardingIn(file), c.needs) << c.bytes.toStdString();
    }
    QFile::remove(file);

    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(ClaudeCodeConfig::markOnboarded(file));
    EXPECT_EQ(test::readFile(file), QByteArray(R"({"hasCompletedOnboarding":true})"));
    EXPECT_EQ(modeOf(file), 0600);

    test::writeFile(file, R"({"hasCompletedOnboarding":false,"theme":"light"})");
    ASSERT_TRUE(ClaudeCodeConfig::markOnboarded(file));
    EXPECT_EQ(test::readFile(file), QByteArray(R"({"hasCompletedOnboarding":true,"theme":"light"})"));

    // Something that exists but cannot be read as a file is never replaced.
    const QString folder = root + QStringLiteral("/home/folder.json");
    QDir().mkpath(folder + QStringLiteral("/inside"));
    EXPECT_FALSE(ClaudeCodeConfig::markOnboarded(folder));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
}

TEST_F(ClaudeCodeConfigTest, OnboardingBlockedMarker)
{
    const struct {
        QString output;
        bool blocked;
    } cases[] = {
        {QStringLiteral("handshake-blocked=onboarding"), true},
        {QStringLiteral("starting\r\nhandshake-blocked=onboarding\r\n"), true},
        {QStringLiteral("a\u2028handshake-blocked=onboarding\u0085b"), true},
        {QStringLiteral("handshake-blocked=onboarding  "), false},
        {QStringLiteral(" handshake-blocked=onboarding"), false},
        {QStringLiteral("Handshake-blocked=onboarding"), false},
        {QStringLiteral("handshake-blocked=trust"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClaudeCodeConfig::saysOnboardingBlocked(c.output), c.blocked) << c.output.toStdString();
}

} // namespace
} // namespace orvane
