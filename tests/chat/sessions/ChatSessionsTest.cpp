/*
 * Checks that ChatSessions hands one set of neighbours on to the parts it owns. Each part is made
 * to act once, through a marker, a refused copy, a stop or the environment inputs, and the effect
 * is read from the recorder or the fixture. A second test destroys the sessions while a toast made
 * by them is still in the model.
 */
#include "SessionsTestSupport.h"

#include "chat/sessions/ChatSessions.h"
#include "persistence/ConversationStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The neighbours as the test records them.
struct RecordingSessionNeighbours final : ChatSessionNeighbours {
    // Set from the fixture's poster before ChatSessions is built, so that notices end up in
    // f.notices.
    PostSessionNotice post;
    std::vector<QUuid> codexAsked;
    std::vector<QUuid> started;

    void postNotice(const SessionNotice& notice) override { post(notice); }
    void runAutomationNow(const QUuid& id) override { started.push_back(id); }
    std::shared_ptr<CodexChatRunner> codexTurn(const QUuid& chatID) override
    {
        codexAsked.push_back(chatID);
        // No turn is handed out, so the stop has nothing to cancel; the recorded ID is enough to
        // show that it asked.
        return nullptr;
    }
    QString activeLanguage() const override { return QStringLiteral("uk"); }
    std::optional<QString> shippedEngineVersion() const override { return QStringLiteral("14"); }
};

TEST(ChatSessions, NeighboursReachEveryConcern)
{
    SessionsFixture f(QStringLiteral("sessions-wiring"));
    RecordingSessionNeighbours neighbours;
    neighbours.post = f.poster();
    ChatSessions sessions(f.model, f.holds, f.state, neighbours);
    const std::vector<QUuid>& codexAsked = neighbours.codexAsked;
    const std::vector<QUuid>& started = neighbours.started;

    const QUuid chatID = QUuid::createUuid();
    EXPECT_TRUE(sessions.startMarkers().read(chatID, QUuid::createUuid(), QStringLiteral("handshake-blocked=declined")));
    EXPECT_EQ(f.notices.size(), 1u);

    const QUuid automationID = QUuid::createUuid();
    sessions.copyRefusals().post(chatID, ChatCopyRefusal{QStringLiteral("gone"), false, automationID});
    // The toast's first action has to carry the automation's ID from the refusal through to
    // runAutomationNow.
    f.model.toasts().front().actions.front().perform();
    EXPECT_EQ(started, std::vector<QUuid>{automationID});

    sessions.stops().stopChatAnswer(chatID);
    EXPECT_EQ(codexAsked, std::vector<QUuid>{chatID});

    AppSettings settings = f.model.settings();
    // With both languages left to the system, the neighbour's "uk" decides, and the environment
    // turns it into "Ukrainian".
    settings.reportLanguage = AppLanguage::System;
    settings.interfaceLanguage = AppLanguage::System;
    f.model.setSettings(settings);
    const SessionEnvironment::Inputs inputs = sessions.environmentInputs();
    EXPECT_EQ(inputs.activeLanguageCode, QStringLiteral("uk"));
    EXPECT_EQ(inputs.shippedEngineVersion, QStringLiteral("14"));
    EXPECT_EQ(SessionEnvironment::build(RunChoices{}, SessionEnvironment::Unattended::No, inputs)
                  .at(QStringLiteral("SUPERVISOR_REPORT_LANGUAGE")),
              QStringLiteral("Ukrainian"));
}

// A refusal's toast outlives the sessions: its "Run now" then reaches no neighbour.
TEST(ChatSessions, ARefusalsRunNowAfterTheSessionsAreGoneStartsNothing)
{
    SessionsFixture f(QStringLiteral("sessions-gone"));
    RecordingSessionNeighbours neighbours;
    neighbours.post = f.poster();
    auto sessions = std::make_unique<ChatSessions>(f.model, f.holds, f.state, neighbours);
    sessions->copyRefusals().post(QUuid::createUuid(), ChatCopyRefusal{QStringLiteral("gone"), false, QUuid::createUuid()});
    // The toast belongs to the model and stays there, so its action must notice that the sessions
    // are gone and return without touching them.
    sessions.reset();
    ASSERT_FALSE(f.model.toasts().isEmpty());
    f.model.toasts().front().actions.front().perform();
    EXPECT_TRUE(neighbours.started.empty());
}

} // namespace
} // namespace orvane::test
