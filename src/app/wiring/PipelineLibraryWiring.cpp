#include "app/wiring/PipelineLibraryWiring.h"

#include "app/root/SurfaceFactory.h"
#include "app/wiring/PipelineSharingWiring.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "pipelines/library/PipelineLibraryNeighbours.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"
#include "pipelines/views/library/PipelineLibraryScreenServices.h"
#include "pipelines/views/sharing/PipelineExportSheet.h"
#include "pipelines/views/sharing/PipelineImportSheet.h"
#include "pipelines/views/sharing/PipelineSharingSheets.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace orvane::app {

namespace {

// The library over the model's rows, stores and pipeline operations. The screen hands its
// own state as the context of every call, so an answer that comes after the screen went is
// dropped by the model.
class ModelLibraryNeighbours final : public PipelineLibraryNeighbours {
public:
    explicit ModelLibraryNeighbours(AppModel& model)
        : m_model(&model)
    {
    }

    [[nodiscard]] QList<PipelineSummary> library() const override { return m_model ? m_model->pipelineLibrary() : QList<PipelineSummary>{}; }
    [[nodiscard]] QString pipelineForNewChats() const override { return m_model ? m_model->pipelineIDForChat() : QString(); }
    [[nodiscard]] QList<Chat> chats() const override { return m_model ? m_model->conversations().chats() : QList<Chat>{}; }
    [[nodiscard]] std::vector<Automation> automations() const override
    {
        return m_model ? m_model->automations().automations() : std::vector<Automation>{};
    }
    [[nodiscard]] bool listingFailed() const override { return m_model && m_model->pipelineListingFailed(); }
    void reload(QObject* context, std::function<void()> done) override
    {
        if (!m_model) {
            done();
            return;
        }
        m_model->reloadPipelines(context, std::move(done));
    }
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override
    {
        return m_model ? m_model->uniquePipelineID(name) : AppModel::pipelineSlug(name);
    }
    // Without the model (the application is going) nothing is started and nobody is told.
    void createPipeline(const QString& name, QObject* context,
                        std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        if (m_model)
            m_model->createPipeline(name, context, std::move(done));
    }
    // The model picks the id itself, one write at a time, past any id taken meanwhile.
    void duplicatePipeline(const QString& sourceID, const QString&, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        if (m_model)
            m_model->duplicatePipeline(sourceID, name, context, std::move(done));
    }
    void deletePipeline(const QString& pipelineID, QObject* context, std::function<void(bool)> done) override
    {
        if (m_model)
            m_model->deletePipeline(pipelineID, context, std::move(done));
    }
    void useForNewChats(const QString& pipelineID) override
    {
        if (m_model)
            m_model->useForNewChats(pipelineID);
    }
    void leaveWish(const QString& pipelineID, const QString& wish) override
    {
        if (m_model)
            m_model->editPendingPipelineRequests([&](QHash<QString, QString>& wishes) { wishes.insert(pipelineID, wish); });
    }
    [[nodiscard]] bool offers(Operation operation) const override
    {
        switch (operation) {
        case Operation::Open: return SurfaceFactory::shared().has(DetailScreen::PipelineEditor);
        case Operation::Create:
        case Operation::Duplicate:
        case Operation::Delete:
        case Operation::UseForNewChats: return m_model != nullptr;
        }
        return false;
    }
    void openPipeline(const QString& pipelineID) override
    {
        if (m_model)
            m_model->navigation().navigate(Route::pipelineRoute(pipelineID));
    }

private:
    QPointer<AppModel> m_model;
};

// The import and export sheets over the model's sharing neighbours, which outlive the screen.
class ModelSharingSheets final : public PipelineLibraryScreenServices {
public:
    explicit ModelSharingSheets(AppModel& model)
        : m_model(&model)
    {
    }

    [[nodiscard]] bool offersImport() const override { return m_model != nullptr; }
    void presentImport(QWidget* window, std::function<void()> closed) override
    {
        if (!m_model) {
            closed();
            return;
        }
        PipelineSharingWiring::whenClosed(presentPipelineImportSheet(PipelineSharingWiring::of(*m_model), window), std::move(closed));
    }
    [[nodiscard]] bool offersExport() const override { return m_model != nullptr; }
    void presentExport(QWidget* window, const PipelineSummary& row, std::function<void()> closed) override
    {
        if (!m_model) {
            closed();
            return;
        }
        PipelineSharingWiring::whenClosed(presentPipelineExportSheet(PipelineSharingWiring::of(*m_model), row, window), std::move(closed));
    }

private:
    QPointer<AppModel> m_model;
};

} // namespace

void registerPipelineLibrary(SurfaceFactory& factory)
{
    factory.setScreen(DetailScreen::PipelineLibrary, [](AppModel& model, const DetailChoice&, QWidget* parent) -> QWidget* {
        auto* screen = new PipelineLibraryScreen(std::make_unique<ModelLibraryNeighbours>(model),
                                                 std::make_unique<ModelSharingSheets>(model), parent);
        // What the rows read: the library, whether it could be read, the default for new
        // chats, the uses.
        QObject::connect(&model, &AppModel::pipelineLibraryChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&model, &AppModel::pipelineListingFailedChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&model, &AppModel::settingsChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&model.conversations(), &ConversationStore::chatsChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&model.automations(), &AutomationStore::automationsChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, screen, &PipelineLibraryScreen::refresh);
        return screen;
    });
}

} // namespace orvane::app
