/*
 * Builds a ConversationView and connects it to the running chats and the desktop. ScreenServices
 * gathers the objects behind the composer, the entries and the copy bar; make() wraps them in the
 * factory functions of ConversationParts, which the view receives. Those functions hold plain
 * pointers into ScreenServices, so it becomes a child of the view. The chat area and the desktop
 * may each be absent: the small neighbour classes and static helpers then answer with null, false
 * or empty functions, or do nothing.
 */
#include "chat/views/conversation/ConversationScreen.h"

#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/controls/ModelComposerServices.h"
#include "chat/folders/ChatFolders.h"
#include "chat/gates/StartGates.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/questions/WorkerQuestions.h"
#include "chat/repair/RepairCare.h"
#include "chat/reports/ChatReportRequests.h"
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
#include "chat/outcome/ConversationOperations.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace orvane {
namespace {

// The composer's neighbours over the running chats: their folders, their stops and the
// automation runs behind them.
class ScreenComposerNeighbours final : public ModelComposerNeighbours {
public:
    // The chats are held by a guarded pointer, as they may go before the screen. The desktop is a
    // plain pointer: ScreenServices owns it and declares it ahead of this object.
    ScreenComposerNeighbours(QPointer<ChatArea> chats, const ConversationScreenNeighbours* desktop)
        : m_chats(std::move(chats))
        , m_desktop(desktop)
    {
    }
    bool opensPipelines() const override { return m_desktop && m_desktop->opensPipelines(); }
    ChatFolders* folders() const override { return m_chats ? &m_chats->folders() : nullptr; }
    void stopAnswer(const QUuid& chatID) override
    {
        if (m_chats)
            m_chats->sessions().stops().stopChatAnswer(chatID);
    }
    // The closed composer's "Run now" starts the automation by hand.
    void runAutomationNow(const QUuid& automationID) override
    {
        // Null both without the chat area and when it has no run port; the request is then
        // dropped.
        if (RunSessionPort* runs = m_chats ? m_chats->runSessions() : nullptr)
            runs->runAutomationNow(automationID);
    }

private:
    QPointer<ChatArea> m_chats;
    const ConversationScreenNeighbours* m_desktop;
};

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
    ChatReportRequests* reports() override { return m_chats ? &m_chats->reports() : nullptr; }
    bool sendAgain(const QUuid& entryID) override
    {
        // False means there are no running chats to resend through. True says only that the
        // request was passed on, not how it ended.
        if (!m_chats)
            return false;
        m_chats->resend().resendChatEntry(entryID);
        return true;
    }

private:
    QPointer<ChatArea> m_chats;
};

// The screen's services, owned by the view and gone after its rows and composer.
class ScreenServices final : public QObject {
public:
    // Members are built in the order of their declaration, and later ones use earlier ones: state
    // may refer to ownState, composerNeighbours takes the pointer out of desktop, and entries
    // needs composer and operations. Moving a declaration below its user would hand over something
    // not yet built.
    ScreenServices(ChatModel& model, QPointer<ChatArea> chats, QPointer<ChatHolds> holds, QPointer<ChatSending> sending,
                   std::unique_ptr<ConversationScreenNeighbours> neighbours)
        : ownState(chats ? nullptr : std::make_unique<ChatState>())
        , state(chats ? chats->state() : *ownState)
        , desktop(std::move(neighbours))
        , composerNeighbours(chats, desktop.get())
        , composer(new ModelComposerServices(model, state, sendingOf(chats, sending), composerNeighbours, this))
        , operations(ConversationOperations::ofModel(model, state, std::make_unique<ScreenOperationNeighbours>(chats)))
        , entries(model, state, chats, *composer, entryDesktop(desktop.get(), operations.get()), holds)
        , workCopies(new ModelWorkCopyBarServices(model, folderReveal(desktop.get()), this))
    {
    }

