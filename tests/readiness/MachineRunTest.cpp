#include "readiness/MachineProbes.h"

#include "FakeTools.h"
#include "readiness/CodexUpdate.h"
#include "readiness/DesktopFacts.h"
#include "readiness/ReadinessArea.h"
#include "readiness/ReadinessRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <tuple>
#include <vector>

using namespace orvane;
using namespace orvane::test;

namespace {

class StillDesktop final : public DesktopFacts {
public:
    Session kind = Session::X11;
    std::optional<bool> accessibility = true;
    bool notifications = true;
    Keyring keys{.library = true, .secretService = true, .wallet = false};
    bool audio = false;
    QStringList programs;

    [[nodiscard]] Session session() const override { return kind; }
    void accessibilityEnabled(QObject*, std::function<void(std::optional<bool>)> done) override { done(accessibility); }
    void notificationsAvailable(QObject*, std::function<void(bool)> done) override { done(notifications); }
    void keyring(QObject*, std::function<void(Keyring)> done) override { done(keys); }
    [[nodiscard]] bool hasAudioInput() const override { return audio; }
    [[nodiscard]] QString findExecutable(const QString& name) const override
    {
        return programs.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    }
};

class ModelView final : public ReadinessProbeNeighbours {
public:
    EngineInstaller::State state = EngineInstaller::Ready{QStringLiteral("/data/engine")};
    QStringList folders;
    [[nodiscard]] EngineInstaller::State engineState() const override { return state; }
    [[nodiscard]] std::optional<EngineBusy::Blocker> engineBlocker() const override { return std::nullopt; }
    [[nodiscard]] QStringList connectedFolders() const override { return folders; }
    std::optional<AccountFolderChecks::OwnBrowser> own;
    [[nodiscard]] std::optional<AccountFolderChecks::OwnBrowser> ownBrowser() const override { return own; }
};

class FixedClock final : public ReadinessNeighbours {
public:
    [[nodiscard]] QDateTime now() const override { return kNow; }
    void saveMemory(const ProbeMemory&) override {}
};

// A machine with every tool, Claude answering, Codex 0.9.0 from npm with 0.10.0 published and
// gh signed in.
void equip(FakeTools& tools)
{
    tools.add(QStringLiteral("claude"), QStringLiteral("cat >/dev/null; printf 'OK.\\n'"));
    const QString package = makeTempDir(QStringLiteral("codex-package-") + QFileInfo(tools.folder()).fileName())
                            + QStringLiteral("/node_modules/@openai/codex/bin");
    QDir().mkpath(package);
    writeFile(package + QStringLiteral("/codex.js"),
              "#!/bin/sh\n[ \"$1\" = --version ] && { echo 'codex-cli 0.9.0'; exit 0; }\necho 'ok'\n");
    QFile::setPermissions(package + QStringLiteral("/codex.js"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    QFile::link(package + QStringLiteral("/codex.js"), tools.path(QStringLiteral("codex")));
    tools.add(QStringLiteral("npm"), QStringLiteral("[ \"$1 $2\" = 'view @openai/codex' ] && echo 0.10.0"));
    tools.add(QStringLiteral("gh"), QStringLiteral("echo 'github.com'; echo '  \u2713 Logged in to github.com account octo (keyring)'"));
    for (const char* tool : {"jq", "python3", "tmux", "git"})
        tools.add(QString::fromLatin1(tool), QStringLiteral("exit 0"));
}

struct Machine {
    FakeTools tools;
    StillDesktop desktop;
    ModelView model;
    FixedClock clock;
    QString home = makeTempDir(QStringLiteral("machine-home-") + QFileInfo(tools.folder()).fileName());

    MachineProbes::Setup setup()
    {
        MachineProbes::Setup s;
        s.shell.extraEnv = tools.environment();
        s.claudeConfig = home + QStringLiteral("/.claude.json");
        s.launchers = home + QStringLiteral("/.local/share/applications");
        s.applications = {s.launchers, home + QStringLiteral("/system/applications")};
        s.brews = {tools.path(QStringLiteral("brew"))};
        return s;
    }
};

QList<PreflightCheck> runOnce(ReadinessRunner& runner)
{
    bool done = false;
    runner.run(UseMemory::No, [&] { done = true; });
    waitFor("the readiness run", [&] { return done; }, std::chrono::seconds(120));
    return runner.checks();
}

const PreflightCheck* find(const QList<PreflightCheck>& checks, const char* id)
{
    for (const PreflightCheck& check : checks) {
        if (check.id == QLatin1String(id))
            return &check;
    }
    return nullptr;
}

} // namespace

TEST(MachineRunTest, AWellEquippedMachineListsNineteenChecksWithoutBlockingTheMainThread)
{
    CodexUpdate::forgetNewest();
    Machine machine;
    equip(machine.tools);
    writeFile(machine.home + QStringLiteral("/.claude.json"), R"({"hasCompletedOnboarding": true, "projects": {}})");
    // Claude takes a moment, and the main thread keeps turning meanwhile.
    machine.tools.add(QStringLiteral("claude"), QStringLiteral("cat >/dev/null; sleep 1; printf 'ok'"));
    MachineProbes probes(machine.model, machine.desktop, machine.setup());
    ReadinessRunner runner(probes, machine.clock, {});
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);

    const QList<PreflightCheck> checks = runOnce(runner);
    EXPECT_GE(ticks, 5);
    QStringList ids;
    for (const auto& check : checks)
        ids.append(check.id);
    EXPECT_EQ(ids, (QStringList{"engine", "claude-auth", "codex-auth", "codex-update", "tool-jq", "tool-python3", "tool-tmux",
                                "tool-git", "gh", "folders", "claude-setup", "folder-trust", "ax", "screen", "old-copy",
                                "browser", "notify", "keyring", "mic"}));
    EXPECT_EQ(find(checks, "claude-auth")->titleKey, QStringLiteral("Claude answers"));
    EXPECT_EQ(find(checks, "codex-auth")->titleKey, QStringLiteral("Codex answers"));
    EXPECT_EQ(find(checks, "codex-update")->evidence, QStringLiteral("0.9.0 \u2192 0.10.0"));
    EXPECT_EQ(find(checks, "tool-git")->evidence, machine.tools.path(QStringLiteral("git")));
    EXPECT_EQ(find(checks, "gh")->status, PreflightCheck::Status::Ready);
    EXPECT_EQ(find(checks, "claude-setup")->status, PreflightCheck::Status::Ready);
    EXPECT_EQ(find(checks, "folder-trust")->status, PreflightCheck::Status::Ready);
    EXPECT_EQ(find(checks, "mic")->status, PreflightCheck::Status::Missing);
    EXPECT_EQ(find(checks, "keyring")->status, PreflightCheck::Status::Ready);
    EXPECT_EQ(find(checks, "browser")->titleKey, QStringLiteral("No browser for web work"));
    EXPECT_TRUE(runner.gaps().isEmpty());
}

// Orvane's own browser on a machine with Chromium and no Google Chrome: readiness says it is
// ready, as the Browser screen does of the same browser, rather than that browser control is
// not wired up.
TEST(MachineRunTest, OrvanesBrowserIsReadyOnTheBrowserItFound)
{
    Machine machine;
    machine.desktop.programs = {QStringLiteral("chromium")};
    machine.model.own = AccountFolderChecks::OwnBrowser{1, 2, QStringLiteral("/usr/bin/chromium")};
    MachineProbes probes(machine.model, machine.desktop, machine.setup());
    ReadinessRunner runner(probes, machine.clock, {});
    const QList<PreflightCheck> checks = runOnce(runner);
    const PreflightCheck* browser = find(checks, "browser");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->titleKey, QStringLiteral("Orvane's browser is ready"));
    EXPECT_EQ(browser->status, PreflightCheck::Status::Ready);
    EXPECT_EQ(browser->evidence, QStringLiteral("Chromium \u00B7 1/2"));
}

