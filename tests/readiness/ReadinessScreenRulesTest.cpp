#include "readiness/ReadinessScreenRules.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using S = PreflightCheck::Status;
using G = PreflightCheck::Gate;

PreflightCheck row(const char* id, S status, G gate, std::optional<PreflightFix> fix = std::nullopt)
{
    PreflightCheck check;
    check.id = QString::fromLatin1(id);
    check.titleKey = QString::fromLatin1(id);
    check.status = status;
    check.gate = gate;
    check.fix = std::move(fix);
    return check;
}

QStringList rowIds(const QList<PreflightCheck>& checks)
{
    QStringList ids;
    for (const auto& check : checks)
        ids.append(check.id);
    return ids;
}

} // namespace

TEST(ReadinessScreenRulesTest, TheHeadlineSumsUpTheChecks)
{
    struct Case {
        const char* name;
        QList<PreflightCheck> checks;
        const char* title;
    };
    const Case cases[] = {
        {"nothing yet", {}, "A few things could not be checked"},
        {"only a comfort missing", {row("engine", S::Ready, G::AllWork), row("mic", S::Missing, G::Convenience)},
         "Orvane is ready to work unattended"},
        {"pull requests held", {row("engine", S::Ready, G::AllWork), row("gh", S::Missing, G::PullRequests)},
         "Orvane is ready, with limits"},
        {"required missing", {row("engine", S::Missing, G::AllWork), row("ax", S::Missing, G::AppDriving)},
         "A few things are missing"},
        {"required unknown", {row("engine", S::Ready, G::AllWork), row("folders", S::Unknown, G::AllWork)},
         "A few things could not be checked"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadinessScreenRules::headline(c.checks).title, QString::fromUtf8(c.title)) << c.name;
    EXPECT_EQ(ReadinessScreenRules::headline(cases[1].checks).subtitle,
              QStringLiteral("Everything an overnight run needs is in place. Nothing will stop the work to ask you for anything."));
}

TEST(ReadinessScreenRulesTest, TheLimitsPanelNamesWhatIsHeldBackInItsOrder)
{
    const QList<PreflightCheck> checks{row("engine", S::Missing, G::AllWork), row("ax", S::Missing, G::AppDriving),
                                       row("gh", S::Missing, G::PullRequests), row("folders", S::Missing, G::AffectedWork),
                                       row("folder-trust", S::Unknown, G::AffectedWork), row("mic", S::Missing, G::Convenience)};
    const auto notes = ReadinessScreenRules::limitNotes(checks);
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes[0].text, QStringLiteral("Only work inside these folders is blocked. Everything else runs normally."));
    EXPECT_EQ(notes[0].titles, QStringLiteral("folders · folder-trust"));
    EXPECT_EQ(notes[1].titles, QStringLiteral("gh"));
    EXPECT_EQ(notes[2].titles, QStringLiteral("ax"));
    EXPECT_TRUE(ReadinessScreenRules::limitNotes({row("engine", S::Missing, G::AllWork)}).isEmpty());
}

TEST(ReadinessScreenRulesTest, RowsComeInFourGroupsAndReadyLimitsAreLeftOut)
{
    const QList<PreflightCheck> checks{row("engine", S::Ready, G::AllWork),    row("claude-auth", S::Missing, G::AllWork),
                                       row("gh", S::Ready, G::PullRequests),   row("tool-git", S::Unknown, G::AllWork),
                                       row("mic", S::Missing, G::Convenience), row("tool-jq", S::Checking, G::AllWork),
                                       row("tool-tmux", S::Missing, G::AllWork), row("tool-python3", S::Ready, G::AllWork)};
    EXPECT_EQ(rowIds(ReadinessScreenRules::rows(checks)),
              (QStringList{"claude-auth", "tool-tmux", "tool-git", "mic", "engine", "tool-python3"}));
    EXPECT_EQ(ReadinessScreenRules::markOf(checks[1]), ReadinessScreenRules::Mark::RequiredMissing);
    EXPECT_EQ(ReadinessScreenRules::markOf(checks[4]), ReadinessScreenRules::Mark::LimitMissing);
    EXPECT_EQ(ReadinessScreenRules::markOf(checks[3]), ReadinessScreenRules::Mark::Unknown);
    EXPECT_EQ(ReadinessScreenRules::markOf(checks[0]), ReadinessScreenRules::Mark::Ready);
}

