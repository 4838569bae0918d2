/*
 * Moves one chat message towards the engine in a chain of asynchronous steps, where a step either
 * calls the next one or ends the turn. Control runs from run() through withProject(),
 * withCommits() and reconcile() to startOrRelay(), with a detour over otherRun() and release()
 * when another chat's run occupies the folder, then through prepareRelay() and relayed() to
 * afterTaken(). The steps share members filled in along the way: chat and product, then project,
 * environment, context files and binding, so a step relies on those before it. Failures mostly
 * leave through fail(), and the paths out meet in end().
 */
#include "chat/delivery/ClaudeDelivery.h"

#include "chat/ChatState.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/delivery/FolderCommits.h"
#include "chat/delivery/SessionStart.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatRouting.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sessions/SessionBindings.h"
#include "chat/sessions/SessionEnvironment.h"
#include "core/ChatModel.h"
#include "core/services/AutomationDoor.h"
#include "engine/client/EngineReview.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/ClientCore.h"
#include "engine/client/WorkerSessions.h"
#include "engine/files/FolderAccess.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"

#include <QFileInfo>

namespace orvane {

namespace {

QString anotherRunWorking()
{
    return uiText("Another Corvathane run is working in this project. Wait for it to finish, or stop it, and send again.");
}

// A missing binding, a binding without an ID and an empty ID all count as having no session.
bool hasSessionID(const std::optional<ChatSessionBinding>& binding)
{
    return binding && binding->claudeSessionID && !binding->claudeSessionID->isEmpty();
}

} // namespace

// Copying the services copies references, so the model, stores and neighbours behind them must
// outlive this object.
ClaudeDelivery::ClaudeDelivery(const DeliveryServices& services, ClaudeTurn turn, ChatTurnDone done, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_turn(std::move(turn))
    , m_done(std::move(done))
{
}

// Covers a delivery destroyed in flight, as when its parent object goes. After end() this is a
// second call, so m_done has to bear being called again.
ClaudeDelivery::~ClaudeDelivery()
{
    m_done();
}

// Reads the conversation store on each call. m_chat is a copy taken in run(), and the steps in
// between may have changed the stored session or work copy, so later decisions about those two go
// through here.
std::optional<Chat> ClaudeDelivery::storedChat() const
{
    return m_services.model.conversations().chat(m_turn.chatID);
}

// Uses deleteLater() because callers are often still inside a callback or member function of this
// object. A caller must return right after it and start no further step.
void ClaudeDelivery::end()
{
    m_done();
    deleteLater();
}

// Marks the entry before posting, so the notice refers to an entry already shown as failed. It
// ends the turn too, so callers return straight after it.
void ClaudeDelivery::fail(const QString& text, const std::optional<QString>& key, int mode)
{
    m_services.model.conversations().setDelivery(m_turn.entryID, ConversationEntry::Delivery::Failed);
    m_services.post(m_turn.chatID, text, key, mode, m_turn.entryID);
    end();
}

void ClaudeDelivery::run()
{
    ChatModel& model = m_services.model;
    const auto chat = storedChat();
    const auto product = model.products().product(m_turn.productID);
    if (!chat || !product) {
        // The chat or its product went while the turn waited: nothing to deliver into.
        model.conversations().setDelivery(m_turn.entryID, ConversationEntry::Delivery::Failed);
        // No notice is posted on this path, unlike in fail(): the chat that would show it may be
        // the very thing that is gone.
        end();
        return;
    }
    m_chat = *chat;
    m_product = *product;
    // Another copy drives the engine: nothing of this turn reaches it, and the message stays
    // in the chat marked not sent, to be sent again once this copy drives the engine.
    if (!model.engine().drivesEngine()) {
        fail(ClientCore::heldElsewhere().stderr, QStringLiteral("chat.engine_held_elsewhere"), ChatNotices::kNoRepair);
        return;
    }

    // Only an absent folder stops the turn here. Whether the folder can be used is checked in
    // withProject(), after the work copy has been chosen, since the copy may have another path.
    const auto folder = m_services.neighbours.resolveChatFolder(m_product, m_chat.id);
    if (!folder) {
        fail(uiText("Choose a primary project folder before sending."), std::nullopt, 2);
        return;
    }
    // The answer may come before this call returns, as it does when no run-copy service is
    // offered, or much later. Passing this as the context is what makes the bare capture of this
    // valid for a late answer.
    m_services.neighbours.runCopyForContinuation(*folder, m_chat, this,
                                                 [this](std::expected<Project, ChatCopyRefusal> project) {
                                                     if (!project) {
                                                         // A copy refusal is an object with its own poster
                                                         // rather than a text and key, so this branch does
                                                         // the marking, posting and ending that fail() would
                                                         // otherwise do.
                                                         m_services.model.conversations().setDelivery(
                                                             m_turn.entryID, ConversationEntry::Delivery::Failed);
                                                         m_services.sessions.copyRefusals().post(m_turn.chatID,
                                                                                                 project.error());
                                                         end();
                                                         return;
                                                     }
                                                     withProject(*project);
                                                 });
}

void ClaudeDelivery::withProject(const Project& project)
{
    // From here on m_project is the folder the turn really works in, possibly the chat's work copy
    // instead of the folder resolved in run().
    m_project = project;
    if (const auto problem = FolderAccess::problem(m_project.path, m_product.name)) {
        fail(*problem, std::nullopt, 2);
        return;
    }
    FolderCommits::hasCommits(m_project.path, this, [this](bool hasCommits) { withCommits(hasCommits); });
}

void ClaudeDelivery::withCommits(bool hasCommits)
{
    // The environment is completed in this step because both SessionStart and the relay take it
    // from m_runEnvironment later.
    m_runEnvironment = m_services.sessions.runs().runEnvironment(m_chat);
    // The session's secret for the automation request door: its requests count only with it,
    // and only while that session lasts.
    m_runEnvironment[QStringLiteral("ORVANE_CHAT_TURN")] =
        m_services.model.automationDoor().sessionTokens().tokenFor(m_chat.id);
    const auto stored = storedChat();
    // Three things must hold together: no automation chat, no work copy on the stored chat, and no
    // commits. A plain chat in a folder without commits gets the variable and m_plainFolder; the
    // same chat with a work copy gets neither. The stored chat is asked because the copy may have
    // been recorded after m_chat was taken.
    if (!m_chat.isAutomationChat() && !(stored && stored->workCopyID) && !hasCommits) {
        m_runEnvironment[QStringLiteral("SUPERVISOR_PLAIN_FOLDER")] = QStringLiteral("1");
        m_plainFolder = true;
    }
    const auto files = m_services.sessions.contextFiles().write(m_chat, m_product, m_project);
    if (!files) {
        fail(uiText("Could not prepare the project context."), QStringLiteral("chat.context_failed"), 0);
        return;
    }
    // Kept for two readers: SessionStart receives the whole set, and the relay passes the context
    // file and the extra folders file.
    m_files = *files;
    reconcile();
}

// Settles which session the message goes to, in a fixed order: move the binding into the work
// copy, adopt a running instance nobody claims, drop a binding that leads nowhere, and only then
// look for another chat's run. The instance list is read once, so both instance checks judge the
// same state.
void ClaudeDelivery::reconcile()
{
    ChatModel& model = m_services.model;
    const auto stored = storedChat();
    m_binding = stored ? stored->session : std::nullopt;
    const auto instances = model.snapshot().instances;

    if (m_binding && stored) {
        const auto copy = m_services.sessions.runs().copyForChat(*stored);
        // Canonical paths are compared so that two spellings of one folder do not trigger a move.
        // A move is needed only when the chat has a copy and its binding still names a different
        // folder.
        if (copy
            && CanonicalPaths::canonicalPath(m_binding->projectPath) != CanonicalPaths::canonicalPath(m_project.path)) {
            const auto moved = m_services.neighbours.sessionForChatCopy(m_binding, *copy);
            // Without a moved binding the turn fails instead of going on, because the relay would
            // otherwise run in the old binding's folder while the rest of the turn uses the copy.
            if (!moved) {
                fail(anotherRunWorking(), std::nullopt, 2);
                return;
            }
            model.conversations().setSession(*moved, m_turn.chatID);
            m_binding = moved;
        }
    }
    // The binding names a run that the engine does not list. An instance in the same folder that
    // no other chat holds is taken over and stored, with the old binding passed along as the
    // earlier one. If there is none, the binding stays as it is for the next check.
    if (m_binding && !SessionBindings::engineInstance(*m_binding, instances)) {
        if (const auto instance =
                SessionBindings::unclaimedInstance(m_binding->projectPath, m_turn.chatID, SessionBindings::of(model))) {
            m_binding = SessionBindings::bindingForInstance(m_project, *instance, m_binding, model.now());
            model.conversations().setSession(*m_binding, m_turn.chatID);
        }
    }
    // With neither a session ID nor a live instance there is nothing to relay to, so
    // startOrRelay() has to start a session. A binding with an ID survives even without an
    // instance. The stored binding is not touched.
    if (m_binding && !hasSessionID(m_binding) && !SessionBindings::engineInstance(*m_binding, instances))
        m_binding.reset(); // for this turn only

    // The bindings are collected again here because the steps above may have stored a changed one
    // for this chat.
    const auto other = SessionBindings::otherChatRun(m_project.path, m_turn.chatID, SessionBindings::of(model));
    if (!other) {
        startOrRelay();
        return;
    }
    otherRun(other->first, other->second);
}

void ClaudeDelivery::otherRun(const Chat& other, const SupervisorInstance& instance)
{
    // Captures the other chat and instance by value: the parameters refer to a local of
    // reconcile(), which has returned by the time the command count arrives.
    const auto holdOrRelease = [this, other, instance](bool mayRelease) {
        if (mayRelease) {
            release(other, instance);
            return;
        }
        // The hold is recorded before fail() ends the turn. Its last value tells whether this chat
        // already has a session of its own.
        m_services.holds.setHandoffBlocked(
            m_turn.chatID, PendingHandoff{other.title, instance.projectPath, instance.session, hasSessionID(m_binding)});
        fail(uiText("“%@” is still working in this project. It may be waiting on you rather than finished, so nothing "
                    "was stopped.",
                    {other.title}),
             std::nullopt, 2);
    };
    // A session idle at its prompt is not working: only a message on its way to it is.
    const bool atPrompt = instance.isAtPrompt() && !m_services.model.sendingChatIDs().contains(other.id);
    // A run that is neither settled nor idle at its prompt is held at once, without asking for its
    // commands. An instance at its prompt whose chat is just sending counts as not at the prompt,
    // so it is held too unless settled.
    if (!instance.isSettled(m_services.model.now()) && !atPrompt) {
        holdOrRelease(false);
        return;
    }
    WorkerSessions::runningCommandCount(instance.session, this, [instance, holdOrRelease](qint64 running) {
        // Quiet means nothing queued and nothing running. With no queued message and one running
        // command the answer is hold; with zero of both the run may be released.
        holdOrRelease(instance.queuedMessageCount <= 0 && running <= 0);
    });
}

// Stops the other chat's run and continues this turn only after a confirmed stop. Any other
// outcome fails the message, so two runs are not driven in one folder.
void ClaudeDelivery::release(const Chat& other, const SupervisorInstance& instance)
{
    // The stop call takes no context object, so the callback checks a QPointer itself. The
    // delivery may be destroyed while the engine is still stopping the run.
    m_services.sessions.stops().stopEngineRun(
        instance.projectPath, instance.session, [self = QPointer(this), other, instance](EngineStopOutcome outcome) {
            if (!self)
                return;
            if (outcome.kind != EngineStopOutcome::Kind::Stopped) {
                self->fail(ChatRouting::otherChatStillOpenMessage(outcome), QStringLiteral("chat.release_failed"), 0);
                return;
            }
            ChatModel& model = self->m_services.model;
            // The event is left out only for an instance that has a done result, is not busy and
            // is not waiting for the user. A finished instance that does wait for the user still
            // gets one.
            const bool wasIdle = !(instance.doneResult && !instance.isBusy()) || instance.isWaitingForUser();
            if (wasIdle) {
                AppEvent event;
                event.id = QUuid::createUuid();
                event.at = model.now();
                event.kind = AppEvent::Kind::TaskEdited;
                event.origin = AppEvent::Origin::Director;
                event.severity = AppEvent::Severity::Info;
                event.title = QStringLiteral("Прибрав зупинену роботу «") + other.title
                              + QStringLiteral("» — вона нічого не робила");
                event.detail = instance.projectPath;
                event.projectName = QFileInfo(instance.projectPath).fileName();
                model.events().append(std::move(event));
            }
            // m_binding is a copy, and prepareRelay() hands its activeRunID to the worker. It is
            // therefore read again after the active run is cleared, or the relay would still name
            // the old run.
            if (hasSessionID(self->m_binding)) {
                model.conversations().clearActiveRun(self->m_turn.chatID);
                const auto stored = self->storedChat();
                self->m_binding = stored ? stored->session : std::nullopt;
            }
            self->startOrRelay();
        });
}

void ClaudeDelivery::startOrRelay()
{
    if (m_binding) {
        prepareRelay(*m_binding);
        return;
    }
    // The start is a child of this delivery, so it goes when the delivery goes. The deleteLater()
    // in its callback only frees it earlier, and leaves it intact while that callback runs.
    auto* start = new SessionStart(m_services,
                                   SessionStart::Request{m_chat, m_turn.entryID, m_turn.choices, m_turn.dirtyAnswer,
                                                         m_project, m_files, m_runEnvironment},
                                   this);
    start->run([this, start](std::optional<ChatSessionBinding> binding) {
        start->deleteLater();
        if (!binding) {
            // The snapshot may still list the instance the failed start had registered: the
            // answer to its gate must not find it there.
            refreshThenEnd();
            return;
        }
        // Stored in the member first, since relayed() and afterTaken() read m_binding and not the
        // argument given to prepareRelay().
        m_binding = binding;
        prepareRelay(*binding);
    });
}

// The argument may refer to m_binding itself, so m_binding must not be reassigned in here. Both
// marker files are written before sending, and a failed write stops the turn while nothing has
// reached the worker.
void ClaudeDelivery::prepareRelay(const ChatSessionBinding& binding)
{
    ChatModel& model = m_services.model;
    model.conversations().clearSessionOutcome(m_turn.chatID);
    // Automation runs are signed for here as well, although withCommits() never sets m_plainFolder
    // for an automation chat.
    if (m_plainFolder || m_services.sessions.runs().automationRunOfChat(m_chat)) {
        if (!m_services.review.writePlainFolders(binding.projectPath)) {
            fail(uiText("Could not sign for this folder, so nothing was sent."), QStringLiteral("chat.job_mark_failed"),
                 0);
            return;
        }
    }
    const auto stored = storedChat();
    // A work copy forces the review on whatever the chat mode is: a chat in another mode than
    // ClaudeAndCodex still gets On when its stored chat has a workCopyID.
    const bool reviewOn =
        model.settings().chatMode == ChatEngineMode::ClaudeAndCodex || (stored && stored->workCopyID);
    if (!m_services.review.writeReviewOff(reviewOn ? EngineReview::ReviewGate::On : EngineReview::ReviewGate::Off,
                                                binding.projectPath)) {
        fail(uiText("Could not set the mode for this run, so nothing was sent. Check that the run folder is writable."),
             QStringLiteral("chat.mode_failed"), 0);
        return;
    }

    const auto environment =
        SessionEnvironment::forRelay(m_turn.choices, SessionEnvironment::unattendedFor(stored),
                                     m_services.sessions.environmentInputs(), m_runEnvironment);
    const QString pipeline = model.pipelineIDForChat(m_turn.chatID);
    // The entry ID travels with the text, which ties the message to its entry. Passing this as the
    // context goes with the bare capture in the callback.
    m_services.workers.sendToWorker(binding.projectPath, binding.claudeSessionID, binding.branch, binding.activeRunID,
                                    m_turn.agentText, m_turn.entryID, pipeline, environment, m_files.contextFile,
                                    m_files.extraFoldersFile, this, [this](const RelayResult& result) { relayed(result); });
}

// The order of the checks matters: a marker line and a pipeline refusal have their own reporting
// and must be handled before the general failure. Past those three exits the message counts as
// taken.
void ClaudeDelivery::relayed(const RelayResult& result)
{
    ChatModel& model = m_services.model;
    const RelayOutcome outcome = RelayOutcome::of(result, hasSessionID(m_binding) ? RelayOutcome::Session::Known
                                                                                  : RelayOutcome::Session::None);
    if (outcome.markerLine) {
        model.conversations().setDelivery(m_turn.entryID, ConversationEntry::Delivery::Failed);
        m_services.sessions.startMarkers().read(m_turn.chatID, m_turn.entryID, *outcome.markerLine);
        end();
        return;
    }
    if (outcome.pipelineRefusal) {
        // Refused before anything was typed or queued: the message waits, unsent, for the
        // pipeline to be fixed; the library is read again so the picker says why.
        model.conversations().setDelivery(m_turn.entryID, ConversationEntry::Delivery::Failed);
        ChatNotices::postPipelineRefusal(model, m_turn.chatID, *outcome.pipelineRefusal,
                                         model.pipelineIDForChat(m_turn.chatID));
        model.reloadPipelines();
        end();
        return;
    }
    if (outcome.mark == RelayOutcome::Mark::Failed) {
        fail(outcome.notice.value_or(QString()), outcome.key, outcome.mode);
        return;
    }
    // The session's own refusal (a sign-in run out, a key refused) may come from its transcript
    // before the engine's answer to the typing does, on a busy machine: the message it holds
    // stays failed, with its Send again and its error, whatever that answer says.
    const std::optional<SignInBlock> refused = m_services.holds.signInBlocked(m_turn.chatID);
    const bool heldByRefusal = refused && refused->askedEntryID == m_turn.entryID;
    if (!heldByRefusal) {
        // No value clears the mark, which is how a delivered message differs from a queued one.
        model.conversations().setDelivery(m_turn.entryID, outcome.mark == RelayOutcome::Mark::Queued
                                                              ? std::optional(ConversationEntry::Delivery::Queued)
                                                              : std::nullopt);
    }
    if (outcome.confirmed)
        m_services.state.confirmDelivery(m_turn.chatID, m_turn.entryID);

    // The error stays while a refusal holds this very entry, as it explains the failed mark. A
    // refusal that concerns a different entry does not count, and the error may go.
    if (outcome.clearError && !heldByRefusal)
        model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(m_turn.chatID); });
    afterTaken(outcome.follow);
}

