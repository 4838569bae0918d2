/*
 * Checks the environment variables handed to the engine. The common set is built from the run
 * choices, the unattended flag and the settings; forRelay lays a run's own variables over it for a
 * message, and forStart adds the files, waits and dirty-tree answer a session start needs. The
 * order of layering decides which value survives when a name occurs twice, so several cases set
 * the same name from two sides. The last case takes a run's variables from the lookup over real
 * stores and follows them into the relay.
 */
#include "SessionsTestSupport.h"

#include "chat/sessions/SessionEnvironment.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Vars = SessionEnvironment::Variables;

// Starts from default settings and leaves the other inputs at their initial values, so a case
// states only what it changes.
SessionEnvironment::Inputs environmentInputs()
{
    SessionEnvironment::Inputs inputs;
    inputs.settings = AppSettings::defaults(QStringLiteral("/tmp/engine-state"), std::nullopt);
    return inputs;
}

// An absent name gives nullopt and not an empty string, so the checks can tell a variable that is
// not set from one that is set to nothing.
std::optional<QString> environmentValue(const Vars& vars, const char* name)
{
    const auto found = vars.find(QString::fromLatin1(name));
    return found == vars.end() ? std::nullopt : std::optional<QString>(found->second);
}

TEST(SessionEnvironment, FixedEntriesAndModeAlwaysPresent)
{
    SessionEnvironment::Inputs inputs = environmentInputs();
    inputs.settings.chatMode = ChatEngineMode::ClaudeAndCodex;
    const Vars vars = SessionEnvironment::build(RunChoices{}, SessionEnvironment::Unattended::No, inputs);
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_RUN_ENV_FROM_APP"), QStringLiteral("1"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_APP_ANSWERS"), QStringLiteral("dirty mcp git heavy"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_COLLABORATION_MODE"), QStringLiteral("adaptive_peer"));
    EXPECT_FALSE(environmentValue(vars, "SUPERVISOR_UNATTENDED"));
    // Claude "auto": no model, but the effort the catalogue allows for it.
    EXPECT_FALSE(environmentValue(vars, "SUPERVISOR_CLAUDE_MODEL"));
    // The expected effort is asked of the same catalogue the build receives, so the check holds
    // when the catalogue's own choice changes.
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_CLAUDE_EFFORT"),
              inputs.claudeModels.effortValue(ClaudeEffortChoice::Auto, QStringLiteral("auto")));
    // Codex auto with a model the catalogue does not list.
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_CODEX_EFFORT"), QStringLiteral("medium"));

    // Only the mode with both engines gives adaptive_peer; each engine alone gives legacy.
    for (ChatEngineMode mode : {ChatEngineMode::Claude, ChatEngineMode::Codex}) {
        inputs.settings.chatMode = mode;
        EXPECT_EQ(environmentValue(SessionEnvironment::build(RunChoices{}, SessionEnvironment::Unattended::Yes, inputs),
                                   "SUPERVISOR_COLLABORATION_MODE"),
                  QStringLiteral("legacy"));
    }
    EXPECT_EQ(environmentValue(SessionEnvironment::build(RunChoices{}, SessionEnvironment::Unattended::Yes, inputs),
                               "SUPERVISOR_UNATTENDED"),
              QStringLiteral("1"));
}