TEST(ReadinessScreenRulesTest, EachFixHasItsControl)
{
    using A = ReadinessScreenRules::Control::Action;
    struct Case {
        PreflightFix fix;
        A action;
        const char* label;
    };
    const Case cases[] = {
        {PreflightFix::withItems(PreflightFix::Kind::TrustFolders, {"/a"}), A::TrustFolders, "Trust the folder"},
        {PreflightFix::withItems(PreflightFix::Kind::TrustFolders, {"/a", "/b"}), A::TrustFolders, "Trust the folders"},
        {PreflightFix::withItems(PreflightFix::Kind::TrustFolders, {}), A::TrustFolders, "Trust the folders"},
        {PreflightFix::of(PreflightFix::Kind::FinishClaudeSetup), A::FinishSetup, "Finish setup"},
        {PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {"jq"}), A::InstallPackages, "Install with apt"},
        {PreflightFix::withItems(PreflightFix::Kind::InstallAgent, {"codex"}), A::InstallAgent, "Install…"},
        {PreflightFix::withCommand(PreflightFix::Kind::SignIn, {"gh", "auth", "login"}), A::RunInTerminal, "Sign in…"},
        {PreflightFix::withCommand(PreflightFix::Kind::UpdateCodex, {"npm", "install"}), A::RunInTerminal, "Update Codex"},
        {PreflightFix::withItems(PreflightFix::Kind::RevealInFiles, {"/x"}), A::RevealInFiles, "Reveal in Finder"},
        {PreflightFix::of(PreflightFix::Kind::InstallEngine), A::InstallEngine, "Install the engine"},
    };
    for (const Case& c : cases) {
        const auto control = ReadinessScreenRules::controlOf(row("x", S::Missing, G::AllWork, c.fix), {});
        ASSERT_TRUE(control) << c.label;
        EXPECT_EQ(control->action, c.action) << c.label;
        EXPECT_EQ(control->label, QString::fromUtf8(c.label));
    }
    const auto trust = ReadinessScreenRules::controlOf(
        row("folder-trust", S::Missing, G::AffectedWork, PreflightFix::withItems(PreflightFix::Kind::TrustFolders, {"/w/a", "/w/b"})), {});
    ASSERT_TRUE(trust->confirmation) << "trusting folders asks first";
    EXPECT_TRUE(trust->confirmation->message.endsWith(QStringLiteral("/w/a\n/w/b"))) << "with every full path";
    EXPECT_EQ(ReadinessScreenRules::controlOf(row("gh", S::Missing, G::PullRequests,
                                                  PreflightFix::withCommand(PreflightFix::Kind::SignIn, {"gh", "auth", "login"})), {})
                  ->tooltip,
              QString());
    EXPECT_EQ(ReadinessScreenRules::controlOf(row("c", S::Missing, G::Convenience,
                                                  PreflightFix::withCommand(PreflightFix::Kind::UpdateCodex, {"npm", "i"})), {})
                  ->tooltip,
              QStringLiteral("npm i"));
    EXPECT_FALSE(ReadinessScreenRules::controlOf(row("ok", S::Ready, G::AllWork, PreflightFix::of(PreflightFix::Kind::InstallEngine)), {}));
    EXPECT_FALSE(ReadinessScreenRules::controlOf(row("none", S::Missing, G::AllWork), {}));
}

TEST(ReadinessScreenRulesTest, TheEngineControlFollowsWhatHoldsTheEngine)
{
    const auto check = row("engine", S::Missing, G::AllWork, PreflightFix::of(PreflightFix::Kind::InstallEngine));
    using Blocker = EngineBusy::Blocker;
    const EngineBusy::Holder shop{QStringLiteral("shop"), QStringLiteral("/p/shop"), QStringLiteral("s1")};
    const EngineBusy::Holder blog{QStringLiteral("blog"), QStringLiteral("/p/blog"), QStringLiteral("s2")};
    struct Case {
        const char* name;
        ReadinessScreenRules::EngineWork work;
        const char* label;
        bool enabled;
        std::optional<const char*> confirmTitle;
    };
    const Case cases[] = {
        {"free", {}, "Install the engine", true, std::nullopt},
        {"installing", {std::nullopt, false, true}, "Installing…", false, std::nullopt},
        {"one holder", {Blocker{QStringLiteral("x"), {shop}, {}, {}}}, "Stop “shop” and install", true,
         "Stop “shop” and install the engine?"},
        {"two holders", {Blocker{QStringLiteral("x"), {shop, blog}, {}, {}}}, "Stop the running work and install", true,
         "Stop “shop”, “blog” and install the engine?"},
        {"stopping", {Blocker{QStringLiteral("x"), {shop}, {}, {}}, true, false}, "Stopping…", false,
         "Stop “shop” and install the engine?"},
        {"only leftovers", {Blocker{QStringLiteral("x"), {}, {{7, QStringLiteral("watchdog.sh")}}, {}}}, "Install the engine", true,
         std::nullopt},
        {"open sessions", {Blocker{QStringLiteral("x"), {}, {{7, QStringLiteral("watchdog.sh")}}, {QStringLiteral("corvathane-a")}}},
         "Close leftovers and install", true, "Close what earlier runs left open and install the engine?"},
    };
    for (const Case& c : cases) {
        const auto control = ReadinessScreenRules::controlOf(check, c.work);
        ASSERT_TRUE(control) << c.name;
        EXPECT_EQ(control->label, QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(control->enabled, c.enabled) << c.name;
        EXPECT_EQ(control->confirmation.has_value(), c.confirmTitle.has_value()) << c.name;
        if (c.confirmTitle && control->confirmation)
            EXPECT_EQ(control->confirmation->title, QString::fromUtf8(*c.confirmTitle)) << c.name;
    }
    const auto sessions = ReadinessScreenRules::controlOf(check, cases[6].work);
    EXPECT_EQ(sessions->confirmation->message, QStringLiteral("corvathane-a\nwatchdog.sh · 7"));
    EXPECT_EQ(sessions->action, ReadinessScreenRules::Control::Action::StopWorkAndInstallEngine);
}
