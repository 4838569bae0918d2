#pragma once

#include "engine/files/PipelineToolResults.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineValidation.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the editing state asks of the application model: the engine's pipeline tool and the
// library. Each operation that waits on the engine hands exactly one result to `done` on the
// main thread, and none once `context` is gone. Main thread only.
class PipelineEditorBackend {
public:
    virtual ~PipelineEditorBackend() = default;

    // The object that lives as long as the backend: the state holds the backend weakly
    // through it, and a write in flight is answered on it after the state has gone.
    [[nodiscard]] virtual QObject& lifetime() = 0;
    // The module registry as last loaded; none before that.
    [[nodiscard]] virtual const PipelineRegistry* pipelineRegistry() const = 0;
    // Runs `changed` each time the model comes to hold another registry (the first read
    // included), until `context` is gone.
    virtual void followRegistry(QObject* context, std::function<void()> changed) = 0;

    // Loads the registry and library first when they are not held, then the pipeline; none
    // when the tool failed or has no such pipeline.
    virtual void loadPipelineRegistryIfNeeded(const QString& pipelineID, QObject* context,
                                              std::function<void(const std::optional<PipelineDetail>&)> done) = 0;
    // Writes the document unless the stored one has moved past `expectedRevision`.
    virtual void savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                              std::function<void(const PipelineWriteResult&)> done) = 0;
    // The validator's verdict on a draft; none when it could not be run or read.
    virtual void validatePipeline(const PipelineDocument& document, QObject* context,
                                  std::function<void(const std::optional<PipelineValidation>&)> done) = 0;
    // Reads the library and the registry anew.
    virtual void reloadPipelines(QObject* context, std::function<void()> done) = 0;
    // The prompt a module sends when its step has none of its own; empty when the engine has
    // none or could not be asked.
    virtual void defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done) = 0;
};

} // namespace orvane
