/*
 * Builds the inspector panel and hands it two adapters, through which it reaches the model, the
 * engine client, the chats and the shell. One adapter answers for the product's data and its chat
 * runs, the other for reports, navigation and opening folders. Calls from the panel pass straight
 * through to the model or the chat area, while the two ports turn model and chat signals into
 * their own changed signal. Chat area and shell are held through QPointer, so either may be
 * destroyed before the panel; the model is mostly held by reference and must outlive it.
 */
#include "app/wiring/InspectorWiring.h"

#include "app/ProductFolders.h"
#include "app/ShellState.h"
#include "app/root/SurfaceFactory.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/find/SessionStatus.h"
#include "chat/inspector/ChatInspector.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/CutAnswer.h"
#include "chat/resend/ChatResend.h"
#include "chat/reports/ChatReportRequests.h"
#include "chat/sessions/ReportOpening.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "engine/client/ProjectInspection.h"
#include "engine/client/SupervisorClient.h"
#include "model/product/Product.h"
#include "persistence/ConversationStore.h"
#include "products/inspector/InspectorNeighbours.h"
#include "products/inspector/reports/ChatReportPort.h"
#include "products/inspector/run/ChatRunPort.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/sheet/ModelAddProductNeighbours.h"

#include <QCoreApplication>
#include <QPointer>

