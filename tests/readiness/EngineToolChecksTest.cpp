#include "readiness/EngineToolChecks.h"

#include "FakeTools.h"
#include "readiness/CodexUpdate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace orvane;
using namespace orvane::test;

TEST(EngineToolChecksTest, TheEngineCheckFollowsTheInstallersState)
{
    using S = PreflightCheck::Status;
    struct Case {
        EngineInstaller::State state;
        const char* title;
        S status;
        std::optional<QString> evidence;
        bool fix;
    };
    const Case cases[] = {
        {EngineInstaller::Development{QStringLiteral("/home/u/checkout")}, "The work engine is installed", S::Ready,
         QStringLiteral("/home/u/checkout"), false},
        {EngineInstaller::Ready{QStringLiteral("/data/engine")}, "The work engine is installed", S::Ready, QStringLiteral("/data/engine"), false},
        {EngineInstaller::Stale{QStringLiteral("/data/engine")}, "The work engine is from an older version", S::Missing,
         QStringLiteral("/data/engine"), true},
        {EngineInstaller::NotInstalled{}, "The work engine is not installed yet", S::Missing, std::nullopt, true},
        {EngineInstaller::Unavailable{}, "The work engine is missing", S::Missing, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const PreflightCheck check = EngineToolChecks::engineCheck(c.state, std::nullopt);
        EXPECT_EQ(check.id, QStringLiteral("engine"));
        EXPECT_EQ(check.titleKey, QString::fromUtf8(c.title));
        EXPECT_EQ(check.status, c.status) << c.title;
        EXPECT_EQ(check.evidence, c.evidence) << c.title;
        EXPECT_EQ(check.fix == PreflightFix::of(PreflightFix::Kind::InstallEngine), c.fix) << c.title;
        EXPECT_FALSE(check.note);
    }
    const PreflightCheck dev = EngineToolChecks::engineCheck(EngineInstaller::Development{QStringLiteral("/c")}, std::nullopt);
    EXPECT_EQ(dev.detailKey, QStringLiteral("Running from your own checkout — your edits to it take effect directly."));
}

TEST(EngineToolChecksTest, TheNoteSaysWhatHoldsTheEngine)
{
    EngineBusy::Blocker leftovers{QStringLiteral("leftover processes"), {}, {{1, "watchdog.sh"}, {2, "pipeline.sh"}, {3, "message-pump.sh"}}, {}};
    EngineBusy::Blocker working{QStringLiteral("“shop” is working"), {{QStringLiteral("shop"), QStringLiteral("/p/shop"), QStringLiteral("s")}},
                                {{1, "watchdog.sh"}}, {}};
    EngineBusy::Blocker sessions{QStringLiteral("a worker session is open"), {}, {{1, "watchdog.sh"}}, {QStringLiteral("corvathane-x")}};
    EXPECT_EQ(EngineToolChecks::engineNote(leftovers), QStringLiteral("3 leftover processes from earlier runs will be stopped first."));
    EXPECT_EQ(EngineToolChecks::engineNote(working), QStringLiteral("Cannot be replaced while “shop” is working."));
    EXPECT_EQ(EngineToolChecks::engineNote(sessions), QStringLiteral("Cannot be replaced while a worker session is open."));
    EXPECT_EQ(EngineToolChecks::engineNote(std::nullopt), std::nullopt);
    EXPECT_EQ(EngineToolChecks::engineCheck(EngineInstaller::Stale{QStringLiteral("/e")}, leftovers).note,
              EngineToolChecks::engineNote(leftovers));
    EXPECT_FALSE(EngineToolChecks::engineCheck(EngineInstaller::Unavailable{}, leftovers).note);
}

TEST(EngineToolChecksTest, ToolsMissingFromPathOfferTheirPackages)
{
    const QStringList tools = EngineToolChecks::toolNames();
    EXPECT_EQ(tools, (QStringList{"jq", "python3", "tmux", "git"}));
    const QStringList packages{"jq", "python3", "tmux", "git"};
    for (int i = 0; i < tools.size(); ++i) {
        const PreflightCheck missing = EngineToolChecks::toolCheck(tools[i], QString(), false);
        EXPECT_EQ(missing.id, QStringLiteral("tool-") + tools[i]);
        EXPECT_EQ(missing.status, PreflightCheck::Status::Missing);
        EXPECT_EQ(missing.evidence, QStringLiteral("not on PATH"));
        EXPECT_EQ(missing.fix, PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {packages[i]}));
        const PreflightCheck found = EngineToolChecks::toolCheck(tools[i], QStringLiteral("/usr/bin/") + tools[i], false);
        EXPECT_EQ(found.status, PreflightCheck::Status::Ready);
        EXPECT_EQ(found.evidence, QStringLiteral("/usr/bin/") + tools[i]);
        EXPECT_EQ(found.titleKey, missing.titleKey) << "one title whatever the verdict";
        EXPECT_FALSE(found.fix);
    }
}

