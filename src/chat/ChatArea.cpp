#include "chat/ChatArea.h"

#include "chat/codex/CodexChatTurns.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/delivery/EngineTurnRoutes.h"
#include "chat/folders/ChatFolders.h"
#include "chat/resend/ChatResend.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sync/ChatSync.h"
#include "chat/sync/ChatSyncNeighbours.h"
#include "chat/sync/UndeliveredMessages.h"
#include "core/AppModel.h"

#include <QLocale>

namespace orvane {

namespace {

using AreaRefresh = std::function<void(std::function<void()>)>;

// Sending's neighbours as far as their areas are built: the folder-move handoff comes from
// the chat's folders; the rest keep their defaults.
class ChatAreaSendingNeighbours final : public ChatSendingNeighbours {
public:
    explicit ChatAreaSendingNeighbours(QPointer<ChatFolders> folders)
        : m_folders(std::move(folders))
    {
    }
    std::optional<QString> folderMoveHandoff(const QUuid& chatID, const QUuid& messageID) override
    {
        return m_folders ? m_folders->folderMoveHandoff(chatID, messageID) : std::nullopt;
    }

private:
    QPointer<ChatFolders> m_folders;
};

// A Claude delivery's neighbours: the handoff it carried is settled by the chat's folders,
// and the refresh it asks for is the run's.
class ChatAreaDeliveryNeighbours final : public ClaudeDeliveryNeighbours {
public:
    ChatAreaDeliveryNeighbours(AppModel& model, QPointer<ChatFolders> folders, AreaRefresh refresh)
        : ClaudeDeliveryNeighbours(model)
        , m_folders(std::move(folders))
        , m_refresh(std::move(refresh))
    {
    }
    void settleSessionBinding(const QUuid& chatID, const QUuid& entryID) override
    {
        if (m_folders)
            m_folders->settleSessionBinding(chatID, entryID);
    }
    void refresh(std::function<void()> done) override { m_refresh(std::move(done)); }

private:
    QPointer<ChatFolders> m_folders;
    AreaRefresh m_refresh;
};

// The chat notices of the model's chat sending, as the session concerns post them.
PostSessionNotice chatAreaSessionNotices(AppModel& model)
{
    QPointer<AppModel> weak(&model);
    return [weak](const SessionNotice& notice) {
        if (!weak)
            return;
        if (ChatSending* sending = ChatSending::of(*weak))
            sending->notices().postChatNotice(notice.chatID, notice.text, notice.key, int(notice.repair), std::nullopt);
    };
}

} // namespace

std::unique_ptr<ModelRun> ChatArea::createRun(AppModel& model, ModelRun::Options options)
{
    // The chats exist before the run that refreshes them; they become its child once it does.
    auto* area = new ChatArea(model, nullptr);
    options.neighbours = std::make_unique<ChatSyncNeighbours>(*area->m_sync, std::move(options.neighbours));
    auto run = std::make_unique<ModelRun>(model, std::move(options));
    area->m_run = run.get();
    area->setParent(run.get());
    return run;
}

ChatArea* ChatArea::of(const ModelRun& run)
{
    return run.findChild<ChatArea*>(QString(), Qt::FindDirectChildrenOnly);
}

ChatArea::ChatArea(AppModel& model, ModelRun* run)
    : m_run(run)
{
    const QPointer<ChatArea> self(this);
    const AreaRefresh refresh = [self](std::function<void()> done) {
        if (self && self->m_run)
            self->m_run->refresh(false, std::move(done));
        else if (done)
            done();
    };

    ChatSessions::Hooks sessionHooks;
    sessionHooks.postNotice = chatAreaSessionNotices(model);
    // The interface language made active at launch sets the default locale.
    sessionHooks.activeLanguage = [] { return QLocale().name(); };
    sessionHooks.refresh = refresh;
    AppModel* owner = &model;
    sessionHooks.codexTurn = [owner](const QUuid& chatID) { return owner->codexTurns().value(chatID); };
    m_sessions = std::make_unique<ChatSessions>(model, std::move(sessionHooks));

    m_folders = std::make_unique<ChatFolders>(model, ChatFolders::Hooks::of(*m_sessions));
    m_codex = std::make_unique<CodexChatTurns>(model, QPointer<ChatFolders>(m_folders.get()));

    const QPointer<CodexChatTurns> codex(m_codex.get());
    auto routes = std::make_unique<EngineTurnRoutes>(
        model, *m_sessions,
        std::make_unique<ChatAreaDeliveryNeighbours>(model, QPointer<ChatFolders>(m_folders.get()), refresh),
        [codex](CodexTurn turn, ChatTurnDone done) {
            // Without the Codex turns (going with the area) the turn ends as `done` goes.
            if (codex)
                codex->runCodexTurn(std::move(turn), std::move(done));
        });
    m_routes = routes.get();
    m_sending = &ChatSending::attach(model, std::move(routes),
                                     std::make_unique<ChatAreaSendingNeighbours>(QPointer<ChatFolders>(m_folders.get())));
    m_resend = std::make_unique<ChatResend>(model, *m_sending, *m_sessions);
    m_undelivered = std::make_unique<UndeliveredMessages>(model);

    ChatSync::Hooks syncHooks;
    syncHooks.postNotice = EngineTurnRoutes::chatNotices(model);
    const QPointer<UndeliveredMessages> undelivered(m_undelivered.get());
    syncHooks.checkLostMessages = [undelivered](const Chat& chat) {
        if (undelivered)
            undelivered->check(chat);
    };
    m_sync = std::make_unique<ChatSync>(model, std::move(syncHooks));
}

ChatArea::~ChatArea()
{
    // Resending holds the sending door; then sending itself, whose routes end the deliveries
    // in flight while the concerns they report to are still here.
    m_resend.reset();
    delete m_sending;
    m_sending = nullptr;
    m_routes = nullptr;
    m_sync.reset();
    m_undelivered.reset();
    m_codex.reset();
    m_folders.reset();
    m_sessions.reset();
}

} // namespace orvane