TEST(MachineRunTest, ABareMachineSaysWhatIsMissingAndHoldsTheWork)
{
    Machine machine;
    machine.tools.add(QStringLiteral("gh"), QStringLiteral("echo 'You are not logged into any GitHub hosts.'; exit 1"));
    const QString folder = makeTempDir(QStringLiteral("bare-connected"));
    machine.model.folders = {folder};
    machine.model.state = EngineInstaller::NotInstalled{};
    machine.desktop.kind = DesktopFacts::Session::Wayland;
    machine.desktop.accessibility = std::nullopt;
    machine.desktop.notifications = false;
    machine.desktop.keys = {};
    machine.desktop.programs = {QStringLiteral("chromium")};
    QDir().mkpath(machine.home + QStringLiteral("/.local/share/applications"));
    writeFile(machine.home + QStringLiteral("/.local/share/applications/corvathane.desktop"), "[Desktop Entry]\n");
    MachineProbes probes(machine.model, machine.desktop, machine.setup());
    ReadinessRunner runner(probes, machine.clock, {});

    const QList<PreflightCheck> checks = runOnce(runner);
    EXPECT_EQ(checks.size(), 18);
    EXPECT_EQ(find(checks, "claude-auth")->titleKey, QStringLiteral("Claude is not installed"));
    EXPECT_EQ(find(checks, "codex-auth")->titleKey, QStringLiteral("Codex is not installed"));
    EXPECT_FALSE(find(checks, "codex-update"));
    EXPECT_EQ(find(checks, "tool-jq")->fix, PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {"jq"}));
    EXPECT_EQ(find(checks, "gh")->fix->kind, PreflightFix::Kind::SignIn);
    EXPECT_EQ(find(checks, "claude-setup")->status, PreflightCheck::Status::Missing);
    // No settings file yet: Claude Code would ask about the connected folder.
    EXPECT_EQ(find(checks, "folder-trust")->fix,
              PreflightFix::withItems(PreflightFix::Kind::TrustFolders, {QFileInfo(folder).canonicalFilePath()}));
    EXPECT_EQ(find(checks, "ax")->status, PreflightCheck::Status::Unknown);
    EXPECT_EQ(find(checks, "screen")->status, PreflightCheck::Status::Unknown);
    EXPECT_EQ(find(checks, "old-copy")->titleKey, QStringLiteral("Orvane still has its old name on disk"));
    EXPECT_EQ(find(checks, "browser")->evidence, QStringLiteral("Chromium"));
    EXPECT_EQ(find(checks, "notify")->status, PreflightCheck::Status::Missing);
    // No keyring: nothing is signed, and the fix installs one; the rest of the work goes on.
    EXPECT_EQ(find(checks, "keyring")->status, PreflightCheck::Status::Missing);
    EXPECT_EQ(find(checks, "keyring")->titleKey, QStringLiteral("No keyring keeps Orvane's signing key"));
    EXPECT_EQ(find(checks, "keyring")->fix,
              PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {"gnome-keyring", "libsecret-1-0"}));

    const ReadinessGaps gaps = runner.gaps();
    EXPECT_TRUE(gaps.allWork.contains(QStringLiteral("The work engine is not installed yet")));
    EXPECT_TRUE(gaps.allWork.contains(QStringLiteral("jq is installed")));
    EXPECT_EQ(gaps.pullRequests, QStringList{"GitHub is not connected"});
    EXPECT_EQ(gaps.appDriving, QStringList{"Workers cannot drive apps yet"});
    EXPECT_EQ(gaps.affectedWork, QStringList{"Claude Code will ask about a folder"});
}

