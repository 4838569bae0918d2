#pragma once

#include "engine/client/EnginePipelines.h"
#include "engine/files/PipelineToolResults.h"

#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

namespace orvane {

// What the import and export sheets ask of the model, the engine and the desktop. Main thread
// only. Every `done` runs exactly once on the main thread, also after the sheet that asked has
// closed: an installation or a publish goes on when its sheet is gone.
class PipelineSharingNeighbours {
public:
    virtual ~PipelineSharingNeighbours() = default;

    // Downloads and audits a shared repository into the engine's quarantine (minutes).
    virtual void fetchPipeline(const QString& source, const std::optional<QString>& folder,
                               std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) = 0;
    // Installs the quarantined pipeline under an id no pipeline of the library has, then
    // reloads the library whatever the outcome.
    virtual void installImportedPipeline(const PipelineImportPreview& preview,
                                         std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) = 0;
    // Has the engine throw the quarantined download away; the outcome is not looked at.
    virtual void discardImportedPipeline(const PipelineImportPreview& preview) = 0;
    // Moves the main window to a pipeline that was just added.
    virtual void showAddedPipeline(const QString& pipelineID) = 0;

    // Writes the shareable folder of a pipeline inside `destination`; gives that folder's path.
    virtual void exportPipeline(const QString& pipelineID, const QString& destination,
                                std::function<void(const std::expected<QString, PipelineToolError>&)> done) = 0;
    virtual void publishPipeline(const QString& folder, const QString& repository, EnginePipelines::Visibility visibility,
                                 std::function<void(const std::expected<QUrl, PipelineToolError>&)> done) = 0;

    // The folder the user picks to export into, asked with the panel's button text and its
    // message; none when they cancel.
    [[nodiscard]] virtual std::optional<QString> chooseExportFolder(const QString& prompt, const QString& message) = 0;
    virtual void revealFolder(const QString& path) = 0;
    virtual void openAddress(const QUrl& address) = 0;
};

} // namespace orvane