namespace orvane::app {

namespace {

// Whether work runs on a chat, by its phase, which follows the engine's snapshot.
class ChatAreaRunPort final : public ChatRunPort {
public:
    ChatAreaRunPort(AppModel& model, QPointer<ChatArea> chats)
        : m_model(model)
        , m_chats(std::move(chats))
    {
        // Neither this signal nor the next is traced to one chat here, so both send a null id: a
        // listener has to take it as no particular chat and ask again about the one it shows.
        connect(&model, &AppModel::snapshotChanged, this, [this] { emit changed(QUuid()); });
        connect(&model, &AppModel::sendingChatIDsChanged, this, [this] { emit changed(QUuid()); });
        // A new message ends the wait of the one before it; a streamed answer changes nothing here.
        connect(&model.conversations(), &ConversationStore::chatEntriesChanged, this,
                [this](const ChatEntryChanges& changes) {
                    // A change set that only alters existing entries emits nothing, so an answer
                    // arriving in 50 pieces causes no refresh, while one added or removed entry
                    // emits once with the id of its chat.
                    if (!changes.added.isEmpty() || !changes.removed.isEmpty())
                        emit changed(changes.chatID);
                });
    }
    [[nodiscard]] bool chatWorks(const QUuid& chatID) const override
    {
        // The phase is worked out afresh on each call and never stored, so the answer can't lag
        // behind the model.
        return SessionStatus::isBusy(ChatPhase(m_model).directChatPhase(chatID));
    }
    [[nodiscard]] std::optional<QUuid> messageToSendAgain(const QUuid& chatID) const override
    {
        // The search itself reads only the model, but sendAgain needs the chat area; without one
        // no message is offered, so the panel isn't given an id it could not resend.
        return m_chats ? CutAnswer::waiting(m_model, chatID) : std::nullopt;
    }
    void sendAgain(const QUuid& entryID) override
    {
        if (m_chats)
            m_chats->resend().resendChatEntry(entryID);
    }

private:
    AppModel& m_model;
    QPointer<ChatArea> m_chats;
};

class ModelInspectorNeighbours final : public InspectorNeighbours {
public:
    // The chat area goes only to the run port, which is why it can be moved; the other members
    // need just the model.
    ModelInspectorNeighbours(AppModel& model, QPointer<ChatArea> chats)
        : m_model(model)
        , m_sheet(model)
        , m_runs(model, std::move(chats))
    {
    }
    // The port is a member of this object, so the caller must neither delete it nor keep it longer
    // than this adapter.
    [[nodiscard]] ChatRunPort* chatRuns() override { return &m_runs; }
    void inspectChat(const Product& product, const std::optional<QUuid>& chatID, QObject* context,
                     std::function<void(ChatInspectorSnapshot)> done) override
    {
        ChatInspector(m_model, m_model.client(), m_model.client().inspection())
            .inspectChat(product.id, chatID, context, std::move(done));
    }
    void fileDiff(const QString& projectFolder, const QString& filePath, QObject* context,
                  std::function<void(FileDiff)> done) override
    {
        m_model.client().inspection().fileDiff(projectFolder, filePath, context, std::move(done));
    }
    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        m_sheet.scanFolder(path, context, std::move(done));
    }
    [[nodiscard]] ProjectKind folderKind(const QString& path) const override { return m_sheet.folderKind(path); }
    void refreshProject(const Project& project) override { m_sheet.refreshProject(project); }

private:
    AppModel& m_model;
    ModelAddProductNeighbours m_sheet;
    ChatAreaRunPort m_runs;
};

// The chats' report requests and marks; a chat area that went away answers nothing.
class ChatAreaReportPort final : public ChatReportPort {
public:
    ChatAreaReportPort(AppModel& model, QPointer<ChatArea> chats)
        : m_model(&model)
        , m_chats(std::move(chats))
    {
        // With this as context, the connection ends when either the port or the chat state is
        // destroyed. The chat id is dropped, so changed tells listeners only that some chat's mark
        // moved and they must call generating again.
        if (m_chats)
            connect(&m_chats->state(), &ChatState::changed, this, [this](const QUuid&, ChatState::Aspect aspect) {
                if (aspect == ChatState::Aspect::GeneratingReport)
                    emit changed();
            });
    }
    [[nodiscard]] bool generating(const QUuid& chatID) const override
    {
        // False means either that no report is being made or that the chat area is gone; callers
        // can't tell the two apart.
        return m_chats && m_chats->state().has(ChatState::Mark::GeneratingReport, chatID);
    }
    [[nodiscard]] bool stale(const QUuid& chatID) const override
    {
        return m_chats && m_chats->reports().chatReportIsStale(chatID);
    }
    void request(const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->reports().requestChatReport(chatID, ChatReportRequests::Asked::ByUser);
    }
    void open(const QUuid& productID, const QString& path, const QString& title) override
    {
        // Opening needs the model alone, so a finished report can still be opened after the chat
        // area is gone.
        if (m_model)
            ReportOpening::openOfProduct(*m_model, productID, path, title);
    }

private:
    QPointer<AppModel> m_model;
    QPointer<ChatArea> m_chats;
};

class ShellInspectorViewNeighbours final : public InspectorViewNeighbours {
public:
    ShellInspectorViewNeighbours(AppModel& model, ShellState& shell, QPointer<ChatArea> chats)
        : m_model(model)
        , m_shell(&shell)
    {
        // Decided once, at construction: without a chat area chatReports returns null for good. If
        // the area is destroyed later, the port stays and its generating and stale answer false.
        if (chats)
            m_reports = std::make_unique<ChatAreaReportPort>(model, std::move(chats));
    }
    [[nodiscard]] ChatReportPort* chatReports() override { return m_reports.get(); }
    void revealFolder(const QString& folder) override { ProductFolders::revealTelling(folder, m_model, qApp); }
    void openInEditor(const QString& folder) override { ProductFolders::openInEditor(folder, qApp); }
    void addResources(const QUuid& productID) override
    {
        if (m_shell)
            m_shell->setProductSheet(ProductSheetMode::addResource(productID));
    }
    [[nodiscard]] bool canAddResources() const override
    {
        return SurfaceFactory::shared().has(SurfaceFactory::Sheet::AddProduct);
    }
    void showAllSkills() override
    {
        // The check is repeated here, so a call made without asking canShowAllSkills first does
        // nothing instead of navigating to a screen the factory lacks. openPipeline keeps the same
        // rule.
        if (canShowAllSkills())
            m_model.navigation().navigate(Route::of(Route::Kind::Skills));
    }
    [[nodiscard]] bool canShowAllSkills() const override { return SurfaceFactory::shared().has(DetailScreen::Skills); }
    void openPipeline(const QString& pipelineID) override
    {
        if (canOpenPipeline())
            m_model.navigation().navigate(Route::pipelineRoute(pipelineID));
    }
    [[nodiscard]] bool canOpenPipeline() const override
    {
        return SurfaceFactory::shared().has(DetailScreen::PipelineEditor);
    }

private:
    AppModel& m_model;
    QPointer<ShellState> m_shell;
    std::unique_ptr<ChatAreaReportPort> m_reports;
};

} // namespace

QWidget* makeInspectorPanel(AppModel& model, ShellState& shell, QPointer<ChatArea> chats, QWidget* parent)
{
    // The panel takes ownership of both adapters. The chats pointer is copied into each, not
    // moved, because the order in which arguments are evaluated is unspecified and a move could
    // leave the other adapter with null.
    return new InspectorPanel(model, std::make_unique<ModelInspectorNeighbours>(model, chats),
                              std::make_unique<ShellInspectorViewNeighbours>(model, shell, chats), parent);
}

} // namespace orvane::app
