/*
 * Runs one product's conversation: a scroll area over lazily built rows, status widgets after the
 * last entry, a composer or an archived-chat bar below, and a find bar and drop hint floating on
 * top. Store and model signals arrive either through refresh(), which loads the rows whole when
 * the shown chat is a different one, or as entry changes applied row by row; both paths meet in
 * showState(), which updates the trailing widgets and lays out again. Layout goes through
 * arrange() and then geometryChanged(), which feeds the new geometry to the tail-follow state and
 * scrolls when that state asks for it. m_follow, m_byHand and m_arranging are shared by layout,
 * scrolling and find, and settle whether new content may move the view.
 */
#include "chat/views/conversation/ConversationView.h"

#include "chat/ChatState.h"
#include "chat/find/ArchivedChat.h"
#include "chat/find/ConversationContext.h"
#include "chat/find/ConversationFind.h"
#include "chat/find/DisplayedTextMemo.h"
#include "chat/find/FindMark.h"
#include "chat/find/ViewScheduler.h"
#include "chat/find/SessionStatus.h"
#include "chat/phase/CutAnswer.h"
#include "chat/find/TailSignature.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sync/UndeliveredMessages.h"
#include "chat/views/conversation/ArchivedChatBar.h"
#include "chat/views/conversation/ChatOutcomeActions.h"
#include "chat/views/composer/WorkCopyBar.h"
#include "chat/views/conversation/FindBar.h"
#include "chat/views/conversation/LazyRows.h"
#include "chat/views/conversation/LeftOutSettingsRow.h"
#include "chat/views/conversation/SessionStatusRow.h"
#include "chat/views/conversation/UncheckedFoldersRow.h"
#include "core/ChatModel.h"
#include "kit/Cards.h"
#include "kit/RunStrip.h"
#include "kit/ScrollBar.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "persistence/ConversationStore.h"
#include "model/product/ExplainProfile.h"
#include "model/product/Explanation.h"
#include "persistence/ExplanationStore.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

// Over the whole view while acceptable items are dragged over it; it takes no clicks.
class ConversationView::DropHint final : public QWidget {
public:
    explicit DropHint(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without an explicit hide the hint would appear together with its parent the first time
        // that is shown.
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = kit::colors::field().now();
        fill.setAlphaF(0.72);
        painter.fillRect(rect(), fill);
        QPen dash(kit::colors::accent().now(), 2);
        // Qt counts dash lengths in pen widths: at width 2 a dash is 7 pixels long and the gap 5.
        dash.setDashPattern({3.5, 2.5});
        painter.setPen(dash);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(19, 19, -19, -19), 14, 14);
        // At a height of 600 the title's band runs from 270 to 294, and the caption's, moved down
        // by 30, from 300 to 324.
        const QRectF middle(0, height() / 2.0 - 30, width(), 24);
        painter.setPen(kit::colors::textPrimary().now());
        painter.setFont(kit::fonts::cardTitle());
        painter.drawText(middle, Qt::AlignCenter, uiText("Drop files to attach them"));
        painter.setPen(kit::colors::textSecondary().now());
        painter.setFont(kit::fonts::captionText());
        painter.drawText(middle.translated(0, 30), Qt::AlignCenter, uiText("They will be added to this message"));
    }
};

