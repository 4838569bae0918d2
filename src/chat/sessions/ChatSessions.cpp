/*
 * Builds the session concerns of one model and connects them to the neighbouring chat areas
 * through callbacks and an adapter for the stops. Notices, run briefs and manual starts all travel
 * through the same neighbours object, which therefore has to stay alive as long as the sessions.
 * The constructor's order matters, because later parts take references or pointers to earlier
 * ones.
 */
#include "chat/sessions/ChatSessions.h"

#include "chat/ChatEngine.h"
#include "core/ChatModel.h"

namespace orvane {

// The stops over the engine client, with the chat's concerns of the sessions' neighbours.
class ChatSessions::StopNeighbours final : public EngineStopNeighbours {
public:
    StopNeighbours(const ChatModel& model, ChatSessionNeighbours& neighbours)
        : EngineStopNeighbours(ChatEngine(model).workers(), model.engineCommands(), model.engine())
        , m_neighbours(neighbours)
    {
    }
    void refresh(std::function<void()> done) override { m_neighbours.refresh(std::move(done)); }
    void withdrawProposals(const QUuid& chatID, const QUuid& productID) override
    {
        m_neighbours.withdrawProposals(chatID, productID);
    }
    std::shared_ptr<CodexChatRunner> codexTurn(const QUuid& chatID) override { return m_neighbours.codexTurn(chatID); }

private:
    ChatSessionNeighbours& m_neighbours;
};

ChatSessions::ChatSessions(ChatModel& model, ChatHolds& holds, ChatState& state, ChatSessionNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
    , m_stopNeighbours(std::make_unique<StopNeighbours>(model, neighbours))
{
    // The callbacks are kept after the constructor returns, so they capture this pointer by value.
    ChatSessionNeighbours* n = &neighbours;
    const PostSessionNotice post = [n](const SessionNotice& notice) { n->postNotice(notice); };
    m_runs = std::make_unique<ChatRunLookup>(model.automations(), model.products(), model.projects(),
                                             [n](const Chat& chat, const std::optional<WorkCopy>& copy) {
                                                 return n->runBrief(chat, copy);
                                             });
    // Dereferences the run lookup, which must therefore exist by now.
    m_contextFiles = std::make_unique<ChatContextFiles>(*m_runs, model.projects());
    m_startMarkers = std::make_unique<StartMarkers>(holds, post);
    // Created before the refusals although declared after them: the guard below copies this
    // pointer, and taken any earlier it would be null and the "Run now" button would do nothing.
    // The adapter passed in is declared above the stops, so it is destroyed after them.
    m_stops = std::make_unique<ChatAnswerStop>(model, state, post, *m_stopNeighbours);
    // A refusal's toast may be answered after the sessions (and their neighbours) are gone;
    // the stops go with them.
    const QPointer<ChatAnswerStop> alive(m_stops.get());
    m_copyRefusals = std::make_unique<CopyRefusals>(model, post, [n, alive](const QUuid& automationID) {
        if (alive)
            n->runAutomationNow(automationID);
    });
}

// Defined here because the unique_ptr to StopNeighbours needs the complete type to delete it, and
// the header only declares that class.
ChatSessions::~ChatSessions() = default;

SessionEnvironment::Inputs ChatSessions::environmentInputs() const
{
    SessionEnvironment::Inputs inputs;
    inputs.settings = m_model.settings();
    inputs.claudeModels = m_model.claudeModels();
    inputs.codexModels = m_model.codexModels();
    // An empty code leaves the field at its default instead of storing an empty language.
    if (const QString code = m_neighbours.activeLanguage(); !code.isEmpty())
        inputs.activeLanguageCode = code;
    inputs.shippedEngineVersion = m_neighbours.shippedEngineVersion();
    return inputs;
}

} // namespace orvane
