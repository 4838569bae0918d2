#pragma once

#include "pipelines/editor/chat/PipelineChatNeighbours.h"
#include "pipelines/views/editor/chat/PipelineChatPanelServices.h"

#include <QObject>

namespace orvane {

class AppModel;
class PipelineChatSessions;

// The editing chats over the application's model: the one-shot Claude call and the pipeline
// tool of its engine client, its library and navigation. The one the panels use lives with
// the model and keeps every chat until the model goes (`of`), so a chat outlives its editor.
// Main thread only.
class PipelineChatWiring final : public QObject, public PipelineChatNeighbours, public PipelineChatPanelServices {
    Q_OBJECT
public:
    explicit PipelineChatWiring(AppModel& model, QObject* parent = nullptr);

    // The model's own, made on first use and kept until the model goes.
    [[nodiscard]] static PipelineChatWiring& of(AppModel& model);

    void askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context,
                   std::function<void(const std::optional<QString>&)> done) override;
    void patchPipeline(const QString& pipelineID, const QByteArray& operations, QObject* context,
                       std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done) override;
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override;
    void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) override;
    void showPipeline(const QString& pipelineID, QObject* context,
                      std::function<void(const std::optional<PipelineDetail>&)> done) override;
    void savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                      std::function<void(const PipelineWriteResult&)> done) override;
    void reloadPipelines(QObject* context, std::function<void()> done) override;
    void openPipeline(const QString& pipelineID) override;

    [[nodiscard]] PipelineChatSessions& chatSessions() override { return *m_sessions; }
    [[nodiscard]] const PipelineRegistry* pipelineRegistry() const override;
    [[nodiscard]] std::optional<QString> takePendingRequest(const QString& pipelineID) override;

private:
    AppModel& m_model;
    PipelineChatSessions* m_sessions;
};

} // namespace orvane