// The initialisers read m_parts and not the argument, which has been moved from by then, so
// m_parts has to be initialised before the members that use it. The operations are dereferenced
// here and must be set; the scheduler, top bar, composer and run callback may be absent.
ConversationView::ConversationView(ChatModel& model, ChatState& state, const QUuid& productID, ConversationParts parts,
                                   QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(state)
    , m_productID(productID)
    , m_parts(std::move(parts))
    , m_scheduler(m_parts.scheduler ? *m_parts.scheduler : ViewScheduler::system())
    , m_phaseTexts(model)
    , m_context(new ConversationContext(this))
    , m_findBar(new FindBar(this))
    , m_area(new QScrollArea(this))
    , m_rows(new LazyRows(m_parts.rows, EntryRowContext{&model, productID, m_context}))
    , m_status(new SessionStatusRow(m_phaseTexts))
    , m_leftOut(new LeftOutSettingsRow(model, *m_parts.operations))
    , m_unchecked(new UncheckedFoldersRow(model, state, *m_parts.operations))
    , m_outcome(new ChatOutcomeActions(model, *m_parts.operations))
    , m_bottomAnchor(new QWidget)
    , m_dropHint(new DropHint(this))
    , m_handTimer(new QTimer(this))
    , m_check(m_built, *this, m_scheduler, this)
    , m_findScroll(m_built, *this, m_scheduler, this)
{
    setObjectName(QStringLiteral("conversation"));
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_parts.workCopyBar) {
        m_topBar = m_parts.workCopyBar(std::nullopt, this);
        if (m_topBar)
            layout->addWidget(m_topBar);
    }
    // The find bar floats over the top of the column, so opening it moves no row.
    m_findBar->hide();
    layout->addWidget(m_area, 1);

    // The test drive's thread probes find the thread by this name, not by its size.
    m_area->setObjectName(QStringLiteral("thread"));
    m_area->setFrameShape(QFrame::NoFrame);
    // arrange() hands the viewport's size to the rows; a resizable scroll area would force its own
    // size on them instead.
    m_area->setWidgetResizable(false);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A press in a long chat's bar goes out with the rows it scrolls, in one frame.
    m_area->setVerticalScrollBar(new kit::ScrollBar(Qt::Vertical));
    // The scroll area takes ownership of the rows, which were made without a parent.
    m_area->setWidget(m_rows);
    // Two filters are needed: wheel and resize events go to the viewport, key presses to the
    // focused area itself.
    m_area->viewport()->installEventFilter(this);
    m_area->installEventFilter(this);
    m_area->setFocusPolicy(Qt::StrongFocus);

    m_rows->setInvitation(new kit::InviteState(
        kit::Symbol::MoonStars, uiText("Start a Corvathane conversation"),
        uiText("Write exactly as you would in the terminal. Follow-up messages stay in this chat, and you can "
               "resume it later.")));
    m_bottomAnchor->setObjectName(QStringLiteral("conversation.bottom"));
    m_bottomAnchor->setFixedHeight(1);
    m_rows->setTrailing({{m_status, 12}, {m_leftOut, 10}, {m_unchecked, 0}, {m_outcome, 0}, {m_bottomAnchor, 0}});
    connect(m_leftOut, &LeftOutSettingsRow::shapeChanged, this, [this] { arrange(); });
    // The chat's pipeline run in the status row; its full view is the inspector's.
    m_runStrip = new kit::RunStrip(m_status->runStripSlot());
    // The slot must already have a layout at this point, as it is used without a check.
    m_status->runStripSlot()->layout()->addWidget(m_runStrip);
    connect(m_status, &SessionStatusRow::sendAgainPressed, this,
            [this](const QUuid& entryID) { m_parts.operations->sendAgain(entryID); });
    connect(m_runStrip, &kit::RunStrip::showRunRequested, this, [this] {
        if (m_parts.showRun)
            m_parts.showRun();
    });

    if (m_parts.composer) {
        m_composer = m_parts.composer(productID, this);
        if (m_composer)
            layout->addWidget(m_composer);
    }

    // A signal raised while arrange() is running is dropped by its m_arranging guard, so a row
    // that changes size during a layout does not start another one inside it.
    connect(m_rows, &LazyRows::contentChanged, this, [this] { arrange(LazyRows::Landing::InTurns); });
    connect(m_rows, &LazyRows::rowAppeared, this, [this](const QUuid& id) { m_built.noteAppeared(id); });
    connect(m_rows, &LazyRows::rowDisappeared, this, [this](const QUuid& id) { m_built.noteDisappeared(id); });
    // Fetched only after the custom bar was installed: the scroll area deletes the bar it
    // replaces, and connections to that one would go with it.
    QScrollBar* bar = m_area->verticalScrollBar();
    // A scroll by the user or by code ends up here, so that the rows at the new position get
    // built.
    connect(bar, &QScrollBar::valueChanged, this, [this] { arrange(LazyRows::Landing::InTurns); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        geometryChanged();
        // The scroll range can catch up with the column later than the column itself (a view
        // laid out while hidden): a followed tail stays at the end.
        if (m_follow.following && !m_follow.pinned && !m_arranging && bar->value() != bar->maximum())
            scrollToBottom();
    });
    // While the slider is held the timeout below leaves m_byHand set, however long the drag lasts.
    // Release marks once more, so the flag clears kByHandMs after the release and not after the
    // press.
    connect(bar, &QScrollBar::sliderPressed, this, [this] {
        m_sliderDown = true;
        markByHand();
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
        m_sliderDown = false;
        markByHand();
    });
    m_handTimer->setSingleShot(true);
    m_handTimer->setInterval(kByHandMs);
    connect(m_handTimer, &QTimer::timeout, this, [this] {
        if (!m_sliderDown)
            m_byHand = false;
    });

    connect(m_findBar, &FindBar::queryEdited, this, &ConversationView::queryEdited);
    connect(m_findBar, &FindBar::stepRequested, this, &ConversationView::stepFind);
    connect(m_findBar, &FindBar::closeRequested, this, [this] { closeFind(FocusComposer::Yes); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the find bar with the focus anywhere inside this view, the composer included.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_findShown)
            closeFind(FocusComposer::Yes);
    });

    m_model.whenChanged(ChatModel::Change::FindOpenRequest, this, [this] { openFind(); });
    m_model.whenChanged(ChatModel::Change::FindNextRequest, this, [this] { stepFind(1); });
    m_model.whenChanged(ChatModel::Change::FindPreviousRequest, this, [this] { stepFind(-1); });
    ConversationStore& store = m_model.conversations();
    connect(&store, &ConversationStore::chatEntriesChanged, this, &ConversationView::entriesChangedIn);
    // Whether a message is on the disk is no part of it: its row is shown again.
    connect(&store, &ConversationStore::keptChanged, this, &ConversationView::refreshEntries);
    // The shown chat is the product's open or viewed archived chat: only its product's chats matter.
    connect(&store, &ConversationStore::productChatsChanged, this, [this](const QUuid& productID) {
        if (productID == m_productID)
            refresh();
    });
    m_model.whenChanged(ChatModel::Change::Snapshot, this, [this] { refresh(); });
    // A message on its way again takes the offer to send it again away.
    m_model.whenChanged(ChatModel::Change::SendingChats, this, [this] { refresh(); });
    m_model.whenChatRunChanged(this, [this](const QUuid& chatID) {
        if (m_chatID == chatID)
            refresh();
    });
    m_model.whenChanged(ChatModel::Change::PipelineRegistry, this, [this] { refresh(); });
    // The library says which pipelines are built in, whose step titles are translated.
    m_model.whenChanged(ChatModel::Change::PipelineLibrary, this, [this] { refresh(); });

    // Comes last because it touches the widgets made above; with m_entered still unset it counts
    // as entering the chat.
    refresh();
}

