#include "app/wiring/PipelineChatWiring.h"

#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/SupervisorClient.h"
#include "pipelines/editor/chat/PipelineChatSessions.h"

namespace orvane {

PipelineChatWiring::PipelineChatWiring(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_sessions(new PipelineChatSessions(*this, this))
{
}

PipelineChatWiring& PipelineChatWiring::of(AppModel& model)
{
    if (auto* made = model.findChild<PipelineChatWiring*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new PipelineChatWiring(model, &model);
}

void PipelineChatWiring::askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context,
                                   std::function<void(const std::optional<QString>&)> done)
{
    m_model.client().oneShot().askClaude(prompt, limit, context, std::move(done));
}

void PipelineChatWiring::patchPipeline(const QString& pipelineID, const QByteArray& operations, QObject* context,
                                       std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done)
{
    m_model.client().pipelines().patchPipeline(pipelineID, operations, context, std::move(done));
}

QString PipelineChatWiring::uniquePipelineID(const QString& name) const
{
    return m_model.uniquePipelineID(name);
}

// The model picks the id itself, one library write at a time, past any id taken meanwhile.
void PipelineChatWiring::duplicatePipeline(const QString& sourceID, const QString&, const QString& name, QObject* context,
                                           std::function<void(const std::expected<QString, PipelineToolError>&)> done)
{
    m_model.duplicatePipeline(sourceID, name, context, std::move(done));
}

void PipelineChatWiring::showPipeline(const QString& pipelineID, QObject* context,
                                      std::function<void(const std::optional<PipelineDetail>&)> done)
{
    m_model.client().pipelines().showPipeline(pipelineID, context, std::move(done));
}

void PipelineChatWiring::savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                                      std::function<void(const PipelineWriteResult&)> done)
{
    m_model.client().pipelines().savePipeline(document, expectedRevision, context, std::move(done));
}

void PipelineChatWiring::reloadPipelines(QObject* context, std::function<void()> done)
{
    m_model.reloadPipelines(context, std::move(done));
}

void PipelineChatWiring::openPipeline(const QString& pipelineID)
{
    m_model.navigation().navigate(Route::pipelineRoute(pipelineID));
}

const PipelineRegistry* PipelineChatWiring::pipelineRegistry() const
{
    const std::optional<PipelineRegistry>& registry = m_model.pipelineRegistry();
    return registry ? &*registry : nullptr;
}

std::optional<QString> PipelineChatWiring::takePendingRequest(const QString& pipelineID)
{
    if (!m_model.pendingPipelineRequests().contains(pipelineID))
        return std::nullopt;
    const QString wish = m_model.pendingPipelineRequests().value(pipelineID);
    m_model.editPendingPipelineRequests([&](QHash<QString, QString>& wishes) { wishes.remove(pipelineID); });
    return wish;
}

} // namespace orvane
