#include "chat/sessions/ChatSessions.h"

#include "core/AppModel.h"

namespace orvane {

ChatSessions::ChatSessions(AppModel& model, ChatHolds& holds, ChatState& state, Hooks hooks)
    : m_model(model)
    , m_hooks(std::move(hooks))
{
    m_runs = std::make_unique<ChatRunLookup>(model.automations(), model.products(), model.projects(), m_hooks.runBrief);
    m_contextFiles = std::make_unique<ChatContextFiles>(*m_runs, model.projects());
    m_startMarkers = std::make_unique<StartMarkers>(holds, m_hooks.postNotice);
    m_copyRefusals = std::make_unique<CopyRefusals>(model, m_hooks.postNotice, m_hooks.runAutomationNow);
    ChatAnswerStop::Operations operations = ChatAnswerStop::Operations::of(model.client());
    operations.refresh = m_hooks.refresh;
    operations.withdrawProposals = m_hooks.withdrawProposals;
    operations.codexTurn = m_hooks.codexTurn;
    operations.engineInstance = m_hooks.engineInstance;
    m_stops = std::make_unique<ChatAnswerStop>(model, state, m_hooks.postNotice, std::move(operations));

}

ChatSessions::~ChatSessions() = default;

SessionEnvironment::Inputs ChatSessions::environmentInputs() const
{
    SessionEnvironment::Inputs inputs;
    inputs.settings = m_model.settings();
    inputs.claudeModels = m_model.claudeModels();
    inputs.codexModels = m_model.codexModels();
    if (m_hooks.activeLanguage) {
        const QString code = m_hooks.activeLanguage();
        if (!code.isEmpty())
            inputs.activeLanguageCode = code;
    }
    return inputs;
}

} // namespace orvane