void ClaudeDelivery::afterTaken(RelayOutcome::Follow follow)
{
    // Comes before the instance lookup, which can replace the stored session: settling reads that
    // session's movedFrom and handoffEntryID.
    m_services.neighbours.settleSessionBinding(m_turn.chatID, m_turn.entryID);
    if (follow != RelayOutcome::Follow::InstanceThenRefresh) {
        refreshThenEnd();
        return;
    }
    // m_binding is set whenever this is reached, because prepareRelay() runs only with a binding.
    // The wait is 8 seconds unless the timings say otherwise.
    m_services.workers.instanceForProject(
        m_binding->projectPath, m_services.timings.relayInstanceWait, this,
        [this](const std::optional<SupervisorInstance>& instance) {
            // No instance within the wait is no failure: the message has been taken, so the
            // binding stays as stored and the turn just ends. When there is one, the stored
            // session is preferred as the earlier binding because it may be newer than m_binding.
            if (instance) {
                const auto stored = storedChat();
                const auto earlier = stored && stored->session ? stored->session : m_binding;
                const ChatSessionBinding bound =
                    SessionBindings::bindingForInstance(m_project, *instance, earlier, m_services.model.now());
                m_services.model.conversations().setSession(bound, m_turn.chatID);
            }
            refreshThenEnd();
        });
}

// The turn ends only after the refresh, so whatever waits for its end sees the updated engine
// state. The refresh takes no context, hence the QPointer.
void ClaudeDelivery::refreshThenEnd()
{
    m_services.neighbours.refresh([self = QPointer(this)] {
        if (self)
            self->end();
    });
}

} // namespace orvane
