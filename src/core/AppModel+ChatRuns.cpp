/*
 * Keeps the latest run of a chat, built from the engine's event log, and follows it while somebody
 * holds the follow. A ChatRunFollow asks refreshChatRun for a read; the log is read on the engine
 * client's executor, and the answer is folded with the run's pipeline document into a ChatRun.
 * storeChatRun keeps the result and announces it when it differs. A stamp per chat lets an
 * unchanged log be skipped, and documents are kept by key so that they need not be read again.
 * When a read ends, the follow sets its timer for the next one.
 */
#include "core/AppModel.h"

#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/RunEventLog.h"
#include "persistence/ConversationStore.h"

#include <QPointer>

#include <vector>

namespace orvane {

namespace {

// The closing '@' ends the id: the prefix for "plain" is "builtin:plain@", which does not match a
// key of "plain-2".
[[nodiscard]] QString builtinKeyPrefix(const QString& pipelineID)
{
    return QStringLiteral("builtin:") + pipelineID + QLatin1Char('@');
}

// What a read on the executor brings back: the stamp, and the events when it changed.
struct EventRead {
    QString stamp;
    // No value means the stamp was unchanged; an empty list means the log was read and held no
    // events.
    std::optional<std::vector<RunEvent>> events;
};

// A frozen copy never changes, so its folder is its key. A pipeline read from the engine's
// library is kept under its id and the revision the library lists; without a listed
// revision it is not kept at all, as an edited or recreated pipeline would be missed.
[[nodiscard]] std::optional<QString> documentKey(const std::optional<QString>& snapshot, const std::optional<QString>& pipelineID,
                                                 const std::optional<PipelineSummary>& row)
{
    if (snapshot && !snapshot->isEmpty())
        return *snapshot;
    if (!row || !row->revision)
        return std::nullopt;
    // Pipeline "plain" at revision 3 gives "builtin:plain@3", so a new revision misses the older
    // copy and is read afresh.
    return builtinKeyPrefix(pipelineID.value_or(QString())) + QString::number(*row->revision);
}

// The overall states in which a run still moves on its own.
[[nodiscard]] bool moving(const RunOverall& overall)
{
    return overall.is<RunOverall::Returned>() || overall.is<RunOverall::Preparing>() || overall.is<RunOverall::Working>()
           || overall.is<RunOverall::Checking>();
}

} // namespace

std::optional<ChatRun> AppModel::chatRun(const QUuid& chatID) const
{
    const auto found = m_chatRuns.constFind(chatID);
    return found == m_chatRuns.constEnd() ? std::nullopt : std::optional<ChatRun>(*found);
}

// Points into the held runs without a copy. Use it at once: the next store or removal can leave it
// dangling. chatRun gives a copy that may be kept.
const ChatRun* AppModel::heldChatRun(const QUuid& chatID) const
{
    const auto found = m_chatRuns.constFind(chatID);
    return found == m_chatRuns.constEnd() ? nullptr : &*found;
}

// No run removes the held one. The signal is sent only for a real change, so repeated reads with
// an equal result do not wake the listeners.
void AppModel::storeChatRun(const QUuid& chatID, std::optional<ChatRun> run)
{
    if (!run) {
        if (m_chatRuns.remove(chatID) > 0)
            emit chatRunChanged(chatID);
        return;
    }
    const auto found = m_chatRuns.constFind(chatID);
    if (found != m_chatRuns.constEnd() && *found == *run)
        return;
    m_chatRuns.insert(chatID, std::move(*run));
    emit chatRunChanged(chatID);
}

// Drops the kept documents of all revisions of this pipeline. Needed when an id is written anew or
// deleted, as a later pipeline under the same id can reach a revision number already used as a
// key.
void AppModel::forgetRunDocuments(const QString& pipelineID)
{
    const QString prefix = builtinKeyPrefix(pipelineID);
    m_runDocuments.removeIf([&prefix](const auto& entry) { return entry.key().startsWith(prefix); });
}

// False as long as no neighbours are set.
bool AppModel::chatWorks(const QUuid& chatID) const
{
    return m_chatRunNeighbours && m_chatRunNeighbours->chatWorks(chatID);
}

void AppModel::setChatRunNeighbours(std::unique_ptr<ChatRunNeighbours> neighbours)
{
    m_chatRunNeighbours = std::move(neighbours);
}

// Passes true to done when the log was read anew and its result stored, even if that result is no
// run. False means entries not loaded, no folder, or an unchanged stamp. done may be called before
// this method returns, so callers must set their own state first.
void AppModel::refreshChatRun(const QUuid& chatID, QObject* context, std::function<void(bool folded)> done)
{
    QObject* receiver = context ? context : this;
    auto finish = [done = std::move(done)](bool folded) {
        if (done)
            done(folded);
    };
    // Until the entries are read the chat's messages are not known: no run is told from none
    // (the follow reads again as they come).
    if (!conversations().entriesLoaded()) {
        finish(false);
        return;
    }
    const std::optional<Chat> chat = conversations().chat(chatID);
    if (!chat || !chat->session || chat->session->projectPath.isEmpty()) {
        // No binding or folder: the chat has no run.
        storeChatRun(chatID, std::nullopt);
        finish(false);
        return;
    }
    // Ids are written as upper-case text without braces, because they are matched against the
    // events' message ids as strings.
    QStringList userIDs;
    for (const ConversationEntry& entry : conversations().entriesInChat(chatID)) {
        if (entry.kind == ConversationEntry::Kind::User)
            userIDs.append(entry.id.toString(QUuid::WithoutBraces).toUpper());
    }
    const QString path = chat->session->projectPath;
    const std::optional<QString> runID = chat->session->activeRunID;
    const QString lastUser = userIDs.isEmpty() ? QString() : userIDs.constLast();
    // Read here and handed over by value, so that the work on the executor touches no member of
    // the model.
    const QString previous = m_chatRunStamps.value(chatID);
    QPointer<AppModel> self(this);
    SupervisorClient& engine = client();
    engine.perform(
        receiver,
        [paths = engine.paths(), path, runID, lastUser, previous] {
            const RunEventLog log(paths);
            EventRead out;
            // The stamp is taken before the events. If the log grows in between, the events are
            // newer than the stamp and the next read simply reads again; the other order could
            // miss the growth. The last user message is part of the stamp, so a new message forces
            // a fold even when the log itself stands still.
            out.stamp = log.stamp(path, runID) + QLatin1Char('#') + lastUser;
            if (out.stamp != previous)
                out.events = log.events(path, runID);
            return out;
        },
        [self, receiver, chatID, userIDs, finish = std::move(finish)](EventRead answer) {
            if (!self)
                return;
            if (!answer.events) {
                finish(false); // nothing changed since the last read
                return;
            }
            // Shared, since the fold may wait for the document and the registry, and its callbacks
            // are copied on the way.
            auto events = std::make_shared<const std::vector<RunEvent>>(std::move(*answer.events));
            const auto messageID = RunGraph::lastEventInSet(*events, userIDs);
            if (!messageID) {
                self->m_chatRunStamps.insert(chatID, answer.stamp);
                self->storeChatRun(chatID, std::nullopt);
                finish(true);
                return;
            }
            const RunEvent* first = nullptr;
            const RunEvent* running = nullptr;
            // Of the chosen message's events, first stays at the earliest, while running moves on
            // to the latest pipeline start. The code below reads first unchecked, so it counts on
            // the chosen id coming from one of these events.
            for (const RunEvent& event : *events) {
                if (event.messageID != *messageID)
                    continue;
                if (!first)
                    first = &event;
                if (event.stage == QLatin1StringView("pipeline") && event.state == QLatin1StringView("running"))
                    running = &event;
            }
            const std::optional<QString> pipelineID = running && running->pipeline ? running->pipeline : first->pipeline;
            // A frozen copy is known only from a running event; before one arrives, the document
            // is looked up by pipeline id.
            const std::optional<QString> snapshot = running ? running->snapshot : std::nullopt;
            const std::optional<QString> key =
                documentKey(snapshot, pipelineID, pipelineID ? self->pipelineSummary(*pipelineID) : std::nullopt);
            auto fold = [self, chatID, events, id = *messageID, stamp = answer.stamp,
                         finish](const std::optional<PipelineDocument>& document) {
                if (!self)
                    return;
                ChatRun run;
                run.graph = RunGraph::apply(*events, id, document ? &*document : nullptr);
                run.document = document;
                // The stamp is kept only together with a stored result. Set any earlier, it would
                // make the next read report no change for a run that was never folded.
                self->m_chatRunStamps.insert(chatID, stamp);
                self->storeChatRun(chatID, std::move(run));
                finish(true);
            };
            // A run's steps are named by their modules' titles: the first run shown after a
            // start waits for the registry, so that its strip comes named, never by node ids.
            auto store = [self, fold](const std::optional<PipelineDocument>& document) {
                if (!self)
                    return;
                // Asked once per model, with the flag set before the reload. If the registry read
                // fails, this run is folded anyway and later ones no longer wait.
                if (document && !self->m_pipelineRegistry && !self->m_runRegistryAsked) {
                    self->m_runRegistryAsked = true;
                    self->reloadPipelines(self, [fold, document] { fold(document); });
                    return;
                }
                fold(document);
            };
            if (key) {
                if (const auto known = self->m_runDocuments.constFind(*key); known != self->m_runDocuments.constEnd()) {
                    store(*known);
                    return;
                }
            }
            self->client().pipelines().pipelineOfRun(
                snapshot, pipelineID, receiver, [self, key, store = std::move(store)](const std::optional<PipelineDocument>& document) {
                    // A document that could not be read is asked again at the next change.
                    if (self && document && key)
                        self->m_runDocuments.insert(*key, *document);
                    store(document);
                });
        });
}

// Callers asking for the same chat share one follow, and so one timer and one read at a time. The
// map holds weak pointers: the follow ends when its last holder lets go, and expired entries are
// cleared when a new one is made.
std::shared_ptr<ChatRunFollow> AppModel::followChatRun(const std::optional<QUuid>& chatID)
{
    if (!chatID)
        return nullptr;
    if (std::shared_ptr<ChatRunFollow> held = m_chatRunFollows.value(*chatID).lock())
        return held;
    m_chatRunFollows.removeIf([](const auto& entry) { return entry.value().expired(); });
    auto follow = std::make_shared<ChatRunFollow>(*this, *chatID);
    m_chatRunFollows.insert(*chatID, follow);
    return follow;
}

ChatRunFollow::ChatRunFollow(AppModel& model, const QUuid& chatID)
    : m_model(model)
    , m_chat(chatID)
{
    // Single shot: the timer is started again only when a read has ended, so a slow read never has
    // a second one queued behind it by the clock.
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &ChatRunFollow::read);
    ConversationStore& store = model.conversations();
    m_lastUser = store.lastUserMessageIDInChat(m_chat);
    connect(&store, &ConversationStore::entriesRead, this, [this] {
        m_lastUser = m_model.conversations().lastUserMessageIDInChat(m_chat);
        readNow();
    });
    connect(&store, &ConversationStore::chatEntriesChanged, this, [this](const ChatEntryChanges& changes) {
        if (changes.chatID != m_chat)
            return;
        const std::optional<QUuid> last = m_model.conversations().lastUserMessageIDInChat(m_chat);
        // Other changes in the chat, such as a growing answer, leave the last user message as it
        // was and are left to the timer.
        if (last == m_lastUser)
            return;
        m_lastUser = last;
        readNow();
    });
    read();
}

