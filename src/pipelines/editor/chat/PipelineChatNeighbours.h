#pragma once

#include "engine/files/PipelineToolResults.h"
#include "model/pipeline/PipelineDocument.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the editing chat asks of the model: the one-shot agent, the engine's pipeline tool for
// dry runs and for copying a built-in pipeline, the library, and navigation. Each operation
// that waits hands exactly one result to `done` on the main thread, and none once `context`
// is gone. Main thread only.
class PipelineChatNeighbours {
public:
    virtual ~PipelineChatNeighbours() = default;

    // One answer of Claude Code without tools: its trimmed output, or none when the call
    // failed, ran past `limit` or printed nothing.
    virtual void askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context,
                           std::function<void(const std::optional<QString>&)> done) = 0;
    // The engine applies the RFC 6902 `operations` to the stored pipeline without saving:
    // the patched document, or why not (stale when one of its tests failed).
    virtual void patchPipeline(const QString& pipelineID, const QByteArray& operations, QObject* context,
                               std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done) = 0;

    // A library-unique id for a pipeline of that name.
    [[nodiscard]] virtual QString uniquePipelineID(const QString& name) const = 0;
    // The engine's copy of `sourceID`, named `name`, under `newID` (or the next free id): the
    // copy's id as the engine reports it.
    virtual void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                                   std::function<void(const std::expected<QString, PipelineToolError>&)> done) = 0;
    // The pipeline as the engine holds it; none when the tool failed or has no such pipeline.
    virtual void showPipeline(const QString& pipelineID, QObject* context,
                              std::function<void(const std::optional<PipelineDetail>&)> done) = 0;
    // Writes the document unless the stored one has moved past `expectedRevision`.
    virtual void savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                              std::function<void(const PipelineWriteResult&)> done) = 0;
    // Reads the library and the registry anew.
    virtual void reloadPipelines(QObject* context, std::function<void()> done) = 0;
    // Shows that pipeline's editor.
    virtual void openPipeline(const QString& pipelineID) = 0;
};

} // namespace orvane