// Each engine tool is looked up on its own, by a shell that needs none of them: on a PATH of
// the machine's own git, tmux, jq and python3, with no zsh, all four are ready, and a missing
// one is named by its own check alone.
TEST(MachineRunTest, EachToolIsFoundOrNamedOnAPathWithoutZsh)
{
    for (const bool withJq : {true, false}) {
        SCOPED_TRACE(withJq ? "every tool there" : "no jq");
        Machine machine;
        for (const char* tool : {"git", "tmux", "python3"})
            machine.tools.link(QString::fromLatin1(tool));
        if (withJq)
            machine.tools.link(QStringLiteral("jq"));
        ASSERT_FALSE(QFileInfo::exists(machine.tools.path(QStringLiteral("zsh"))));
        MachineProbes probes(machine.model, machine.desktop, machine.setup());
        std::optional<QList<PreflightCheck>> checks;
        probes.tools([&](QList<PreflightCheck> found) { checks = std::move(found); });
        ASSERT_TRUE(waitFor("the tool checks", [&] { return checks.has_value(); }, std::chrono::seconds(120)));
        QStringList missing;
        for (const PreflightCheck& check : *checks) {
            if (check.status != PreflightCheck::Status::Ready)
                missing.append(check.id);
            else
                EXPECT_EQ(check.evidence, machine.tools.path(check.id.mid(5))) << check.id.toStdString();
        }
        EXPECT_EQ(missing, withJq ? QStringList{} : QStringList{QStringLiteral("tool-jq")});
    }
}