ConversationView::~ConversationView()
{
    m_check.reset();
    // The open flag lives in the model, which outlasts this view, so it must be cleared here.
    m_model.setFindBarOpen(false);
}

// Refers to the rows' own list: a caller must not hold on to it across a change of entries.
const std::vector<ConversationEntry>& ConversationView::shownEntries() const
{
    return m_rows->entries();
}

// Asks the store afresh, so it can already name the next chat while m_chatID still holds the one
// last refreshed.
std::optional<QUuid> ConversationView::shownChatID() const
{
    return m_model.conversations().shownChatID(m_productID);
}

std::vector<QUuid> ConversationView::entryIDs() const
{
    std::vector<QUuid> ids;
    ids.reserve(m_rows->entries().size());
    for (const ConversationEntry& entry : m_rows->entries())
        ids.push_back(entry.id);
    return ids;
}

void ConversationView::refresh()
{
    const ConversationStore& store = m_model.conversations();
    const std::optional<QUuid> chat = store.shownChatID(m_productID);
    // m_entered tells the first refresh from a later one when there is no chat: both sides are
    // then empty and compare equal, yet the first must still run the entering steps.
    const bool entering = !m_entered || chat != m_chatID;
    m_chatID = chat;
    // A hidden view follows no run; showEvent() takes it up later. Assigning also gives up the
    // follow held for the previous chat.
    if (entering)
        m_runFollow = isVisible() ? m_model.followChatRun(chat) : nullptr;
    m_entered = true;
    // Within a chat the rows follow its entry changes; only a chat entered loads them whole.
    const bool entriesChanged = entering && loadRows();
    // Runs even if no entry changed, since the phase, the run or the archived state may be what
    // brought the refresh.
    showState(entering, entriesChanged);
}

