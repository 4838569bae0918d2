#include "app/wiring/PipelineEditorScreenWiring.h"

#include "app/root/SurfaceFactory.h"
#include "app/wiring/PipelineChatWiring.h"
#include "app/wiring/PipelineEditorWiring.h"
#include "app/wiring/PipelineSharingWiring.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "pipelines/editor/screen/PipelineEditorScreenNeighbours.h"
#include "pipelines/views/editor/chat/PipelineChatPanel.h"
#include "pipelines/views/editor/screen/PipelineEditorScreen.h"
#include "pipelines/views/editor/screen/PipelineEditorScreenServices.h"
#include "pipelines/views/sharing/PipelineExportSheet.h"
#include "pipelines/views/sharing/PipelineSharingSheets.h"
#include "platform/UndoManager.h"

#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace orvane::app {

namespace {

// The editor over the model's library, settings and pipeline operations. The backend and
// the model outlive the screen; without the model (the application is going) nothing starts.
class ModelEditorScreenNeighbours final : public PipelineEditorScreenNeighbours {
public:
    explicit ModelEditorScreenNeighbours(AppModel& model)
        : m_model(&model)
        , m_backend(&PipelineEditorWiring::of(model))
    {
    }

    [[nodiscard]] PipelineEditorBackend& editorBackend() override { return *m_backend; }
    // The history of the window the screen is shown in: the window's Undo and Redo reach
    // the editor through it. Asked for once the screen is shown.
    [[nodiscard]] UndoManager* undoManager() const override
    {
        if (!m_undo && m_screen)
            m_undo = &UndoManager::ofWindow(m_screen);
        return m_undo;
    }
    void setScreen(QWidget* screen) { m_screen = screen; }
    [[nodiscard]] bool hasPendingRequest(const QString& pipelineID) const override
    {
        return m_model && m_model->pendingPipelineRequests().contains(pipelineID);
    }
    [[nodiscard]] std::optional<PipelineSummary> pipelineSummary(const QString& pipelineID) const override
    {
        return m_model ? m_model->pipelineSummary(pipelineID) : std::nullopt;
    }
    [[nodiscard]] QString pipelineForNewChats() const override { return m_model ? m_model->pipelineIDForChat() : QString(); }
    void followLibrary(QObject* context, std::function<void()> changed) override
    {
        if (!m_model)
            return;
        QObject::connect(m_model, &AppModel::pipelineLibraryChanged, context, changed);
        QObject::connect(m_model, &AppModel::settingsChanged, context, changed);
    }
    void useForNewChats(const QString& pipelineID) override
    {
        if (m_model)
            m_model->useForNewChats(pipelineID);
    }
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override
    {
        return m_model ? m_model->uniquePipelineID(name) : AppModel::pipelineSlug(name);
    }
    // The model picks the id itself, one write at a time, past any id taken meanwhile.
    void duplicatePipeline(const QString& sourceID, const QString&, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        if (m_model)
            m_model->duplicatePipeline(sourceID, name, context, std::move(done));
    }
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        if (!m_model) {
            done();
            return;
        }
        m_model->reloadPipelines(context, std::move(done));
    }
    void deletePipeline(const QString& pipelineID, QObject* context, std::function<void(bool)> done) override
    {
        if (m_model)
            m_model->deletePipeline(pipelineID, context, std::move(done));
    }
    void armPipeline(const QString& pipelineID, QObject* context, std::function<void(bool)> done) override
    {
        if (m_model)
            m_model->armPipeline(pipelineID, context, std::move(done));
    }
    void showLibrary() override
    {
        if (m_model)
            m_model->navigation().navigate(Route::of(Route::Kind::Pipelines));
    }
    void openPipeline(const QString& pipelineID) override
    {
        if (m_model)
            m_model->navigation().navigate(Route::pipelineRoute(pipelineID));
    }

private:
    QPointer<AppModel> m_model;
    QPointer<PipelineEditorWiring> m_backend;
    QPointer<QWidget> m_screen;
    mutable QPointer<UndoManager> m_undo;
};

// The chat tab over the model's editing chats and the export sheet over its sharing
// neighbours; both outlive the screen.
class ModelEditorScreenServices final : public PipelineEditorScreenServices {
public:
    explicit ModelEditorScreenServices(AppModel& model)
        : m_model(&model)
    {
    }

    [[nodiscard]] QWidget* chatPanel(PipelineEditorState& state, QWidget* parent) override
    {
        if (!m_model)
            return new QWidget(parent);
        return new PipelineChatPanel(PipelineChatWiring::of(*m_model), state, parent);
    }
    [[nodiscard]] bool offersExport() const override { return m_model != nullptr; }
    void presentExport(QWidget* window, const PipelineSummary& row, std::function<void()> closed) override
    {
        if (!m_model) {
            closed();
            return;
        }
        PipelineSharingWiring::whenClosed(presentPipelineExportSheet(PipelineSharingWiring::of(*m_model), row, window),
                                          std::move(closed));
    }

private:
    QPointer<AppModel> m_model;
};

} // namespace

void registerPipelineEditorScreen(SurfaceFactory& factory)
{
    factory.setScreen(DetailScreen::PipelineEditor, [](AppModel& model, const DetailChoice& choice, QWidget* parent) -> QWidget* {
        auto neighbours = std::make_unique<ModelEditorScreenNeighbours>(model);
        ModelEditorScreenNeighbours* host = neighbours.get();
        auto* screen = new PipelineEditorScreen(choice.identity, std::move(neighbours),
                                                std::make_unique<ModelEditorScreenServices>(model), parent);
        host->setScreen(screen);
        return screen;
    });
}

} // namespace orvane::app
