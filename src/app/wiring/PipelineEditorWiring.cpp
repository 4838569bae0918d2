#include "app/wiring/PipelineEditorWiring.h"

#include "core/AppModel.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"

namespace orvane {

PipelineEditorWiring::PipelineEditorWiring(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

PipelineEditorWiring& PipelineEditorWiring::of(AppModel& model)
{
    if (auto* made = model.findChild<PipelineEditorWiring*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new PipelineEditorWiring(model, &model);
}

const PipelineRegistry* PipelineEditorWiring::pipelineRegistry() const
{
    const std::optional<PipelineRegistry>& registry = m_model.pipelineRegistry();
    return registry ? &*registry : nullptr;
}

void PipelineEditorWiring::followRegistry(QObject* context, std::function<void()> changed)
{
    connect(&m_model, &AppModel::pipelineRegistryChanged, context, [changed = std::move(changed)] { changed(); });
}

void PipelineEditorWiring::loadPipelineRegistryIfNeeded(const QString& pipelineID, QObject* context,
                                                        std::function<void(const std::optional<PipelineDetail>&)> done)
{
    m_model.loadPipelineRegistryIfNeeded(pipelineID, context, std::move(done));
}

void PipelineEditorWiring::savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                                        std::function<void(const PipelineWriteResult&)> done)
{
    // Never forced: a revision the engine has moved past must come back as stale.
    m_model.client().pipelines().savePipeline(document, expectedRevision, context, std::move(done));
}

void PipelineEditorWiring::validatePipeline(const PipelineDocument& document, QObject* context,
                                            std::function<void(const std::optional<PipelineValidation>&)> done)
{
    m_model.client().pipelines().validatePipeline(document, EnginePipelines::Validation::Draft, context, std::move(done));
}

void PipelineEditorWiring::reloadPipelines(QObject* context, std::function<void()> done)
{
    m_model.reloadPipelines(context, std::move(done));
}

void PipelineEditorWiring::defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done)
{
    m_model.client().pipelines().defaultPrompt(moduleKey, context, std::move(done));
}

} // namespace orvane