TEST(EngineToolChecksTest, ANewerCodexOffersTheUpdateCommand)
{
    const CodexUpdate::Install npm{CodexUpdate::Kind::Npm, QStringLiteral("/opt/node/bin/npm")};
    const PreflightCheck newer = EngineToolChecks::codexUpdateCheck(QStringLiteral("0.9"), QStringLiteral("0.10"), npm);
    EXPECT_EQ(newer.titleKey, QStringLiteral("A newer Codex is out"));
    EXPECT_EQ(newer.status, PreflightCheck::Status::Missing);
    EXPECT_EQ(newer.gate, PreflightCheck::Gate::Convenience);
    EXPECT_EQ(newer.evidence, QStringLiteral("0.9 \u2192 0.10"));
    ASSERT_TRUE(newer.fix);
    EXPECT_EQ(newer.fix->kind, PreflightFix::Kind::UpdateCodex);
    EXPECT_EQ(newer.fix->command.mid(2), (QStringList{"/opt/node/bin/npm", "install", "-g", "@openai/codex@latest"}));
    EXPECT_TRUE(newer.fix->command[1].startsWith(QStringLiteral("PATH=/opt/node/bin:")));

    const PreflightCheck same = EngineToolChecks::codexUpdateCheck(QStringLiteral("1.2"), QStringLiteral("1.2.0"), npm);
    EXPECT_EQ(same.titleKey, QStringLiteral("Codex is up to date"));
    EXPECT_EQ(same.status, PreflightCheck::Status::Ready);
    EXPECT_EQ(same.evidence, QStringLiteral("1.2"));
    EXPECT_FALSE(same.fix);
    EXPECT_EQ(CodexUpdate::upgradeCommand({CodexUpdate::Kind::Homebrew, QStringLiteral("/b/brew")}),
              (QStringList{"/b/brew", "upgrade", "--cask", "codex"}));
}

TEST(EngineToolChecksTest, ClaudeCodesSetUpIsReadFromItsPersonalFile)
{
    const QString folder = makeTempDir(QStringLiteral("setup-cases"));
    struct Case {
        const char* name;
        std::optional<QByteArray> contents;
        bool needed;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true},
        {"true", QByteArray(R"({"hasCompletedOnboarding": true})"), false},
        {"string true", QByteArray(R"({"hasCompletedOnboarding": "true"})"), true},
        {"false", QByteArray(R"({"hasCompletedOnboarding": false})"), true},
        {"key missing", QByteArray(R"({"projects": {}})"), true},
        {"not json", QByteArray("{{{"), false},
        {"an array", QByteArray("[1, 2]"), false},
    };
    for (const Case& c : cases) {
        const QString file = folder + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".json");
        if (c.contents)
            writeFile(file, *c.contents);
        EXPECT_EQ(EngineToolChecks::claudeSetupNeeded(file), c.needed) << c.name;
    }
    // A file that is there but cannot be read (a folder in its place reads so even as root).
    const QString unreadable = folder + QStringLiteral("/unreadable.json");
    ASSERT_TRUE(QDir().mkpath(unreadable));
    EXPECT_FALSE(EngineToolChecks::claudeSetupNeeded(unreadable));

    const PreflightCheck needed = EngineToolChecks::claudeSetupCheck(true);
    EXPECT_EQ(needed.titleKey, QStringLiteral("Claude Code has not been set up yet"));
    EXPECT_EQ(needed.fix, PreflightFix::of(PreflightFix::Kind::FinishClaudeSetup));
    EXPECT_EQ(EngineToolChecks::claudeSetupCheck(false).status, PreflightCheck::Status::Ready);
}

