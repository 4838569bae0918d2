/*
 * Exercises the two hooks held by ReplaceableRunners: the function that runs a Codex turn and the
 * one that finds the automation script. A setter swaps in a function, an empty one brings the
 * default back, and the matching getter returns the function to call. A turn reports through its
 * done callback, which stores the outcome in a local of the test. The replacement here calls it
 * before returning, while a default turn is awaited with waitFor.
 */
#include "core/ReplaceableRunners.h"

#include "RunTestSupport.h"
#include "support/CodexUserConfig.h"
#include "support/EngineCopy.h"

#include <gtest/gtest.h>

#include <QFile>

namespace orvane::test {
namespace {

TEST(ReplaceableRunners, AutomationScriptLookup)
{
    const QString engine = makeTempDir(u("automation-engine"));
    EXPECT_EQ(ReplaceableRunners::automationScript(std::nullopt), std::nullopt) << "no engine folder";
    EXPECT_EQ(ReplaceableRunners::automationScript(engine), std::nullopt) << "no script";
    const QString script = engine + u("/bin/worker-automation.sh");
    writeFile(script, "#!/bin/sh\n");
    // The file now exists without its execute bit, so a lookup that only tested for existence
    // would fail the next check.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReplaceableRunners::automationScript(engine), std::nullopt) << "not executable";
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReplaceableRunners::automationScript(engine), script);
}

TEST(ReplaceableRunners, AReplacementRunsInsteadOfCodex)
{
    ReplaceableRunners runners;
    int calls = 0;
    runners.setRunCodexTurn([&](CodexTurnRequest request, QObject*, CodexChatRunner::Done done) {
        ++calls;
        CodexChatRunner::Outcome outcome;
        // Echoing the thread ID lets the test see "t-1" travel through the request and back in the
        // outcome.
        outcome.threadID = request.threadID;
        done(outcome);
    });
    runners.setAutomationCommand([] { return std::optional<QString>(u("/x/automation")); });
    std::optional<CodexChatRunner::Outcome> outcome;
    CodexTurnRequest request;
    request.threadID = u("t-1");
    QObject context;
    runners.runCodexTurn()(request, &context, [&](const CodexChatRunner::Outcome& o) { outcome = o; });
    EXPECT_EQ(calls, 1);
    // Stops the test here if done was never called, since the next line dereferences the optional.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->threadID, u("t-1"));
    EXPECT_EQ(runners.automationCommand()(), u("/x/automation"));

    // Clearing a replacement brings the default back: a real turn, registered before it runs.
    runners.setRunCodexTurn({});
    std::shared_ptr<CodexChatRunner> registered;
    request.cwd = tempRoot() + u("/no-such-chat-folder");
    request.registerRunner = [&](const std::shared_ptr<CodexChatRunner>& runner) { registered = runner; };
    // The replacement's outcome is still stored; without the reset, waitFor would succeed at once
    // on that old value.
    outcome.reset();
    runners.runCodexTurn()(request, &context, [&](const CodexChatRunner::Outcome& o) { outcome = o; });
    // Checked before any waiting, so the runner must be registered during the call itself.
    EXPECT_TRUE(registered);
    ASSERT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
    // Still 1 from the first turn: the cleared replacement was not called again.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(outcome->failure.has_value());

    runners.setAutomationCommand({});
    EXPECT_TRUE(bool(runners.automationCommand())) << "clearing puts the lookup back";
}

// The application's own turn reads no configuration file of Codex's, so nothing of a project
// the user trusts (its own .codex/ folder), and gets the user's settings back from the
// installed engine's reader.
TEST(ReplaceableRunners, TheDefaultTurnTakesTheUsersSettingsFromTheInstalledEngine)
{
    const EngineCopy engine;
    const QString log = makeTempDir(u("default-turn-log"));
    CodexTurnRequest request;
    request.prompt = u("hello");
    request.cwd = makeTempDir(u("default-turn-chat"));
    request.environment = {{u("CODEX_HOME"), codexHomeWithUserConfig()}, {u("FAKE_AGENT_LOG"), log}};
    ReplaceableRunners runners;
    std::optional<CodexChatRunner::Outcome> outcome;
    QObject context;
    runners.runCodexTurn()(request, &context, [&](const CodexChatRunner::Outcome& o) { outcome = o; });
    ASSERT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
    // The log folder reached the turn through FAKE_AGENT_LOG, and its codex.args is read only once
    // the outcome has arrived.
    EXPECT_TRUE(startsWithTheUsersSettings(QString::fromUtf8(readFile(log + u("/codex.args"))), u("--sandbox")));
}

} // namespace
} // namespace orvane::test
