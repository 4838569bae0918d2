#include "app/wiring/PipelineSharingWiring.h"

#include "app/ProductFolders.h"
#include "app/root/SurfaceFactory.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "engine/client/SupervisorClient.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>

#include <memory>

namespace orvane {

PipelineSharingWiring::PipelineSharingWiring(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

PipelineSharingWiring& PipelineSharingWiring::of(AppModel& model)
{
    if (auto* made = model.findChild<PipelineSharingWiring*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new PipelineSharingWiring(model, &model);
}

void PipelineSharingWiring::whenClosed(QDialog* sheet, std::function<void()> closed)
{
    auto once = std::make_shared<std::function<void()>>(std::move(closed));
    const auto fire = [once] {
        if (*once)
            std::exchange(*once, nullptr)();
    };
    QObject::connect(sheet, &QDialog::finished, sheet, fire);
    QObject::connect(sheet, &QObject::destroyed, fire);
}

void PipelineSharingWiring::fetchPipeline(
    const QString& source, const std::optional<QString>& folder,
    std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done)
{
    m_model.client().pipelines().fetchPipeline(source, folder, this, std::move(done));
}

void PipelineSharingWiring::installImportedPipeline(
    const PipelineImportPreview& preview, std::function<void(const std::expected<QString, PipelineImportFailure>&)> done)
{
    // The model's one way in: a free id, the engine's install, and the library read again.
    m_model.installImportedPipeline(preview, this, std::move(done));
}

void PipelineSharingWiring::discardImportedPipeline(const PipelineImportPreview& preview)
{
    m_model.discardImportedPipeline(preview);
}

void PipelineSharingWiring::showAddedPipeline(const QString& pipelineID)
{
    // Without a pipeline editor in the window the library, which shows the new row, is the
    // nearest place to it.
    if (app::SurfaceFactory::shared().has(app::DetailScreen::PipelineEditor))
        m_model.navigation().navigate(Route::pipelineRoute(pipelineID));
    else
        m_model.navigation().navigate(Route::of(Route::Kind::Pipelines));
}

void PipelineSharingWiring::exportPipeline(const QString& pipelineID, const QString& destination,
                                           std::function<void(const std::expected<QString, PipelineToolError>&)> done)
{
    m_model.client().pipelines().exportPipeline(pipelineID, destination, this, std::move(done));
}

void PipelineSharingWiring::publishPipeline(const QString& folder, const QString& repository,
                                            EnginePipelines::Visibility visibility,
                                            std::function<void(const std::expected<QUrl, PipelineToolError>&)> done)
{
    m_model.client().pipelines().publishPipeline(folder, repository, visibility, this, std::move(done));
}

std::optional<QString> PipelineSharingWiring::chooseExportFolder(const QString& prompt, const QString& message)
{
    // Over the sheet that asks, and on the heap: should that sheet go while the panel is open,
    // the panel goes with it and nothing is chosen, so the gone sheet's export never starts.
    QPointer<QFileDialog> panel = new QFileDialog(QApplication::activeWindow(), message);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, prompt);
    const int answer = panel->exec();
    if (!panel)
        return std::nullopt;
    const QStringList chosen = panel->selectedFiles();
    delete panel.data();
    if (answer != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    return chosen.constFirst();
}

void PipelineSharingWiring::revealFolder(const QString& path)
{
    app::ProductFolders::revealTelling(path, m_model, &m_model);
}

void PipelineSharingWiring::openAddress(const QUrl& address)
{
    // The address comes from the share script's answer: only a web page of its own is opened,
    // never a local file or another program's scheme.
    if (address.scheme() == QLatin1String("https") && !address.host().isEmpty())
        QDesktopServices::openUrl(address);
}

} // namespace orvane