TEST(ReadinessAreaTest, TheWiredAreaRunsEveryProbeWithTheTestsFakeAgentsAndRemembersTheirVerdicts)
{
    ModelView model;
    ReadinessArea area(model);
    ReadinessRunner& runner = area.runner();
    const QList<PreflightCheck> checks = runOnce(runner);
    ASSERT_GE(checks.size(), 18);
    EXPECT_EQ(checks.first().id, QStringLiteral("engine"));
    EXPECT_EQ(checks.last().id, QStringLiteral("mic"));
    // The fake Claude answers with a sentence, which is no "ok"; the fake Codex answers.
    EXPECT_EQ(find(checks, "claude-auth")->titleKey, QStringLiteral("Claude does not answer"));
    EXPECT_EQ(find(checks, "codex-auth")->titleKey, QStringLiteral("Codex answers"));
    const ProbeMemory kept = StandardReadinessNeighbours::loadMemory();
    EXPECT_TRUE(kept.failedAt.contains(QStringLiteral("claude-auth")));
    EXPECT_TRUE(kept.verdicts.contains(QStringLiteral("codex-auth")));
}

TEST(MachineRunTest, ConnectedFoldersAreLookedAtOnDiskAndTheCallsKeepTheirLimits)
{
    Machine machine;
    const QString base = makeTempDir(QStringLiteral("folders-on-disk"));
    const QString real = base + QStringLiteral("/real");
    const QString linked = base + QStringLiteral("/linked");
    QDir().mkpath(real);
    ASSERT_TRUE(QFile::link(real, linked));
    machine.model.folders = {real, linked, base + QStringLiteral("/gone"), real};
    MachineProbes probes(machine.model, machine.desktop, machine.setup());
    std::optional<PreflightCheck> folders;
    probes.folders([&](PreflightCheck check) { folders = check; });
    waitFor("the folder check", [&] { return folders.has_value(); });
    EXPECT_EQ(folders->status, PreflightCheck::Status::Missing);
    EXPECT_EQ(folders->evidence, base + QStringLiteral("/gone")) << "a link to a folder reads as that folder";

    const MachineProbes::Setup standard = MachineProbes::standardSetup();
    EXPECT_EQ(standard.claudeLimit, std::chrono::seconds(45));
    EXPECT_EQ(standard.codexLimit, std::chrono::seconds(90));
    EXPECT_EQ(standard.gitHubLimit, std::chrono::seconds(25));
    EXPECT_TRUE(standard.shell.extraEnv.empty()) << "the login PATH as it is";
}

