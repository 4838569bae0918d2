#include "readiness/AccountFolderChecks.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>

using namespace orvane;
using namespace orvane::test;

TEST(AccountFolderChecksTest, GitHubIsConnectedOnlyWhenGhSaysLoggedIn)
{
    struct Case {
        const char* output;
        const char* title;
        std::optional<PreflightFix> fix;
        const char* evidence;
    };
    const auto signIn = PreflightFix::withCommand(PreflightFix::Kind::SignIn, {"gh", "auth", "login"});
    const Case cases[] = {
        {"github.com\n  \t\u2713 Logged in to github.com account octo (keyring)\n  - Token: gho_abcdefghijkl\n", "GitHub is connected",
         std::nullopt, "\u2713 Logged in to github.com account ••• (keyring)"},
        {"You are not logged into any GitHub hosts. To log in, run: gh auth login", "GitHub is not connected", signIn,
         "You are not logged into any GitHub hosts. To log in, run: gh auth login"},
        // The shell's own words are not shown.
        {"zsh:1: command not found: gh", "GitHub is not connected",
         PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {"gh"}), "not on PATH"},
        {"something odd happened", "GitHub is not connected", signIn, "something odd happened"},
    };
    for (const Case& c : cases) {
        const PreflightCheck check = AccountFolderChecks::gitHubCheck(0, QString::fromUtf8(c.output));
        EXPECT_EQ(check.id, QStringLiteral("gh"));
        EXPECT_EQ(check.gate, PreflightCheck::Gate::PullRequests);
        EXPECT_EQ(check.titleKey, QString::fromUtf8(c.title)) << c.output;
        EXPECT_EQ(check.fix, c.fix) << c.output;
        EXPECT_EQ(check.evidence, QString::fromUtf8(c.evidence)) << c.output;
    }
    EXPECT_EQ(AccountFolderChecks::gitHubCheck(0, QString(300, QLatin1Char('x'))).evidence->size(), 160);
}

// What gh prints can hold the token it was given; the evidence is shown on the readiness
// screen and handed to the phone and the test drive.
TEST(AccountFolderChecksTest, GitHubEvidenceNeverShowsAToken)
{
    const QString token = QStringLiteral("ghp_abcdefghijklmnopqrstuvwxyz0123456789");
    const QString failed = QStringLiteral("github.com\n  X Failed to log in to github.com account octo (GH_TOKEN)\n"
                                          "  - The token in GH_TOKEN is invalid.\n  - Token: ")
                           + token;
    const PreflightCheck check = AccountFolderChecks::gitHubCheck(1, failed);
    EXPECT_EQ(check.titleKey, QStringLiteral("GitHub is not connected"));
    EXPECT_FALSE(check.evidence->contains(QStringLiteral("ghp_"))) << check.evidence->toStdString();
    EXPECT_FALSE(check.evidence->contains(QStringLiteral("octo"))) << check.evidence->toStdString();
    // A token across the cut is hidden before the cut, not left as a head too short to look
    // like one.
    const QString across = QStringLiteral("The token is invalid: ") + QString(133, u'.') + u' ' + token;
    const PreflightCheck cut = AccountFolderChecks::gitHubCheck(1, across);
    EXPECT_FALSE(cut.evidence->contains(QStringLiteral("ghp"))) << cut.evidence->toStdString();
    EXPECT_TRUE(cut.evidence->endsWith(QStringLiteral(". •••"))) << cut.evidence->toStdString();
}

// The words of the application in the evidence are shown in the interface's language, not
// the shell's or in English.
TEST(AccountFolderChecksTest, EvidenceInTheApplicationsWordsIsTranslated)
{
    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/readiness_uk.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
    const PreflightCheck noGh = AccountFolderChecks::gitHubCheck(127, QStringLiteral("zsh:1: command not found: gh"));
    const PreflightCheck noBrowser = AccountFolderChecks::browserCheck(std::nullopt, std::nullopt, false);
    QCoreApplication::removeTranslator(&ukrainian);
    EXPECT_EQ(noGh.evidence, QStringLiteral("немає в PATH"));
    EXPECT_EQ(noBrowser.evidence, QStringLiteral("жодного з Chrome / Chromium / Edge / Brave"));
}