// Replaces the whole list and tells whether it differs from the one before. Without a chat the
// list becomes empty.
bool ConversationView::loadRows()
{
    std::vector<ConversationEntry> entries;
    if (m_chatID) {
        // The chat's list is the store's shared copy: each shown entry is copied once, here.
        const ConversationStore::Entries inChat = m_model.conversations().entriesInChat(*m_chatID);
        // With room for the entries that arrive next: the first of them must not move a long
        // chat's every entry.
        entries.reserve(static_cast<std::size_t>(inChat.size()) + 32);
        for (const ConversationEntry& entry : inChat) {
            if (UndeliveredMessages::isVisible(entry))
                entries.push_back(entry);
        }
    }
    // Has to be compared first, because the next step moves the vector away.
    const bool changed = entries != m_rows->entries();
    m_rows->setEntries(std::move(entries));
    return changed;
}

// Applies a change set to the rows one entry at a time, which spares a long chat a full reload.
// Changes that arrive before the first refresh, or for another chat, are skipped.
void ConversationView::entriesChangedIn(const ChatEntryChanges& changes)
{
    if (!m_entered || !m_chatID || changes.chatID != *m_chatID)
        return;
    const ConversationStore& store = m_model.conversations();
    bool changed = false;
    bool misplaced = false;
    // Each named entry is read as the store has it now, so a change told late (after a later
    // one) still leaves the row as the entry is.
    const auto follow = [&](const QUuid& id, LazyRows::Order order) {
        const ConversationEntry* now = store.findEntry(id);
        // An entry that is gone, belongs to another chat or is not to be seen has its row removed,
        // whichever list named it. One added and deleted before the signal arrived is named as
        // added, is not found, and gets no row.
        if (!now || now->chatID != m_chatID || !UndeliveredMessages::isVisible(*now)) {
            // The call stands on the left of the || so that it still runs when changed is already
            // true.
            changed = m_rows->removeEntry(id) || changed;
            return;
        }
        switch (m_rows->putEntry(*now, order)) {
        case LazyRows::Put::Unchanged:
            break;
        case LazyRows::Put::Changed:
            changed = true;
            break;
        case LazyRows::Put::Misplaced:
            misplaced = true;
            break;
        }
    };
    for (const QUuid& id : changes.removed)
        follow(id, LazyRows::Order::Unknown);
    for (const QUuid& id : changes.changed)
        follow(id, LazyRows::Order::Unknown);
    for (const QUuid& id : changes.added)
        follow(id, LazyRows::Order::Newest);
    // One reload after the loops puts right any number of entries that could not be placed singly.
    if (misplaced)
        changed = loadRows() || changed;
    showState(false, changed);
}

// Redraws the named rows in place; the rest of the view is updated only if at least one row really
// changed.
void ConversationView::refreshEntries(const QList<QUuid>& entryIDs)
{
    bool changed = false;
    for (const QUuid& id : entryIDs)
        changed = m_rows->refreshEntry(id) || changed;
    if (changed)
        showState(false, true);
}