TEST(MachineRunTest, GitHubWithoutGhOffersItsPackage)
{
    Machine machine;
    MachineProbes probes(machine.model, machine.desktop, machine.setup());
    std::optional<PreflightCheck> gh;
    probes.gitHub([&](PreflightCheck check) { gh = check; });
    waitFor("the GitHub check", [&] { return gh.has_value(); });
    EXPECT_EQ(gh->titleKey, QStringLiteral("GitHub is not connected"));
    EXPECT_EQ(gh->fix, PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {"gh"}));
    EXPECT_EQ(gh->evidence, QStringLiteral("not on PATH"));
}

TEST(MachineRunTest, ATokenGhPrintsIsNotShown)
{
    Machine machine;
    machine.tools.add(QStringLiteral("gh"),
                      QStringLiteral("echo 'github.com'; echo '  X Failed to log in to github.com account octo (GH_TOKEN)';"
                                     "echo '  - Token: ghp_abcdefghijklmnopqrstuvwxyz0123456789'; exit 1"));
    MachineProbes probes(machine.model, machine.desktop, machine.setup());
    std::optional<PreflightCheck> gh;
    probes.gitHub([&](PreflightCheck check) { gh = check; });
    waitFor("the GitHub check", [&] { return gh.has_value(); });
    EXPECT_EQ(gh->titleKey, QStringLiteral("GitHub is not connected"));
    EXPECT_EQ(gh->evidence, QStringLiteral("github.com\n  X Failed to log in to github.com account ••• (GH_TOKEN)\n  - Token=•••"));
}

// The browser is found by the programs Debian and the vendors install, and named as its
// launcher names it; without a launcher, by the vendor's own name.
TEST(MachineRunTest, TheBrowserIsNamedAsItsLauncherNamesIt)
{
    struct Case {
        const char* what;
        QStringList programs;
        // Launchers written as (folder index, file name, contents).
        std::vector<std::tuple<int, const char*, const char*>> launchers;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"Edge by its stable program, no launcher", {"microsoft-edge-stable"}, {}, "Microsoft Edge"},
        {"Edge's own launcher", {"microsoft-edge-stable"},
         {{1, "microsoft-edge.desktop", "[Desktop Entry]\nName=Microsoft Edge (Stable)\nName[uk]=Edge\n"}},
         "Microsoft Edge (Stable)"},
        {"the user's launcher comes first", {"chromium"},
         {{0, "chromium.desktop", "[Desktop Entry]\nName=My Chromium\n"},
          {1, "chromium.desktop", "[Desktop Entry]\nName=Chromium Web Browser\n"}},
         "My Chromium"},
        {"an action's name is not the program's", {"brave-browser-stable"},
         {{1, "brave-browser.desktop", "[Desktop Action new-window]\nName=New Window\n[Desktop Entry]\nName=Brave Web Browser\n"}},
         "Brave Web Browser"},
        {"a launcher without a name", {"google-chrome-stable"}, {{1, "google-chrome.desktop", "[Desktop Entry]\nName=\n"}},
         "Google Chrome"},
        {"the first of several", {"brave-browser", "chromium"}, {}, "Chromium"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine machine;
        machine.desktop.programs = c.programs;
        const MachineProbes::Setup setup = machine.setup();
        for (const auto& [folder, file, contents] : c.launchers) {
            QDir().mkpath(setup.applications.at(folder));
            writeFile(setup.applications.at(folder) + QLatin1Char('/') + QString::fromLatin1(file), contents);
        }
        MachineProbes probes(machine.model, machine.desktop, setup);
        std::optional<PreflightCheck> browser;
        probes.browser([&](PreflightCheck check) { browser = check; });
        ASSERT_TRUE(waitFor("the browser check", [&] { return browser.has_value(); }));
        EXPECT_EQ(browser->titleKey, QStringLiteral("Browser control is not wired up"));
        EXPECT_EQ(browser->evidence, QString::fromUtf8(c.shown));
    }
}