TEST(AccountFolderChecksTest, FoldersAreCountedWithRepeatsAndTheFirstThreeUnreadableShown)
{
    const auto none = AccountFolderChecks::foldersCheck({}, [](const QString&) { return true; });
    EXPECT_EQ(none.status, PreflightCheck::Status::Unknown);
    EXPECT_EQ(none.gate, PreflightCheck::Gate::Convenience);
    EXPECT_EQ(none.detailKey, QStringLiteral("Nothing is connected yet."));

    const auto all = AccountFolderChecks::foldersCheck({"/a", "/b", "/a"}, [](const QString&) { return true; });
    EXPECT_EQ(all.status, PreflightCheck::Status::Ready);
    EXPECT_EQ(all.gate, PreflightCheck::Gate::AllWork);
    EXPECT_EQ(all.evidence, QStringLiteral("3 folders"));

    const auto some = AccountFolderChecks::foldersCheck({"/ok", "/x1", "/x2", "/ok2", "/x3", "/x4", "/x5"},
                                                        [](const QString& path) { return path.startsWith(QLatin1String("/ok")); });
    EXPECT_EQ(some.status, PreflightCheck::Status::Missing);
    EXPECT_EQ(some.gate, PreflightCheck::Gate::AffectedWork);
    EXPECT_EQ(some.titleKey, QStringLiteral("Some folders cannot be read"));
    EXPECT_EQ(some.evidence, QStringLiteral("/x1\n/x2\n/x3"));
}

TEST(AccountFolderChecksTest, OneFolderIsCountedInTheSingularInEnglish)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/readiness_en.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&english));
    const auto one = AccountFolderChecks::foldersCheck({"/a"}, [](const QString&) { return true; });
    const auto two = AccountFolderChecks::foldersCheck({"/a", "/b"}, [](const QString&) { return true; });
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(one.evidence, QStringLiteral("1 folder"));
    EXPECT_EQ(two.evidence, QStringLiteral("2 folders"));
}