// Brings everything around the rows in line with the model, then chooses how the view moves: a
// chat just entered jumps to its end, a changed tail goes to tailChanged(), and a change that
// leaves the tail signature alone causes no jump to the end here.
void ConversationView::showState(bool entering, bool entriesChanged)
{
    const ConversationStore& store = m_model.conversations();
    const std::optional<QUuid> chat = m_chatID;
    const std::vector<ConversationEntry>& entries = m_rows->entries();
    // An unanswered question hides the status row further down.
    const bool question = std::any_of(entries.begin(), entries.end(), [](const ConversationEntry& e) {
        return e.kind == ConversationEntry::Kind::Question && !e.answer;
    });

    SessionStatus status;
    status.phase = ChatPhase(m_model).directChatPhase(chat);
    status.activity = m_phaseTexts.chatNowLine(chat);
    status.queueCount = ChatPhase(m_model).chatEngineInstance(chat);
    status.degradation = m_phaseTexts.chatStatusNote(chat);
    if (chat) {
        status.run = m_model.chatRun(*chat);
        status.sendAgain = CutAnswer::waiting(m_model, *chat);
    }

    const QString signature = TailSignature::of(entries, status.activity, status.phase, status.queueCount);

    if (status.run)
        m_runStrip->setRun(*status.run, m_model.pipelineRegistry(),
                           pipelinelayout::titlesOf(status.run->graph.pipeline, m_model.pipelineLibrary()));
    m_status->setStatus(status);
    m_status->setVisible(!question);
    // The top bar comes from a factory as a plain widget; a null one, or one of another type,
    // fails the cast and is left alone.
    if (auto* bar = qobject_cast<WorkCopyBar*>(m_topBar))
        bar->setChat(chat);
    m_leftOut->setChat(chat);
    m_unchecked->setChat(chat);
    m_outcome->setChat(chat);
    const bool archived = store.viewedArchivedChat(m_productID).has_value();
    m_context->setChatReadOnly(archived);
    updateBottom(archived);
    // The trailing widgets may have changed height or visibility, so they are laid out before any
    // jump to the end is worked out.
    arrange();

    if (entering) {
        // Stored on entering too, or the next refresh would compare the new chat with the old
        // chat's tail and take the switch for new content.
        m_signature = signature;
        enterChat();
        return;
    }
    if (signature != m_signature) {
        m_signature = signature;
        // The places are found again before the tail moves, since the entries they point into may
        // have changed.
        refreshFindPlaces();
        tailChanged();
    } else if (entriesChanged) {
        if (m_findShown)
            refreshFindPlaces();
        m_check.schedule();
    }
}

// Swaps what stands at the bottom: the archived-chat bar for a viewed archived chat, else the
// composer. The composer is only hidden, so the same widget comes back afterwards.
void ConversationView::updateBottom(bool archived)
{
    const std::optional<Chat> viewed = m_model.conversations().viewedArchivedChat(m_productID);
    if (archived && viewed) {
        // The bar is kept while the same archived chat stays shown, and rebuilt only for a
        // different one, so ordinary refreshes do not recreate it.
        if (!m_archivedBar || m_archivedBar->chat().id != viewed->id) {
            delete m_archivedBar;
            m_archivedBar = new ArchivedChatBar(m_model, *viewed, this);
            static_cast<QVBoxLayout*>(layout())->addWidget(m_archivedBar);
        }
        if (m_composer)
            m_composer->hide();
        return;
    }
    // Deferred deletion keeps the bar alive until control is back in the event loop, so a refresh
    // begun inside one of its own handlers does not destroy it in mid-call.
    if (m_archivedBar)
        m_archivedBar->deleteLater();
    m_archivedBar = nullptr;
    if (m_composer)
        m_composer->show();
}

void ConversationView::resyncBuilt()
{
    // Only rows that exist now count as built; a row gone without telling is forgotten.
    m_built.forgetRows();
    for (const QUuid& id : m_rows->builtIDs())
        m_built.noteAppeared(id);
}

void ConversationView::enterChat()
{
    m_check.reset();
    resyncBuilt();
    // Switching chats closes find without asking for the composer's focus.
    closeFind(FocusComposer::No);
    // Set before the scroll below, so the layouts that the scroll causes already treat the view as
    // following its tail.
    m_follow.following = true;
    m_follow.pinned = false;
    m_parts.operations->syncChatFeeds();
    scrollToBottom();
    // Guards the delayed second jump. Entering chat A gives token 1 and chat B soon after token 2;
    // A's callback then finds 1 against 2 and leaves B's position alone.
    const int token = ++m_enterToken;
    m_scheduler.after(kSecondJump, this, [this, token] {
        if (token == m_enterToken)
            scrollToBottom();
    });
}

void ConversationView::tailChanged()
{
    const auto& entries = m_rows->entries();
    // When the last entry is the user's, following starts again even if they had scrolled up. Any
    // other new tail leaves a reader further up where they are.
    if (!entries.empty() && entries.back().kind == ConversationEntry::Kind::User) {
        m_follow.following = true;
        m_follow.pinned = false;
    }
    m_check.schedule();
    if (m_follow.following)
        scrollToBottom();
}

