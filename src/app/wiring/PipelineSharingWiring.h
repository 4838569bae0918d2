#pragma once

#include "pipelines/sharing/PipelineSharingNeighbours.h"

#include <QObject>

#include <functional>

class QDialog;

namespace orvane {

class AppModel;

// The import and export sheets' neighbours over the application's model, its engine client
// and the desktop. An installation or a publish goes on after its sheet and the screen that
// opened it are gone, so the one the screens use lives with the model (`of`). Main thread only.
class PipelineSharingWiring final : public QObject, public PipelineSharingNeighbours {
    Q_OBJECT
public:
    explicit PipelineSharingWiring(AppModel& model, QObject* parent = nullptr);

    // The model's own, made on first use and kept until the model goes.
    [[nodiscard]] static PipelineSharingWiring& of(AppModel& model);
    // Calls `closed` once, when the sheet ends or goes without ending.
    static void whenClosed(QDialog* sheet, std::function<void()> closed);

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

private:
    AppModel& m_model;
};

} // namespace orvane