TEST(EngineToolChecksTest, AccessibilityIsReadyOnlyWhenTheDesktopSaysSo)
{
    EXPECT_EQ(EngineToolChecks::accessibilityCheck(true).status, PreflightCheck::Status::Ready);
    EXPECT_EQ(EngineToolChecks::accessibilityCheck(false).status, PreflightCheck::Status::Missing);
    EXPECT_EQ(EngineToolChecks::accessibilityCheck(std::nullopt).status, PreflightCheck::Status::Unknown);
    EXPECT_EQ(EngineToolChecks::accessibilityCheck(true).gate, PreflightCheck::Gate::AppDriving);
}

TEST(CodexUpdateTest, TellsHowCodexWasInstalled)
{
    FakeTools tools;
    const QString modules = makeTempDir(QStringLiteral("npm-modules")) + QStringLiteral("/lib/node_modules/@openai/codex/bin");
    ASSERT_TRUE(QDir().mkpath(modules));
    writeFile(modules + QStringLiteral("/codex.js"), "#!/usr/bin/env node\n");
    ASSERT_TRUE(QFile::link(modules + QStringLiteral("/codex.js"), tools.path(QStringLiteral("codex"))));
    EXPECT_FALSE(CodexUpdate::installOf(tools.path(QStringLiteral("codex")), {})) << "no npm beside it";
    tools.add(QStringLiteral("npm"), QStringLiteral("echo 0.10.0"));
    EXPECT_EQ(CodexUpdate::installOf(tools.path(QStringLiteral("codex")), {}),
              (CodexUpdate::Install{CodexUpdate::Kind::Npm, tools.path(QStringLiteral("npm"))}));

    FakeTools native;
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), native.path(QStringLiteral("codex"))));
    native.add(QStringLiteral("brew"), QStringLiteral("exit 0"));
    EXPECT_FALSE(CodexUpdate::installOf(native.path(QStringLiteral("codex")), {native.path(QStringLiteral("nobrew"))}));
    EXPECT_EQ(CodexUpdate::installOf(native.path(QStringLiteral("codex")), {native.path(QStringLiteral("brew"))}),
              (CodexUpdate::Install{CodexUpdate::Kind::Homebrew, native.path(QStringLiteral("brew"))}));

    FakeTools script;
    script.add(QStringLiteral("codex"), QStringLiteral("echo codex-cli 1.0.0"));
    script.add(QStringLiteral("brew"), QStringLiteral("exit 0"));
    EXPECT_FALSE(CodexUpdate::installOf(script.path(QStringLiteral("codex")), {script.path(QStringLiteral("brew"))}))
        << "a script is neither a link into the npm package nor a native program";
}

TEST(CodexUpdateTest, ReadsVersions)
{
    struct Case {
        const char* output;
        std::optional<QString> version;
    };
    const Case cases[] = {
        {"codex-cli 0.9.0", QStringLiteral("0.9.0")},
        {"codex-cli 0.46.0-alpha.3 (build)\nmore", QStringLiteral("0.46.0-alpha.3")},
        {"codex-cli v0.9.0", std::nullopt},
        {"codex 0.9.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodexUpdate::versionFromOutput(QString::fromUtf8(c.output)), c.version) << c.output;
    EXPECT_EQ(CodexUpdate::versionFromBrewInfo(R"({"formulae": [], "casks": [{"token": "codex", "version": "0.10.0"}]})"),
              QStringLiteral("0.10.0"));
    EXPECT_FALSE(CodexUpdate::versionFromBrewInfo("{}"));
}