void ConversationView::arrange(LazyRows::Landing landing)
{
    // Moving the bar below emits valueChanged, which calls back into this method; the flag ends
    // that inner call at once.
    if (m_arranging)
        return;
    m_arranging = true;
    QScrollBar* bar = m_area->verticalScrollBar();
    const int top = bar->value();
    const int grew = m_rows->arrange(top, m_area->viewport()->height(), m_area->viewport()->width(), landing);
    // Rows above the visible part measured taller or shorter than guessed: keep the view still.
    if (grew != 0 && !m_follow.following)
        bar->setValue(top + grew);
    // Must be cleared before geometryChanged(), which returns at once while it is set.
    m_arranging = false;
    geometryChanged();
}

// Compares the scroll geometry with the last one seen and lets the tail-follow state react. It can
// scroll, which leads back here through arrange(); the chain ends once a pass leaves the frame
// unchanged.
void ConversationView::geometryChanged()
{
    if (m_arranging)
        return;
    const QScrollBar* bar = m_area->verticalScrollBar();
    TailFollow::Frame next;
    next.offsetY = bar->value();
    next.contentHeight = m_rows->contentHeight();
    next.viewportHeight = m_area->viewport()->height();
    next.viewportWidth = m_area->viewport()->width();
    if (next == m_frame)
        return;
    const TailFollow::Frame previous = m_frame;
    // Stored before any scrolling, so that a nested call compares with this frame and not with the
    // outdated one.
    m_frame = next;
    m_built.offset = next.offsetY;
    m_built.height = next.contentHeight;
    TailFollow copy = m_follow;
    const bool follows = copy.update(previous, next, m_byHand ? TailFollow::ByHand::Yes : TailFollow::ByHand::No);
    if (!(copy == m_follow))
        m_follow = copy;
    // Scrolls only if the end is really out of reach: content 3000, viewport 800 and offset 2200
    // leave 0 and nothing happens, while offset 2190 leaves 10 and does scroll.
    if (follows && next.contentHeight - next.viewportHeight - next.offsetY > 0.5)
        scrollToBottom();
    m_check.schedule();
}

void ConversationView::scrollTo(int y)
{
    QScrollBar* bar = m_area->verticalScrollBar();
    bar->setValue(std::clamp(y, 0, bar->maximum()));
    // Called directly as well, because setValue() emits nothing when the value stays the same.
    arrange();
}

void ConversationView::scrollToBottom()
{
    QScrollBar* bar = m_area->verticalScrollBar();
    // Rows built at the end measure their real height, which moves the end: go again.
    for (int pass = 0; pass < 4; ++pass) {
        scrollTo(bar->maximum());
        if (bar->value() == bar->maximum())
            break;
    }
}

void ConversationView::scrollRowToTop(const QUuid& entryID)
{
    // The top is read again in each pass, since rows built on the way may measure differently and
    // shift this one.
    for (int pass = 0; pass < 3; ++pass) {
        const int top = m_rows->rowTop(entryID);
        // A row near the end cannot reach the top: with its top at 4900 and a maximum of 4500,
        // standing at 4500 counts as arrived.
        if (top < 0 || m_area->verticalScrollBar()->value() == std::min(top, m_area->verticalScrollBar()->maximum()))
            return;
        scrollTo(top);
    }
}

void ConversationView::scrollRowToCentre(const QUuid& entryID)
{
    for (int pass = 0; pass < 3; ++pass) {
        const int top = m_rows->rowTop(entryID);
        if (top < 0)
            return;
        // A row at 2000 that is 100 high, in a viewport of 800, gives 2000 + 50 - 400 = 1650.
        // Results beyond either end are clamped by scrollTo().
        scrollTo(top + m_rows->rowHeight(entryID) / 2 - m_area->viewport()->height() / 2);
    }
}

// Takes a find anchor made of a known prefix, an entry id and possibly more, and scrolls to the
// widget of that name. Anchors of another form, or with an unreadable id, move nothing.
void ConversationView::scrollAnchorToTop(const QString& anchor)
{
    static const QString entryPrefix = QStringLiteral("find.entry.");
    static const QString blockPrefix = QStringLiteral("find.block.");
    const qsizetype start = anchor.startsWith(entryPrefix)   ? entryPrefix.size()
                            : anchor.startsWith(blockPrefix) ? blockPrefix.size()
                                                             : -1;
    if (start < 0)
        return;
    // 36 is the length of a UUID written without braces.
    const QUuid entryID = QUuid::fromString(anchor.mid(start, 36));
    if (entryID.isNull())
        return;
    // The row is scrolled to first because rows are built lazily: only after that can builtRow()
    // be expected to find it and its children be searched.
    scrollRowToTop(entryID);
    QWidget* row = m_rows->builtRow(entryID);
    if (!row)
        return;
    QWidget* target = row->objectName() == anchor ? row : row->findChild<QWidget*>(anchor);
    // An occurrence whose own anchor is not laid out yet goes to its block.
    if (!target && anchor.contains(u'@'))
        target = row->findChild<QWidget*>(anchor.section(u'@', 0, 0));
    // If no inner widget was found, or the anchor is the row itself, the view stays at the row's
    // top.
    if (target && target != row)
        scrollTo(target->mapTo(m_rows, QPoint(0, 0)).y());
}

