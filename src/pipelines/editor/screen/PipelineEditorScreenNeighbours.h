#pragma once

#include "engine/files/PipelineToolResults.h"
#include "model/pipeline/PipelineSummary.h"

#include <QString>

#include <expected>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class PipelineEditorBackend;
class UndoManager;

// What the editor screen asks of the model around the editing state: the library's rows and
// operations, the wishes left for new pipelines, the window's undo history and navigation.
// Each operation that waits on the engine hands exactly one result to `done` on the main
// thread, and none once `context` is gone. Main thread only.
class PipelineEditorScreenNeighbours {
public:
    virtual ~PipelineEditorScreenNeighbours() = default;

    // The editing state's model; it outlives the screen, so a save started as the screen
    // goes still ends.
    [[nodiscard]] virtual PipelineEditorBackend& editorBackend() = 0;
    // The window's undo history; none when the window keeps none.
    [[nodiscard]] virtual UndoManager* undoManager() const = 0;
    // A wish typed when the pipeline was made waits for its chat.
    [[nodiscard]] virtual bool hasPendingRequest(const QString& pipelineID) const = 0;
    // The pipeline's library row; none when the library does not list it.
    [[nodiscard]] virtual std::optional<PipelineSummary> pipelineSummary(const QString& pipelineID) const = 0;
    // The pipeline a new chat would get.
    [[nodiscard]] virtual QString pipelineForNewChats() const = 0;
    // Runs `changed` each time the library's rows or the settings change (another window, the
    // library, a chat), until `context` is gone.
    virtual void followLibrary(QObject* context, std::function<void()> changed) = 0;
    virtual void useForNewChats(const QString& pipelineID) = 0;
    [[nodiscard]] virtual QString uniquePipelineID(const QString& name) const = 0;
    // The engine's copy of `sourceID` under `newID`; the library is not reloaded.
    virtual void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                                   std::function<void(const std::expected<QString, PipelineToolError>&)> done) = 0;
    virtual void reloadPipelines(QObject* context, std::function<void()> done) = 0;
    // False when the engine refused; the library is reloaded either way.
    virtual void deletePipeline(const QString& pipelineID, QObject* context, std::function<void(bool)> done) = 0;
    virtual void armPipeline(const QString& pipelineID, QObject* context, std::function<void(bool)> done) = 0;
    virtual void showLibrary() = 0;
    virtual void openPipeline(const QString& pipelineID) = 0;
};

} // namespace orvane
