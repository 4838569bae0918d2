#pragma once

#include "engine/files/PipelineToolResults.h"
#include "model/chat/Chat.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/run/Automation.h"

#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <vector>

class QObject;

namespace orvane {

// What the pipeline library asks of the model. Each operation that waits on the engine hands
// exactly one result to `done` on the main thread, and none once `context` is gone. Main
// thread only.
class PipelineLibraryNeighbours {
public:
    virtual ~PipelineLibraryNeighbours() = default;

    // The library rows as the model holds them, in the engine's order.
    [[nodiscard]] virtual QList<PipelineSummary> library() const = 0;
    // The pipeline a new chat would get.
    [[nodiscard]] virtual QString pipelineForNewChats() const = 0;
    // What may use a pipeline: the chats and the automations, as stored.
    [[nodiscard]] virtual QList<Chat> chats() const = 0;
    [[nodiscard]] virtual std::vector<Automation> automations() const = 0;

    // The last reading of the library failed: the rows are what an earlier one read, or none.
    [[nodiscard]] virtual bool listingFailed() const = 0;
    // Reads the library anew; a failed read keeps the rows the model had.
    virtual void reload(QObject* context, std::function<void()> done) = 0;
    // A library-unique id for a pipeline of that name.
    [[nodiscard]] virtual QString uniquePipelineID(const QString& name) const = 0;
    // Saves a new pipeline of that name and, when saved, reloads the library.
    virtual void createPipeline(const QString& name, QObject* context,
                                std::function<void(const std::expected<QString, PipelineToolError>&)> done) = 0;
    // The engine's copy of `sourceID` under `newID`; the library is not reloaded.
    virtual void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                                   std::function<void(const std::expected<QString, PipelineToolError>&)> done) = 0;
    // Deletes it, clears every reference to it and reloads; false when the engine refused.
    virtual void deletePipeline(const QString& pipelineID, QObject* context, std::function<void(bool)> done) = 0;
    // Makes it the pipeline new chats get.
    virtual void useForNewChats(const QString& pipelineID) = 0;
    // Leaves the user's description of a new pipeline for its editor.
    virtual void leaveWish(const QString& pipelineID, const QString& wish) = 0;

    // What the model can do for the library now; what it cannot is not offered (no editor to
    // open a pipeline in, say).
    enum class Operation { Open, Create, Duplicate, Delete, UseForNewChats };
    [[nodiscard]] virtual bool offers(Operation operation) const = 0;
    virtual void openPipeline(const QString& pipelineID) = 0;
};

} // namespace orvane