TEST(SessionEnvironment, ModelNamesPassOnlyWhenClean)
{
    struct Case {
        const char* claude;
        const char* codex;
        std::optional<QString> claudeVar;
        std::optional<QString> codexVar;
    };
    // Outer blanks are trimmed, so "  sonnet\n" passes as sonnet. A blank, slash or semicolon
    // inside drops the whole name instead of being cut out: "gpt 5", "a/b" and "x;rm -rf" set no
    // variable. "auto" and an empty name set none either.
    const Case cases[] = {
        {"claude-opus-4", "gpt-5.1-codex", QStringLiteral("claude-opus-4"), QStringLiteral("gpt-5.1-codex")},
        {"auto", "gpt 5", std::nullopt, std::nullopt},
        {"  sonnet\n", "a/b", QStringLiteral("sonnet"), std::nullopt},
        {"x;rm -rf", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        RunChoices choices;
        choices.claudeModel.rawValue = QString::fromUtf8(c.claude);
        choices.codexModel = QString::fromUtf8(c.codex);
        // Fixed in all rows to show that the effort is passed even when the model's name is
        // dropped.
        choices.codexEffort = CodexEffortChoice::High;
        const Vars vars = SessionEnvironment::build(choices, SessionEnvironment::Unattended::No, environmentInputs());
        EXPECT_EQ(environmentValue(vars, "SUPERVISOR_CLAUDE_MODEL"), c.claudeVar) << c.claude;
        EXPECT_EQ(environmentValue(vars, "SUPERVISOR_CODEX_MODEL"), c.codexVar) << c.codex;
        EXPECT_EQ(environmentValue(vars, "SUPERVISOR_CODEX_EFFORT"), QStringLiteral("high"));
    }
}

TEST(SessionEnvironment, ReportLanguageFallsBackThroughInterfaceAndActiveCode)
{
    struct Case {
        AppLanguage report;
        AppLanguage interface;
        const char* active;
        const char* word;
    };
    // The first setting that is not System decides: the report language, then the interface
    // language, then the active code. In the second row Russian from the interface beats the
    // active "uk". For the code, region and case do not matter, so "ru_RU" gives Russian and "UK"
    // Ukrainian, and a language without a word of its own, such as "de", gives English.
    const Case cases[] = {
        {AppLanguage::Uk, AppLanguage::Ru, "en", "Ukrainian"},
        {AppLanguage::System, AppLanguage::Ru, "uk", "Russian"},
        {AppLanguage::System, AppLanguage::System, "ru_RU", "Russian"},
        {AppLanguage::System, AppLanguage::System, "UK", "Ukrainian"},
        {AppLanguage::System, AppLanguage::System, "de", "English"},
        {AppLanguage::System, AppLanguage::System, "en", "English"},
    };
    for (const Case& c : cases) {
        SessionEnvironment::Inputs inputs = environmentInputs();
        inputs.settings.reportLanguage = c.report;
        inputs.settings.interfaceLanguage = c.interface;
        inputs.activeLanguageCode = QString::fromLatin1(c.active);
        EXPECT_EQ(environmentValue(SessionEnvironment::build(RunChoices{}, SessionEnvironment::Unattended::No, inputs),
                                   "SUPERVISOR_REPORT_LANGUAGE"),
                  QString::fromLatin1(c.word))
            << c.active;
    }
}

TEST(SessionEnvironment, OnlyAStoredAutomationChatIsUnattended)
{
    Chat chat;
    EXPECT_EQ(SessionEnvironment::unattendedFor(chat), SessionEnvironment::Unattended::No);
    chat.automationRunID = QUuid::createUuid();
    EXPECT_EQ(SessionEnvironment::unattendedFor(chat), SessionEnvironment::Unattended::Yes);
    // With no chat found there is no run to point to, so the session counts as attended.
    EXPECT_EQ(SessionEnvironment::unattendedFor(std::nullopt), SessionEnvironment::Unattended::No);
}

TEST(SessionEnvironment, TheRunsOwnVariablesWinInTheRelay)
{
    // The first name is one the common set also fills, so it shows which side wins; the second is
    // new and is simply added. The unattended flag, which the run does not name, must survive the
    // merge.
    const Vars run{{QStringLiteral("SUPERVISOR_REPORT_LANGUAGE"), QStringLiteral("Russian")},
                   {QStringLiteral("SUPERVISOR_PLAIN_FOLDER"), QStringLiteral("1")}};
    const Vars vars =
        SessionEnvironment::forRelay(RunChoices{}, SessionEnvironment::Unattended::Yes, environmentInputs(), run);
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_REPORT_LANGUAGE"), QStringLiteral("Russian"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_PLAIN_FOLDER"), QStringLiteral("1"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_UNATTENDED"), QStringLiteral("1"));
}

TEST(SessionEnvironment, StartVariablesLaterEntriesWin)
{
    // Each entry meets a value that the start sets itself. The run's commit beats the Keep choice,
    // and its 30 beats the usual handshake wait of 12. The screen answer wait goes the other way:
    // in this unattended start 420 is laid on after the run's variables and replaces the 5.
    const Vars run{{QStringLiteral("SUPERVISOR_DIRTY"), QStringLiteral("commit")},
                   {QStringLiteral("SUPERVISOR_HANDSHAKE_WAIT"), QStringLiteral("30")},
                   {QStringLiteral("SUPERVISOR_SCREEN_ANSWER_WAIT"), QStringLiteral("5")}};
    const Vars vars = SessionEnvironment::forStart(QStringLiteral("/s/context.md"), QStringLiteral("/s/extra.txt"),
                                                   RunChoices{}, SessionEnvironment::Unattended::Yes,
                                                   environmentInputs(), DirtyTreeChoice{DirtyTreeChoice::Keep{}}, run);
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_CHAT_CONTEXT_FILE"), QStringLiteral("/s/context.md"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_EXTRA_DIRS_FILE"), QStringLiteral("/s/extra.txt"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_HANDSHAKE_WAIT"), QStringLiteral("30"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_DIRTY"), QStringLiteral("commit"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_UNATTENDED"), QStringLiteral("1"));
    EXPECT_EQ(environmentValue(vars, "SUPERVISOR_SCREEN_ANSWER_WAIT"), QStringLiteral("420"));

    const Vars plain = SessionEnvironment::forStart(QStringLiteral("/c"), QStringLiteral("/e"), RunChoices{},
                                                    SessionEnvironment::Unattended::No, environmentInputs(),
                                                    DirtyTreeChoice{DirtyTreeChoice::Keep{}}, {});
    // Without variables of a run the start's own values remain: 12 for the handshake and keep for
    // the dirty tree.
    EXPECT_EQ(environmentValue(plain, "SUPERVISOR_HANDSHAKE_WAIT"), QStringLiteral("12"));
    EXPECT_EQ(environmentValue(plain, "SUPERVISOR_DIRTY"), QStringLiteral("keep"));
    EXPECT_FALSE(environmentValue(plain, "SUPERVISOR_UNATTENDED"));
}

// The engine is told which engine the application ships, in the relay of a message and in the
// start of a session alike; a development engine's none, and a version that is not digits
// alone, tell it nothing.
TEST(SessionEnvironment, TheShippedEngineVersionGoesWithEveryMessageAndStart)
{
    // The version travels as text, so "007" keeps its zeros. Blanks are not trimmed here, unlike
    // in model names, and nineteen digits are refused although all are digits, so the length is
    // limited too.
    const struct {
        std::optional<QString> shipped;
        std::optional<QString> passed;
    } cases[] = {
        {QStringLiteral("14"), QStringLiteral("14")},
        {QStringLiteral("007"), QStringLiteral("007")},
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("14a"), std::nullopt},
        {QStringLiteral(" 14"), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("1234567890123456789"), std::nullopt},
    };
    for (const auto& c : cases) {
        SessionEnvironment::Inputs inputs = environmentInputs();
        inputs.shippedEngineVersion = c.shipped;
        const Vars relay = SessionEnvironment::forRelay(RunChoices{}, SessionEnvironment::Unattended::No, inputs, {});
        // No dirty-tree choice and no run variables are given, so the version can only come from
        // the inputs.
        const Vars start = SessionEnvironment::forStart(QStringLiteral("/c"), QStringLiteral("/e"), RunChoices{},
                                                        SessionEnvironment::Unattended::No, inputs, std::nullopt, {});
        const std::string label = c.shipped.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(environmentValue(relay, "SUPERVISOR_APP_ENGINE_VERSION"), c.passed) << label;
        EXPECT_EQ(environmentValue(start, "SUPERVISOR_APP_ENGINE_VERSION"), c.passed) << label;
    }
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

TEST(SessionEnvironment, AnAutomationRunsVariablesReachTheRelay)
{
    SessionsFixture f(QStringLiteral("env-run"));
    const Project app = f.project(QStringLiteral("env-app"));
    const Product product = f.model.products().createProduct(
        QStringLiteral("P"), {SessionsFixture::resource(QStringLiteral("App"), app.id)}, QString());
    // The blanks around " linear " are there to be trimmed: the two tools become "github,linear".
    const Chat runChat = f.automationChat(product, app.id, {}, {QStringLiteral("github"), QStringLiteral(" linear ")});
    const Vars run = f.runs->runEnvironment(runChat);
    EXPECT_EQ(run, (Vars{{QStringLiteral("SUPERVISOR_ALLOW_TOOLS"), QStringLiteral("github,linear")},
                         {QStringLiteral("SUPERVISOR_PLAIN_FOLDER"), QStringLiteral("1")}}));
    // With no allowed tools the variable is left out altogether, not set to an empty list.
    EXPECT_EQ(f.runs->runEnvironment(f.automationChat(product, app.id, {})),
              (Vars{{QStringLiteral("SUPERVISOR_PLAIN_FOLDER"), QStringLiteral("1")}}));
    EXPECT_TRUE(f.runs->runEnvironment(SessionsFixture::chat(product.id)).empty());
    // A run on a copy works in a git folder of its own: nothing of a job's folder.
    const Chat onACopy = f.automationChat(product, app.id, {}, {QStringLiteral("github")}, false);
    EXPECT_TRUE(f.runs->runEnvironment(onACopy).empty());
    // The chat does carry a run id, but its run is no job, so the lookup gives nothing for it.
    EXPECT_FALSE(f.runs->automationRunOfChat(onACopy).has_value());
    EXPECT_TRUE(f.runs->automationRunOfChat(runChat).has_value());

    // The flag comes from the chat's run id, while the tool list comes from the run's variables,
    // so both sources must meet in one relay.
    const Vars relay = SessionEnvironment::forRelay(RunChoices{}, SessionEnvironment::unattendedFor(runChat),
                                                    environmentInputs(), run);
    EXPECT_EQ(environmentValue(relay, "SUPERVISOR_UNATTENDED"), QStringLiteral("1"));
    EXPECT_EQ(environmentValue(relay, "SUPERVISOR_ALLOW_TOOLS"), QStringLiteral("github,linear"));
}

} // namespace
} // namespace orvane::test
