#include "app/wiring/PipelineLibraryWiring.h"

#include "app/root/SurfaceFactory.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "model/pipeline/PipelineChoice.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "pipelines/library/PipelineLibraryNeighbours.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"
#include "pipelines/views/library/PipelineLibraryScreenServices.h"

#include <QPointer>

namespace orvane::app {

namespace {

// The library over the model. The model has no creating, deleting, unique ids or default
// choice of pipelines yet, so those are not offered; reading the library goes through the
// engine client.
class ModelLibraryNeighbours final : public PipelineLibraryNeighbours {
public:
    explicit ModelLibraryNeighbours(AppModel& model)
        : m_model(&model)
    {
    }

    [[nodiscard]] QList<PipelineSummary> library() const override { return m_model ? m_model->pipelineLibrary() : QList<PipelineSummary>{}; }
    [[nodiscard]] QString pipelineForNewChats() const override
    {
        return m_model ? pipelinechoice::pipelineIDForChat(std::nullopt, m_model->settings()) : QString();
    }
    [[nodiscard]] QList<Chat> chats() const override { return m_model ? m_model->conversations().chats() : QList<Chat>{}; }
    [[nodiscard]] std::vector<Automation> automations() const override
    {
        return m_model ? m_model->automations().automations() : std::vector<Automation>{};
    }
    void reload(QObject* context, std::function<void()> done) override
    {
        if (!m_model) {
            done();
            return;
        }
        // A failed read keeps the rows the model has.
        m_model->client().pipelines().listPipelines(
            context, [model = m_model, done = std::move(done)](const std::optional<std::vector<PipelineSummary>>& rows) {
                if (rows && model)
                    model->setPipelineLibrary(pipelinechoice::shownRows(*rows));
                done();
            });
    }
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override { return name; }
    // Not offered, so never asked; an answer all the same, should that change.
    void createPipeline(const QString&, QObject*, std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        done(std::unexpected(PipelineToolError::message(QString())));
    }
    void duplicatePipeline(const QString&, const QString&, const QString&, QObject*,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        done(std::unexpected(PipelineToolError::message(QString())));
    }
    void deletePipeline(const QString&, QObject*, std::function<void(bool)> done) override { done(false); }
    void useForNewChats(const QString&) override {}
    void leaveWish(const QString&, const QString&) override {}
    [[nodiscard]] bool offers(Operation operation) const override
    {
        switch (operation) {
        case Operation::Open: return SurfaceFactory::shared().has(DetailScreen::PipelineEditor);
        case Operation::Create:
        case Operation::Duplicate:
        case Operation::Delete:
        case Operation::UseForNewChats: return false;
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

// Neither the import nor the export sheet is built yet: their actions stay hidden.
class NoSharingSheets final : public PipelineLibraryScreenServices {
public:
    [[nodiscard]] bool offersImport() const override { return false; }
    void presentImport(QWidget*, std::function<void()> closed) override { closed(); }
    [[nodiscard]] bool offersExport() const override { return false; }
    void presentExport(QWidget*, const PipelineSummary&, std::function<void()> closed) override { closed(); }
};

} // namespace

void registerPipelineLibrary(SurfaceFactory& factory)
{
    factory.setScreen(DetailScreen::PipelineLibrary, [](AppModel& model, const DetailChoice&, QWidget* parent) -> QWidget* {
        auto* screen = new PipelineLibraryScreen(std::make_unique<ModelLibraryNeighbours>(model),
                                                 std::make_unique<NoSharingSheets>(), parent);
        // What the rows read: the library, the default for new chats, the uses.
        QObject::connect(&model, &AppModel::pipelineLibraryChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&model, &AppModel::settingsChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&model.conversations(), &ConversationStore::chatsChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&model.automations(), &AutomationStore::automationsChanged, screen, &PipelineLibraryScreen::refresh);
        QObject::connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, screen, &PipelineLibraryScreen::refresh);
        return screen;
    });
}

} // namespace orvane::app
