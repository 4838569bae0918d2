#pragma once

#include "model/pipeline/PipelineSummary.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// What the pipeline picker and its choice panel ask of the application: the library as the
// model holds it, which pipeline a chat runs, and the operations its buttons call. The chat
// views' wiring implements it over the model; tests with a fake. Main thread only.
class PipelinePickerServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The library's rows in the engine's order, hidden ones left out; empty until read.
    [[nodiscard]] virtual QList<PipelineSummary> pipelineLibrary() const = 0;
    // The pipeline the chat runs; without a chat, the one new chats get.
    [[nodiscard]] virtual QString pipelineIDForChat(const std::optional<QUuid>& chatID) const = 0;
    // Stores the id on the chat when it exists, and in every case makes it the default for
    // new chats.
    virtual void setChatPipeline(const QString& pipelineID, const std::optional<QUuid>& chatID) = 0;
    // Reads the library again; `done` runs on the main thread unless `context` is gone. A
    // failed read leaves the library as it was.
    virtual void reloadPipelines(QObject* context, std::function<void()> done) = 0;
    // Whether the main window has an editor to show a pipeline in; without one the panel
    // offers no way there.
    [[nodiscard]] virtual bool canOpenPipeline() const = 0;
    // The main window shows the pipeline in the editor.
    virtual void openPipeline(const QString& pipelineID) = 0;
    // The main window shows the pipeline library.
    virtual void openLibrary() = 0;

signals:
    // The library, a chat's pipeline or the default for new chats may have changed.
    void changed();
};

} // namespace orvane