void ConversationView::rebuildRows()
{
    m_generation += 1;
    m_rows->dropAll();
    // Comes between dropping and arranging, so that m_built forgets the old rows before new ones
    // report themselves through rowAppeared.
    resyncBuilt();
    arrange();
}

void ConversationView::scrollToFindPlace(const FindPlace& place)
{
    // Following is switched off and the pin set before the search scroll starts, or content
    // arriving meanwhile could pull the view back to the end. The pin goes when the user scrolls
    // by hand, closes find or empties the query.
    m_follow.following = false;
    m_follow.pinned = true;
    m_findScroll.start(place);
}

void ConversationView::markByHand()
{
    m_byHand = true;
    // The user's own scrolling ends a find pin, whatever the platform says of its phase.
    m_follow.pinned = false;
    // Starting a running timer begins its interval again, so a series of wheel steps counts as one
    // stretch of scrolling by hand.
    m_handTimer->start();
}

// Only watches: the events still reach their widgets, so the scrolling itself stays Qt's.
bool ConversationView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Wheel) {
        markByHand();
    } else if (watched == m_area->viewport() && event->type() == QEvent::Resize) {
        // The viewport can change size without this view doing so, for example when the composer
        // grows.
        arrange();
    } else if (watched == m_area && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
            markByHand();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ConversationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Takes up the follow that refresh() left out while the view was hidden; one already held is
    // kept.
    if (!m_runFollow)
        m_runFollow = m_model.followChatRun(m_chatID);
}

void ConversationView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Out of sight, its chat's run is read no more (unless another view shows it).
    m_runFollow.reset();
}

void ConversationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The hint and the find bar are in no layout, so they are placed by hand on each resize.
    m_dropHint->setGeometry(rect());
    placeFindBar();
    arrange();
}

void ConversationView::placeFindBar()
{
    // The card sits 30 from the right edge and 12 below the top; its shadow may reach past them.
    const QSize size = m_findBar->sizeHint();
    const QMargins room = FindBar::shadowMargins();
    // QRect::right() is one less than the true edge, hence the + 1. With the edge at 800, a size
    // hint 360 wide and side margins of 10, the card is 340 wide and starts at 800 - 30 - 340 =
    // 430; the widget itself starts at 420.
    const QPoint card(m_area->geometry().right() + 1 - kFindInset - (size.width() - room.left() - room.right()),
                      m_area->geometry().top() + kFindTop);
    m_findBar->setGeometry(QRect(card - QPoint(room.left(), room.top()), size));
}

// Find

void ConversationView::showFind()
{
    // The bar and the marks in the rows are both fed from m_find here, so callers change the
    // session first and call this afterwards.
    m_findBar->showSession(m_find);
    // Placed again because the bar's size hint may differ with what it now shows.
    if (m_findShown)
        placeFindBar();
    m_context->setFindMark(FindMark::of(m_find, m_findShown ? FindMark::Find::Shown : FindMark::Find::Hidden));
}

// Also serves a request made while the bar is already open: the query is kept, its places are
// found again and the field regains the focus.
void ConversationView::openFind()
{
    m_findShown = true;
    placeFindBar();
    m_findBar->show();
    m_findBar->raise();
    m_model.setFindBarOpen(true);
    refreshFindPlaces();
    // Focus is given on the next turn of the event loop; with the field as context object, the
    // call is dropped if the field is destroyed before then.
    QTimer::singleShot(0, m_findBar->field(), [field = m_findBar->field()] { field->setFocus(Qt::ShortcutFocusReason); });
}