TEST(AccountFolderChecksTest, TrustIsJudgedFromClaudeCodesFileAndNoTableTrustsNothing)
{
    const QString base = QFileInfo(makeTempDir(QStringLiteral("trust-cases"))).canonicalFilePath();
    const QString repo = base + QStringLiteral("/shop");
    const QString inside = repo + QStringLiteral("/web");
    const QString plain = base + QStringLiteral("/notes");
    ASSERT_TRUE(QDir().mkpath(repo + QStringLiteral("/.git")));
    ASSERT_TRUE(QDir().mkpath(inside));
    ASSERT_TRUE(QDir().mkpath(plain));
    auto trusting = [](const QStringList& folders) {
        QJsonObject projects;
        for (const QString& folder : folders)
            projects.insert(folder, QJsonObject{{QStringLiteral("hasTrustDialogAccepted"), true}});
        return QJsonDocument(QJsonObject{{QStringLiteral("projects"), projects}}).toJson();
    };
    using File = AccountFolderChecks::TrustFile;
    struct Case {
        const char* name;
        File file;
        std::optional<QStringList> untrusted;
    };
    const Case cases[] = {
        {"no file", {File::State::Missing, {}}, QStringList{plain, repo}},
        {"unreadable", {File::State::Unreadable, {}}, std::nullopt},
        {"not json", {File::State::Read, "{oops"}, std::nullopt},
        {"an array", {File::State::Read, "[]"}, std::nullopt},
        {"no projects table", {File::State::Read, R"({"hasCompletedOnboarding": true})"}, QStringList{plain, repo}},
        {"the git root trusted", {File::State::Read, trusting({repo})}, QStringList{plain}},
        {"the folder itself trusted", {File::State::Read, trusting({inside, plain})}, QStringList{}},
        // The walk up from a folder in a repository stops at its root.
        {"a parent of both", {File::State::Read, trusting({base})}, QStringList{repo}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountFolderChecks::untrustedRoots({inside, plain, inside}, c.file), c.untrusted) << c.name;

    const PreflightCheck asks = AccountFolderChecks::folderTrustCheck(QStringList{plain, repo});
    EXPECT_EQ(asks.status, PreflightCheck::Status::Missing);
    EXPECT_EQ(asks.evidence, QStringLiteral("notes, shop"));
    EXPECT_EQ(asks.fix, PreflightFix::withItems(PreflightFix::Kind::TrustFolders, {plain, repo}));
    EXPECT_EQ(AccountFolderChecks::folderTrustCheck(QStringList{}).titleKey, QStringLiteral("Folders are trusted"));
    EXPECT_EQ(AccountFolderChecks::folderTrustCheck(std::nullopt).status, PreflightCheck::Status::Unknown);
    EXPECT_EQ(AccountFolderChecks::untrustedRoots({}, {File::State::Missing, {}}), QStringList{});
}

TEST(AccountFolderChecksTest, TheTrustFileIsReadAsItIsFound)
{
    const QString folder = makeTempDir(QStringLiteral("trust-file"));
    EXPECT_EQ(AccountFolderChecks::readTrustFile(folder + QStringLiteral("/absent.json")).state,
              AccountFolderChecks::TrustFile::State::Missing);
    EXPECT_EQ(AccountFolderChecks::readTrustFile(folder).state, AccountFolderChecks::TrustFile::State::Unreadable);
    writeFile(folder + QStringLiteral("/c.json"), "{}");
    EXPECT_EQ(AccountFolderChecks::readTrustFile(folder + QStringLiteral("/c.json")).bytes, QByteArray("{}"));
}

TEST(AccountFolderChecksTest, BrowserToolServersAreFoundByNameOrArguments)
{
    struct Case {
        const char* json;
        bool server;
    };
    const Case cases[] = {
        {R"({"mcpServers": {"chrome-devtools": 5}})", true},
        {R"({"mcpServers": {"web": {"command": "npx", "args": ["-y", "chrome-devtools-mcp@0.6.1"]}}})", true},
        {R"({"mcpServers": {"web": {"command": "chrome-devtools-mcp", "args": ["--headless"]}}})", false},
        {R"({"mcpServers": {"Chrome-DevTools": {}}})", false},
        {R"({"mcpServers": []})", false},
        {R"({"projects": {}})", false},
        {"not json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountFolderChecks::configHasBrowserServer(c.json), c.server) << c.json;

    EXPECT_EQ(AccountFolderChecks::browserCheck(AccountFolderChecks::OwnBrowser{3, 5, {}}, std::nullopt, false).evidence,
              QStringLiteral("Google Chrome \u00B7 3/5"));
    EXPECT_EQ(AccountFolderChecks::browserCheck(AccountFolderChecks::OwnBrowser{1, 2, QStringLiteral("/usr/bin/chromium")},
                                                QStringLiteral("Chromium"), false)
                  .evidence,
              QStringLiteral("Chromium \u00B7 1/2"));
    EXPECT_EQ(AccountFolderChecks::browserCheck(std::nullopt, QStringLiteral("Chromium"), true).evidence,
              QStringLiteral("Chromium \u00B7 chrome-devtools"));
    EXPECT_EQ(AccountFolderChecks::browserCheck(std::nullopt, QStringLiteral("Chromium"), false).titleKey,
              QStringLiteral("Browser control is not wired up"));
    EXPECT_EQ(AccountFolderChecks::browserCheck(std::nullopt, std::nullopt, false).titleKey, QStringLiteral("No browser for web work"));
}

TEST(AccountFolderChecksTest, ALauncherUnderTheFormerNameIsShown)
{
    EXPECT_EQ(AccountFolderChecks::oldCopyCheck(std::nullopt, QStringLiteral("/l/orvane.desktop")).status, PreflightCheck::Status::Ready);
    const auto both = AccountFolderChecks::oldCopyCheck(QStringLiteral("/l/corvathane.desktop"), QStringLiteral("/l/orvane.desktop"));
    EXPECT_EQ(both.titleKey, QStringLiteral("Orvane is installed twice"));
    EXPECT_EQ(both.evidence, QStringLiteral("/l/corvathane.desktop\n/l/orvane.desktop"));
    EXPECT_EQ(both.fix, PreflightFix::withItems(PreflightFix::Kind::RevealInFiles, {"/l/corvathane.desktop"}));
    const auto old = AccountFolderChecks::oldCopyCheck(QStringLiteral("/l/corvathane.desktop"), std::nullopt);
    EXPECT_EQ(old.titleKey, QStringLiteral("Orvane still has its old name on disk"));
    EXPECT_EQ(old.evidence, QStringLiteral("/l/corvathane.desktop"));
}
