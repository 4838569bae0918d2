#include "SessionsTestSupport.h"

#include "chat/sessions/ChatSessions.h"
#include "persistence/ConversationStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ChatSessions, HooksReachEveryConcern)
{
    SessionsFixture f(QStringLiteral("sessions-wiring"));
    std::vector<QUuid> codexAsked;
    std::vector<QUuid> started;
    ChatSessions::Hooks hooks;
    hooks.postNotice = f.poster();
    hooks.runAutomationNow = [&](const QUuid& id) { started.push_back(id); };
    hooks.codexTurn = [&](const QUuid& chatID) {
        codexAsked.push_back(chatID);
        return std::shared_ptr<CodexChatRunner>();
    };
    hooks.activeLanguage = [] { return QStringLiteral("uk"); };
    ChatSessions sessions(f.model, f.holds, f.state, hooks);

    const QUuid chatID = QUuid::createUuid();
    EXPECT_TRUE(sessions.startMarkers().read(chatID, QUuid::createUuid(), QStringLiteral("handshake-blocked=declined")));
    EXPECT_EQ(f.notices.size(), 1u);

    const QUuid automationID = QUuid::createUuid();
    sessions.copyRefusals().post(chatID, ChatCopyRefusal{QStringLiteral("gone"), false, automationID});
    f.model.toasts().front().actions.front().perform();
    EXPECT_EQ(started, std::vector<QUuid>{automationID});

    sessions.stops().stopChatAnswer(chatID);
    EXPECT_EQ(codexAsked, std::vector<QUuid>{chatID});

    AppSettings settings = f.model.settings();
    settings.reportLanguage = AppLanguage::System;
    settings.interfaceLanguage = AppLanguage::System;
    f.model.setSettings(settings);
    const SessionEnvironment::Inputs inputs = sessions.environmentInputs();
    EXPECT_EQ(inputs.activeLanguageCode, QStringLiteral("uk"));
    EXPECT_EQ(SessionEnvironment::build(RunChoices{}, SessionEnvironment::Unattended::No, inputs)
                  .at(QStringLiteral("SUPERVISOR_REPORT_LANGUAGE")),
              QStringLiteral("Ukrainian"));
}

} // namespace
} // namespace orvane::test
