#pragma once

#include "pipelines/sharing/PipelineSharingNeighbours.h"

namespace orvane {

class AppModel;

// The import and export sheets' neighbours over the application's model, its engine client
// and the desktop. Main thread only; lives as long as the model.
class PipelineSharingWiring final : public PipelineSharingNeighbours {
public:
    explicit PipelineSharingWiring(AppModel& model) : m_model(model) {}

    void fetchPipeline(const QString& source, const std::optional<QString>& folder,
                       std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) override;
    void installImportedPipeline(const PipelineImportPreview& preview,
                                 std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) override;
    void discardImportedPipeline(const PipelineImportPreview& preview) override;
    void showAddedPipeline(const QString& pipelineID) override;
    void exportPipeline(const QString& pipelineID, const QString& destination,
                        std::function<void(const std::expected<QString, PipelineToolError>&)> done) override;
    void publishPipeline(const QString& folder, const QString& repository, EnginePipelines::Visibility visibility,
                         std::function<void(const std::expected<QUrl, PipelineToolError>&)> done) override;
    [[nodiscard]] std::optional<QString> chooseExportFolder(const QString& prompt, const QString& message) override;
    void revealFolder(const QString& path) override;
    void openAddress(const QUrl& address) override;

    // `base` when no row of the library has it, else the first of base-2, base-3, ... free.
    [[nodiscard]] static QString freeID(const QString& base, const QList<PipelineSummary>& library);

private:
    AppModel& m_model;
};

} // namespace orvane
