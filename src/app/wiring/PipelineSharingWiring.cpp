#include "app/wiring/PipelineSharingWiring.h"

#include "app/ProductFolders.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "engine/client/SupervisorClient.h"
#include "model/pipeline/PipelineChoice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>

namespace orvane {

namespace {

constexpr std::chrono::seconds kDiscardLimit{15};

} // namespace

QString PipelineSharingWiring::freeID(const QString& base, const QList<PipelineSummary>& library)
{
    const auto taken = [&library](const QString& id) {
        return std::any_of(library.begin(), library.end(), [&id](const PipelineSummary& row) { return row.id == id; });
    };
    if (!taken(base))
        return base;
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

void PipelineSharingWiring::fetchPipeline(
    const QString& source, const std::optional<QString>& folder,
    std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done)
{
    m_model.client().pipelines().fetchPipeline(source, folder, &m_model, std::move(done));
}

void PipelineSharingWiring::installImportedPipeline(
    const PipelineImportPreview& preview, std::function<void(const std::expected<QString, PipelineImportFailure>&)> done)
{
    const QString base = preview.document.id.isEmpty() ? preview.document.name : preview.document.id;
    const QString id = freeID(base, m_model.pipelineLibrary());
    QPointer<AppModel> model(&m_model);
    m_model.client().pipelines().installPipeline(
        preview, id, &m_model, [model, done = std::move(done)](const std::expected<QString, PipelineImportFailure>& installed) {
            if (!model)
                return;
            // The library is read again whatever the outcome: a refused install may still
            // have changed what the engine holds.
            model->client().pipelines().listPipelines(
                model, [model, installed, done](const std::optional<std::vector<PipelineSummary>>& rows) {
                    if (rows)
                        model->setPipelineLibrary(pipelinechoice::shownRows(*rows));
                    done(installed);
                });
        });
}

void PipelineSharingWiring::discardImportedPipeline(const PipelineImportPreview& preview)
{
    m_model.client().pipelines().runPipelineShare({QStringLiteral("discard"), preview.quarantine}, kDiscardLimit, &m_model,
                                                  [](const PipelineShareRun&) {});
}

void PipelineSharingWiring::showAddedPipeline(const QString& pipelineID)
{
    // The pipeline editor is not part of the window yet: the library shows the new row.
    Q_UNUSED(pipelineID);
    m_model.navigation().navigate(Route::of(Route::Kind::Pipelines));
}

void PipelineSharingWiring::exportPipeline(const QString& pipelineID, const QString& destination,
                                           std::function<void(const std::expected<QString, PipelineToolError>&)> done)
{
    m_model.client().pipelines().exportPipeline(pipelineID, destination, &m_model, std::move(done));
}

void PipelineSharingWiring::publishPipeline(const QString& folder, const QString& repository,
                                            EnginePipelines::Visibility visibility,
                                            std::function<void(const std::expected<QUrl, PipelineToolError>&)> done)
{
    m_model.client().pipelines().publishPipeline(folder, repository, visibility, &m_model, std::move(done));
}

std::optional<QString> PipelineSharingWiring::chooseExportFolder(const QString& prompt, const QString& message)
{
    QFileDialog panel(QApplication::activeWindow(), message);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, prompt);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().constFirst();
}

void PipelineSharingWiring::revealFolder(const QString& path)
{
    app::ProductFolders::reveal(path, &m_model);
}

void PipelineSharingWiring::openAddress(const QUrl& address)
{
    QDesktopServices::openUrl(address);
}

} // namespace orvane