void ConversationView::closeFind(FocusComposer focus)
{
    // enterChat() calls this on each switch, so with no find to end it returns before touching the
    // model or the rows.
    if (!m_findShown && m_find.query.isEmpty())
        return;
    m_findShown = false;
    m_findBar->hide();
    // Emptied before showFind(), which then clears the marks in the rows along with the bar.
    m_find = FindSession{};
    m_follow.pinned = false;
    m_model.setFindBarOpen(false);
    showFind();
    if (focus == FocusComposer::Yes)
        m_model.setComposerFocusRequest(QUuid::createUuid());
}

void ConversationView::stepFind(int step)
{
    if (!m_findShown)
        return;
    const std::optional<FindPlace> place = m_find.step(step);
    showFind();
    if (place)
        scrollToFindPlace(*place);
}

void ConversationView::queryEdited(const QString& query)
{
    if (query == m_find.query)
        return;
    m_find.query = query;
    refreshFindPlaces();
    // Typing goes straight to the active match; without one the view stays where it is.
    if (const FindPlace* active = m_find.activePlace())
        scrollToFindPlace(*active);
}

// Works out the matches again after a change of query or entries. With the bar closed or the query
// empty, old places are dropped, and an empty query also releases the pin.
void ConversationView::refreshFindPlaces()
{
    if (m_findShown && !m_find.query.isEmpty()) {
        m_find.setPlaces(ConversationFind::places(m_rows->entries(), m_find.query, explainedTexts()));
    } else {
        if (!m_find.places.empty())
            m_find.setPlaces({});
        if (m_find.query.isEmpty())
            m_follow.pinned = false;
    }
    showFind();
}

// Collects the explanation texts belonging to entries so that find can search them too. Entries
// without any are left out, and with no search going on the store is not asked at all.
QHash<QUuid, QString> ConversationView::explainedTexts() const
{
    QHash<QUuid, QString> texts;
    if (!m_findShown || m_find.query.isEmpty())
        return texts;
    const ExplanationStore& store = m_model.explanations();
    for (const ConversationEntry& entry : m_rows->entries()) {
        if (entry.kind != ConversationEntry::Kind::Foreman)
            continue;
        const ExplainAnchor anchor = ExplainAnchor::turn(entry.id);
        const auto brief = store.explanation(anchor, ExplainProfile::Brief);
        const auto steps = store.explanation(anchor, ExplainProfile::StepByStep);
        if (!brief && !steps)
            continue;
        const QString text = DisplayedTextMemo::shared().displayedTexts(
            brief ? std::optional<QString>(brief->text) : std::nullopt,
            steps ? std::optional<QString>(steps->text) : std::nullopt);
        if (!text.isEmpty())
            texts.insert(entry.id, text);
    }
    return texts;
}

// Drops

bool ConversationView::acceptsDrag(const QMimeData* mime) const
{
    // A viewed archived chat takes no drops.
    if (!mime || m_model.conversations().viewedArchivedChat(m_productID))
        return false;
    if (mime->hasImage())
        return true;
    const QList<QUrl> urls = mime->urls();
    // One local file among the URLs is enough; dropEvent() leaves the others out.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void ConversationView::setDropTargeted(bool targeted)
{
    if (targeted == m_dropTargeted)
        return;
    m_dropTargeted = targeted;
    m_dropHint->setVisible(targeted);
    // The find bar raises itself on opening and could otherwise lie above the hint.
    if (targeted)
        m_dropHint->raise();
}

void ConversationView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void ConversationView::dragMoveEvent(QDragMoveEvent* event)
{
    // Asked again on each move, as the shown chat may become an archived one during the drag.
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ConversationView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void ConversationView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the hint has to be taken down here, whether or not
    // the drop is accepted.
    setDropTargeted(false);
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Only local files and image data go on: a browser's http URL is not a file of the user's.
    QMimeData kept;
    QList<QUrl> local;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            local.append(url);
    }
    // URLs are set only if some are left, so a drop of image data alone does not carry an empty
    // URL list.
    if (!local.isEmpty())
        kept.setUrls(local);
    if (event->mimeData()->hasImage())
        kept.setImageData(event->mimeData()->imageData());
    // The filtered data lives on the stack and is gone when this method returns, so the operation
    // may use it only during the call.
    if (m_parts.operations->attachDroppedItems(kept, m_productID))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace orvane
