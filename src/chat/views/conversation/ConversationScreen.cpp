#include "chat/views/conversation/ConversationScreen.h"

#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/folders/ChatFolders.h"
#include "chat/gates/StartGates.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/questions/WorkerQuestions.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/entries/FilePreview.h"
#include "persistence/BacklogStore.h"
#include "chat/phase/PhaseTexts.h"
#include "chat/resend/ChatResend.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sync/ChatSync.h"
#include "chat/controls/ModelWorkCopyBarServices.h"
#include "chat/views/composer/Composer.h"
#include "chat/views/composer/WorkCopyBar.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/conversation/ModelEntryOperations.h"
#include "chat/views/entries/EntryView.h"
#include "core/AppModel.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace orvane {
namespace {

// The model operations' neighbours on this screen: the running chats' sync opens the feeds.
class ScreenOperationNeighbours final : public ConversationOperationNeighbours {
public:
    explicit ScreenOperationNeighbours(QPointer<ChatArea> chats)
        : m_chats(std::move(chats))
    {
    }
    void syncFeeds() override
    {
        if (m_chats)
            m_chats->sync().sync();
    }

private:
    QPointer<ChatArea> m_chats;
};

// The screen's services, owned by the view and gone after its rows and composer.
class ScreenServices final : public QObject {
public:
    ScreenServices(AppModel& model, ConversationScreen::Services services)
        : ownState(services.chats ? nullptr : std::make_unique<ChatState>())
        , state(services.chats ? services.chats->state() : *ownState)
        , composer(new ModelComposerServices(model, state, sendingOf(services), composerHooks(services), this))
        , operations(ConversationOperations::ofModel(model, state,
                                                     std::make_unique<ScreenOperationNeighbours>(services.chats)))
        , entries(model, state, services.chats, *composer, services.desktop, services.holds)
        , workCopies(new ModelWorkCopyBarServices(model, services.reveal, this))
    {
    }

    // Without the running chats the screen keeps its composers' texts in a state of its own.
    std::unique_ptr<ChatState> ownState;
    ChatState& state;
    ModelComposerServices* composer;
    std::unique_ptr<ConversationOperations> operations;
    ModelEntryOperations entries;
    ModelWorkCopyBarServices* workCopies;

private:
    static QPointer<ChatSending> sendingOf(const ConversationScreen::Services& services)
    {
        if (services.sending || !services.chats)
            return services.sending;
        return &services.chats->sending();
    }
    static ModelComposerServices::Hooks composerHooks(const ConversationScreen::Services& services)
    {
        ModelComposerServices::Hooks hooks = services.composer;
        const QPointer<ChatArea> chats = services.chats;
        if (chats && !hooks.folders)
            hooks.folders = &chats->folders();
        if (chats && !hooks.stopAnswer) {
            hooks.stopAnswer = [chats](const QUuid& chatID) {
                if (chats)
                    chats->sessions().stops().stopChatAnswer(chatID);
            };
        }
        return hooks;
    }
};

} // namespace

ConversationView* ConversationScreen::make(AppModel& model, const QUuid& productID, Services services,
                                           QWidget* parent)
{
    auto* owned = new ScreenServices(model, services);
    ConversationParts parts;
    parts.operations = owned->operations.get();
    parts.scheduler = services.scheduler;
    EntryOperations* entries = &owned->entries;
    parts.rows.make = [entries](const ConversationEntry& entry, const EntryRowContext& context,
                                QWidget* rowParent) -> QWidget* {
        return EntryView::make(entry, context.conversation, *entries, rowParent);
    };
    parts.rows.update = [](QWidget* body, const ConversationEntry& entry) {
        if (auto* view = qobject_cast<EntryView*>(body))
            view->setEntry(entry);
    };
    ComposerServices* composer = owned->composer;
    parts.composer = [composer](const QUuid& product, QWidget* composerParent) -> QWidget* {
        return new Composer(*composer, product, composerParent);
    };
    WorkCopyBarServices* workCopies = owned->workCopies;
    parts.workCopyBar = [workCopies](const std::optional<QUuid>& chatID, QWidget* barParent) -> QWidget* {
        auto* bar = new WorkCopyBar(*workCopies, barParent);
        bar->setChat(chatID);
        return bar;
    };
    auto* view = new ConversationView(model, owned->state, productID, std::move(parts), parent);

    // Made before the view, it must go after its rows and composer: the view's last child.
    owned->setParent(view);
    return view;
}

} // namespace orvane