    // Without the running chats the screen keeps its composers' texts in a state of its own.
    std::unique_ptr<ChatState> ownState;
    ChatState& state;
    std::unique_ptr<ConversationScreenNeighbours> desktop;
    ScreenComposerNeighbours composerNeighbours;
    ModelComposerServices* composer;
    std::unique_ptr<ConversationOperations> operations;
    ModelEntryOperations entries;
    ModelWorkCopyBarServices* workCopies;

private:
    static QPointer<ChatSending> sendingOf(const QPointer<ChatArea>& chats, QPointer<ChatSending> sending)
    {
        // A sending passed in wins; otherwise the chat area's own is used, and with neither the
        // result is null.
        if (sending || !chats)
            return sending;
        return &chats->sending();
    }
    // The desktop's side of the entries and the copy bar; the defaults without neighbours.
    static ModelEntryOperations::Desktop entryDesktop(ConversationScreenNeighbours* desktop,
                                                      ConversationOperations* operations)
    {
        if (!desktop)
            return {};
        // The functions keep plain pointers to desktop and operations, both owned by the same
        // ScreenServices as the entries that receive them. The task card function dereferences
        // operations without a check, so operations has to be built before the entries.
        return {[desktop](const QString& path) { desktop->showInFolder(path); },
                [desktop](const QStringList& argv) { desktop->runInTerminal(argv); },
                [desktop](const QStringList& packages) { desktop->installPackages(packages); },
                [desktop, operations](const ConversationEntry& entry, ConversationContext* context,
                                      EntryOperations& entries, QWidget* parent) -> QWidget* {
                    return desktop->makeTaskCard(entry, context, *operations, entries, parent);
                }};
    }
    static ModelWorkCopyBarServices::Reveal folderReveal(ConversationScreenNeighbours* desktop)
    {
        if (!desktop)
            return {};
        return [desktop](const QString& folder) { desktop->revealFolder(folder); };
    }
};

} // namespace

ConversationView* ConversationScreen::make(ChatModel& model, const QUuid& productID, QPointer<ChatArea> chats,
                                           QPointer<ChatHolds> holds, QPointer<ChatSending> sending,
                                           std::unique_ptr<ConversationScreenNeighbours> neighbours,
                                           ViewScheduler* scheduler, QWidget* parent)
{
    // Read before the next line moves chats away; afterwards that pointer can no longer be relied
    // on.
    RepairCare* repairs = chats ? chats->repairCare() : nullptr;
    auto* owned = new ScreenServices(model, std::move(chats), std::move(holds), std::move(sending), std::move(neighbours));
    ConversationParts parts;
    parts.operations = owned->operations.get();
    parts.scheduler = scheduler;
    EntryOperations* entries = &owned->entries;
    parts.rows.make = [entries](const ConversationEntry& entry, const EntryRowContext& context,
                                QWidget* rowParent) -> QWidget* {
        return EntryView::make(entry, context.conversation, *entries, rowParent);
    };
    parts.rows.ahead = [entries](const std::vector<const ConversationEntry*>& landing, const EntryRowContext&) {
        EntryView::renderAhead(landing, *entries);
    };
    // A body that is not an EntryView fails the cast and stays as it is.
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
        // The chat is set before the bar is handed over, so the view never gets one without its
        // chat applied.
        auto* bar = new WorkCopyBar(*workCopies, barParent);
        bar->setChat(chatID);
        return bar;
    };
    // Without a desktop showRun stays unset.
    if (ConversationScreenNeighbours* desktop = owned->desktop.get())
        parts.showRun = [desktop] { desktop->showInspector(); };
    // The view gets the same state object that the composer services and the operations use: the
    // chat area's, or the screen's own.
    auto* view = new ConversationView(model, owned->state, productID, std::move(parts), parent);
    // A repair's phase is no part of its message: the row under the message it is about, and
    // the one it was under before, are shown again at every change.
    if (repairs) {
        // Remembers between signals which entry last had the repair row; the shared pointer gives
        // the lambda a place to write that outlives each call.
        auto shownUnder = std::make_shared<std::optional<QUuid>>();
        // With the view as context the connection ends when the view goes, so the lambda's plain
        // view pointer is valid whenever it runs.
        QObject::connect(repairs, &RepairCare::repairsChanged, view, [view, repairs, shownUnder] {
            // Starts with the earlier entry and gains the current one only if it differs. A repair
            // moving from entry A to B refreshes A and B; a new phase on A refreshes A once; when
            // the repair is gone, A is refreshed a last time and the memory is cleared.
            QList<QUuid> rows;
            if (*shownUnder)
                rows << **shownUnder;
            const std::optional<ChatRepair> repair = view->chatID() ? repairs->repair(*view->chatID()) : std::nullopt;
            *shownUnder = repair ? std::optional<QUuid>(repair->entryID) : std::nullopt;
            if (*shownUnder && !rows.contains(**shownUnder))
                rows << **shownUnder;
            view->refreshEntries(rows);
        });
    }

    // Made before the view, it must go after its rows and composer: the view's last child.
    owned->setParent(view);
    return view;
}

} // namespace orvane
