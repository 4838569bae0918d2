/*
 * Hands the chat area the engine client's parts, looked up through the model reference on each
 * call, so a ChatEngine must not outlive the ChatModel it was made from. The accessors return
 * references at once; the two longer calls report through a `done` callback instead.
 */
#include "chat/ChatEngine.h"

#include "core/ChatModel.h"
#include "engine/client/ChatReports.h"
#include "engine/client/SupervisorClient.h"

namespace orvane {

ChatEngine::ChatEngine(const ChatModel& model)
    : m_model(model)
{
}

EngineWorkers& ChatEngine::workers() const
{
    return m_model.client().workers();
}

EngineReview& ChatEngine::review() const
{
    return m_model.client().review();
}

EnginePipelines& ChatEngine::pipelines() const
{
    return m_model.client().pipelines();
}

ScreenAnswers& ChatEngine::screenAnswers() const
{
    return m_model.client().screenAnswers();
}

ChatReports& ChatEngine::reports() const
{
    return m_model.client().reports();
}

OneShotAgents& ChatEngine::oneShot() const
{
    return m_model.client().oneShot();
}

void ChatEngine::reportArtifactPath(const QString& reportName, const std::optional<QString>& projectPath,
                                    QObject* context, std::function<void(std::optional<QString>)> done) const
{
    SupervisorClient* client = &m_model.client();
    // The job holds its own copies of the name and path, since the caller's references may be gone
    // when it runs; the client is held by pointer only.
    client->perform(
        context, [client, reportName, projectPath] { return client->reports().reportArtifactPath(reportName, projectPath); },
        std::move(done));
}

void ChatEngine::withdrawMessage(const QUuid& messageID, const QString& projectPath, QObject* context,
                                 std::function<void(const MessageWithdrawal::Outcome&)> done) const
{
    MessageWithdrawal::withdraw(messageID, projectPath, m_model.client(), context, std::move(done));
}

} // namespace orvane
