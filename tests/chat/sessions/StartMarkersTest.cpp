#include "SessionsTestSupport.h"

#include "agents/ClaudeCodeConfig.h"
#include "chat/sessions/StartMarkers.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

enum class MarkerGate { None, SignIn, Tool };

TEST(StartMarkers, EachMarkerGivesItsNoticeAndGate)
{
    const QString tool41(41, QLatin1Char('a'));
    struct Case {
        QString output;
        bool handled;
        const char* notice;
        MarkerGate gate;
    };
    const Case cases[] = {
        {QStringLiteral("handshake-blocked=login\nstart-refused=folder\n"), true,
         "Claude Code is not signed in on this Mac, so this was not sent. Sign in and send it again.", MarkerGate::SignIn},
        // Inside a longer line it is not the marker.
        {QStringLiteral("handshake-blocked=login now\n"), false, nullptr, MarkerGate::None},
        {QStringLiteral("x handshake-blocked=login\n"), false, nullptr, MarkerGate::None},
        {QStringLiteral("starting\nhandshake-blocked=declined\n"), true,
         "Claude Code closed after its question at start was answered, so this was not sent. Send it again and the "
         "question will come back.",
         MarkerGate::None},
        {QStringLiteral("start-refused=tool:tmux\n"), true,
         "tmux is not installed on this Mac, so this was not sent. Orvane needs it to run a chat.", MarkerGate::Tool},
        // No tool named: the folder check decides.
        {QStringLiteral("start-refused=tool:") + tool41 + QStringLiteral("\nstart-refused=folder\n"), true,
         "Corvathane did not start.", MarkerGate::None},
        {QStringLiteral("start-refused=tool:my tool\n"), false, nullptr, MarkerGate::None},
        {QStringLiteral("start-refused=folder"), true, "Corvathane did not start.", MarkerGate::None},
        {QStringLiteral("The folder is inside the engine.\nPick another one.\nhandshake-blocked=screen\nstart-refused=folder\n"),
         true, "The folder is inside the engine.\nPick another one.", MarkerGate::None},
        {QStringLiteral("handshake-blocked=mcp\nTIER=none\n"), false, nullptr, MarkerGate::None},
    };
    for (const Case& c : cases) {
        SessionsFixture f(QStringLiteral("markers"));
        StartMarkers markers(f.holds, f.poster());
        const QUuid chatID = QUuid::createUuid();
        const QUuid entryID = QUuid::createUuid();
        EXPECT_EQ(markers.read(chatID, entryID, c.output), c.handled) << qPrintable(c.output);
        if (!c.handled) {
            EXPECT_TRUE(f.notices.empty());
        } else {
            ASSERT_EQ(f.notices.size(), 1u) << qPrintable(c.output);
            EXPECT_EQ(f.notices.front(),
                      (SessionNotice{chatID, QString::fromUtf8(c.notice), std::nullopt, SessionNotice::Repair::None}));
        }
        const SignInBlock expectedBlock = c.gate == MarkerGate::SignIn ? SignInBlock{std::nullopt, entryID} : SignInBlock{};
        EXPECT_EQ(f.holds.signInBlocked().value(chatID), expectedBlock);
        EXPECT_EQ(f.holds.signInBlocked().contains(chatID), c.gate == MarkerGate::SignIn);
        EXPECT_EQ(f.holds.toolBlocked().value(chatID), c.gate == MarkerGate::Tool ? QStringLiteral("tmux") : QString());
    }
}

TEST(StartMarkers, ALoginMarkerWhileTheKeyIsRefusedAsksToApproveTheKey)
{
    SessionsFixture f(QStringLiteral("markers-key"));
    const QString key = QStringLiteral("sk-ant-test-markers-0123456789");
    qputenv("ANTHROPIC_API_KEY", key.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("ANTHROPIC_API_KEY"); });
    writeFile(ClaudeCodeConfig::personalFile(), R"({"customApiKeyResponses":{"rejected":[")"
                                                    + ClaudeCodeConfig::apiKeyTail(key)->toUtf8() + R"("]}})");
    StartMarkers markers(f.holds, f.poster());
    const QUuid chatID = QUuid::createUuid();
    const QUuid entryID = QUuid::createUuid();
    ASSERT_TRUE(markers.read(chatID, entryID, QStringLiteral("handshake-blocked=login\n")));
    EXPECT_EQ(f.holds.signInBlocked().value(chatID), (SignInBlock{std::nullopt, entryID, SignInBlock::Cause::KeyRefused}));
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices.front().text, QStringLiteral("Claude Code was told not to use the API key in its environment, so "
                                                     "this was not sent. Let it use the key and send it again."));
}

TEST(StartMarkers, EngineExplanationLeavesTheMarkersOut)
{
    EXPECT_EQ(StartMarkers::engineExplanation(QStringLiteral("  \nwhy\nresume-refused=transcript\nmore  \n\n")),
              QStringLiteral("why\nmore"));
    EXPECT_EQ(StartMarkers::engineExplanation(QStringLiteral("start-refused=folder\n")), QString());
}

} // namespace
} // namespace orvane::test