void ChatRunFollow::readNow()
{
    // Requests during a read collapse into a single further read, however many come, because the
    // running one may have begun before the change.
    if (m_inFlight) {
        m_again = true;
        return;
    }
    m_pause.stop();
    read();
}

ChatRunFollow::~ChatRunFollow() = default;

void ChatRunFollow::read()
{
    if (m_inFlight)
        return;
    // Set before the call, since refreshChatRun may call finish at once; set afterwards, it would
    // stay true and block later reads.
    m_inFlight = true;
    m_model.refreshChatRun(m_chat, this, [this](bool folded) { finish(folded); });
}

// Runs after storeChatRun, so chatRun already gives the new state from which the pause is chosen.
// The short pause also holds while the neighbours say the chat works, even if no moving run is in
// the log yet.
void ChatRunFollow::finish(bool folded)
{
    m_inFlight = false;
    ++m_readsEnded;
    if (folded)
        ++m_folds;
    const std::optional<ChatRun> run = m_model.chatRun(m_chat);
    const bool busy = (run && moving(run->graph.overall)) || m_model.chatWorks(m_chat);
    m_nextPause = busy ? kBusyPauseMs : kQuietPauseMs;
    if (m_again) {
        m_again = false;
        // A zero timer rather than a direct call: the next read starts from the event loop, after
        // readEnded is sent, and reads that finish at once cannot nest.
        m_pause.start(0);
    } else {
        m_pause.start(int(m_nextPause * m_scale));
    }
    emit readEnded(folded);
}

} // namespace orvane
