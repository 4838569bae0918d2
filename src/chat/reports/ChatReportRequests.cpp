#include "chat/reports/ChatReportRequests.h"

#include "chat/ChatEngine.h"
#include "chat/ChatState.h"
#include "chat/phase/ChatPhase.h"
#include "chat/reports/PendingChatReports.h"
#include "chat/sessions/ReportOpening.h"
#include "core/ChatModel.h"
#include "engine/client/ChatReports.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"

#include <QPointer>

namespace orvane {

namespace {

bool chatReportsStillRunning(DirectChatPhase::Kind kind)
{
    using K = DirectChatPhase::Kind;
    switch (kind) {
    case K::Preparing:
    case K::WaitingForLimit:
    case K::WaitingForCodex:
    case K::Starting:
    case K::Queued:
    case K::RestartingFrozen:
    case K::Working:
    case K::Verifying:
    case K::Reviewing:
    case K::Auditing:
    case K::Reviving:
        return true;
    case K::Failed:
    case K::New:
    case K::EngineMismatch:
    case K::Frozen:
    case K::NeedsAttention:
    case K::NeedsReview:
    case K::Ready:
    case K::Stopped:
    case K::Resumable:
    case K::RevivalFailed:
        return false;
    }
    return false;
}

} // namespace

std::optional<AutomationRun> ChatReportNeighbours::automationRunOfChat(const Chat& chat)
{
    (void)chat;
    return std::nullopt;
}

void ChatReportNeighbours::stopRunAnswering(const AutomationRun& run, std::function<void()> done)
{
    (void)run;
    (void)done;
}

std::optional<QString> ChatReportNeighbours::stillWorkingRefusal(const AutomationRun& run)
{
    (void)run;
    return std::nullopt;
}

QString ChatReportNeighbours::stateFolder() const
{
    return Persistence::stateFolder();
}

void ModelChatReportNeighbours::postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key,
                                           int mode, const std::optional<QUuid>& entryID)
{
    (void)chatID;
    (void)text;
    (void)key;
    (void)mode;
    (void)entryID;
}

void ModelChatReportNeighbours::openReport(const QString& path, const QString& title)
{
    ReportOpening::open(m_model, path, title);
}

std::optional<QString> ModelChatReportNeighbours::engineRoot() const
{
    return SupervisorPaths::engineRoot();
}

void ModelChatReportNeighbours::requestTurn(ChatReportTurn::Arguments arguments, QObject* context, TurnDone done)
{
    ChatEngine(m_model).reports().requestReportTurn(std::move(arguments), context, std::move(done));
}

DirectChatPhase ModelChatReportNeighbours::phase(const QUuid& chatID)
{
    return ChatPhase(m_model).directChatPhase(chatID);
}

bool ModelChatReportNeighbours::isChatBusy(const QUuid& chatID)
{
    return ChatPhase(m_model).isChatBusy(chatID);
}

ChatReportRequests::ChatReportRequests(ChatModel& model, ChatState& state,
                                       std::unique_ptr<ChatReportNeighbours> neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_state(state)
    , m_neighbours(std::move(neighbours))
{
    Q_ASSERT(m_neighbours);
    m_pending = std::make_unique<PendingChatReports>(m_neighbours->stateFolder());
    resumePending();
}

ChatReportRequests::~ChatReportRequests() = default;

void ChatReportRequests::resumePending()
{
    const std::vector<PendingChatReport> pending = m_pending->all();
    for (const PendingChatReport& request : pending) {
        const std::optional<Chat> chat = m_model.conversations().chat(request.chatID);
        if (!chat || !chat->session || !chat->session->claudeSessionID || m_state.has(ChatState::Mark::GeneratingReport, chat->id)) {
            m_pending->remove(request.chatID);
            continue;
        }
        m_state.add(ChatState::Mark::GeneratingReport, chat->id);
        ChatReportTurn::Arguments arguments;
        arguments.projectPath = request.projectPath;
        arguments.claudeSessionID = *chat->session->claudeSessionID;
        arguments.chatTitle = chat->title;
        arguments.firstMessage = chat->firstMessage;
        // The wait goes on from when the report was asked for, not from this start.
        const qint64 waited = request.askedAt.isValid() ? std::max<qint64>(request.askedAt.secsTo(m_model.now()), 0) : 0;
        arguments.deliveredLimit = std::max(kReportWaitSeconds - double(waited), 0.0);
        arguments.requestID = request.requestID;
        arguments.stage = ChatReportTurn::Arguments::Stage::Delivered;
        // The one who asked is not there to see it open: it waits among the chat's reports.
        waitFor(chat->id, *chat, Asked::ByApplication, std::move(arguments));
    }
}

void ChatReportRequests::requestChatReport(const QUuid& chatID, Asked asked)
{
    const bool explain = asked == Asked::ByUser;
    const std::optional<Chat> chat = m_model.conversations().chat(chatID);
    const std::optional<QString> engine =
        chat && chat->session && chat->session->claudeSessionID ? m_neighbours->engineRoot() : std::nullopt;
    if (m_state.has(ChatState::Mark::GeneratingReport, chatID) || !engine) {
        if (explain)
            m_neighbours->postNotice(chatID, uiText("This chat does not have a resumable Corvathane session yet."),
                                     std::nullopt, 2, std::nullopt);
        return;
    }
    m_state.add(ChatState::Mark::GeneratingReport, chatID);

    const ChatSessionBinding& binding = *chat->session;
    const QString active = m_neighbours->activeLanguage();
    ChatReportTurn::Arguments arguments;
    arguments.projectPath = binding.projectPath;
    arguments.engineFolder = *engine;
    arguments.claudeSessionID = *binding.claudeSessionID;
    arguments.branch = binding.branch;
    arguments.runID = binding.activeRunID;
    arguments.language = m_model.settings().reportLanguageName(active.isEmpty() ? QStringLiteral("en") : active);
    arguments.chatTitle = chat->title;
    arguments.firstMessage = chat->firstMessage;
    arguments.deliveredLimit = kReportWaitSeconds;
    arguments.requestID = QUuid::createUuid();
    // Kept before it is asked for, so a restart while it is written still waits for it.
    m_pending->add(PendingChatReport{chatID, arguments.requestID, arguments.projectPath, m_model.now()});
    waitFor(chatID, *chat, asked, std::move(arguments));
}

void ChatReportRequests::waitFor(const QUuid& chatID, const Chat& chat, Asked asked, ChatReportTurn::Arguments arguments)
{
    QPointer<ChatReportRequests> self(this);
    m_neighbours->requestTurn(std::move(arguments), this, [self, chatID, copy = chat, asked](const ChatReportTurn::Result& result) {
        if (self)
            self->finished(chatID, copy, asked, result);
    });
}

void ChatReportRequests::finished(const QUuid& chatID, const Chat& chat, Asked asked, const ChatReportTurn::Result& result)
{
    const bool explain = asked == Asked::ByUser;
    m_pending->remove(chatID);
    if (!result) {
        // Not about a message: the notice offers no resend of any of the chat's messages.
        m_neighbours->postNotice(chatID, uiText("Could not generate the report."),
                                 ChatReportRequest::failureCode(result.error()), 0, std::nullopt);
    } else {
        m_model.conversations().noteReportPosted(chatID, *result);
        if (explain)
            m_neighbours->openReport(*result, chat.title);
    }
    m_state.remove(ChatState::Mark::GeneratingReport, chatID);

    if (const std::optional<AutomationRun> run = runOfChat(chat)) {
        if (m_runHooks.stopRunAnswering)
            m_runHooks.stopRunAnswering(*run, [] {});
        else
            m_neighbours->stopRunAnswering(*run, [] {});
    }
}

std::optional<AutomationRun> ChatReportRequests::runOfChat(const Chat& chat) const
{
    if (std::optional<AutomationRun> run = m_neighbours->automationRunOfChat(chat))
        return run;
    // With automations answering, a run chat's own run is the one its report was for.
    if (m_runHooks.stopRunAnswering && chat.automationRunID)
        return m_model.automations().run(*chat.automationRunID);
    return std::nullopt;
}

bool ChatReportRequests::chatReportIsStale(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return false;
    const std::optional<Chat> chat = m_model.conversations().chat(*chatID);
    if (!chat || !chat->session)
        return false;
    const ChatSessionBinding& binding = *chat->session;
    return binding.outcomeAt && binding.lastCompletedTurnKey
        && (!binding.lastReportedTurnKey || *binding.lastReportedTurnKey != *binding.lastCompletedTurnKey);
}

QList<OutcomeAction> ChatReportRequests::chatReportAvailability(const std::optional<QUuid>& chatID) const
{
    using K = OutcomeAction::Kind;
    if (!chatID)
        return {};
    const std::optional<Chat> chat = m_model.conversations().chat(*chatID);
    if (!chat || chat->archived)
        return {};
    const DirectChatPhase phase = m_neighbours->phase(*chatID);
    if (chatReportsStillRunning(phase.kind))
        return {};

    QList<OutcomeAction> actions;
    const AutomationStore& automations = m_model.automations();
    const std::optional<AutomationRun> run =
        chat->automationRunID ? automations.run(*chat->automationRunID) : std::nullopt;
    if (run) {
        if (run->result == AutomationRun::Result::Unverified && !run->seen)
            actions.append(OutcomeAction::of(K::MarkReviewed));
        const bool answering = (m_runHooks.stillWorkingRefusal ? m_runHooks.stillWorkingRefusal(*run)
                                                               : m_neighbours->stillWorkingRefusal(*run))
                                   .has_value();
        if (run->result == AutomationRun::Result::Changes && run->handoff == AutomationRun::Handoff::Waiting
            && !answering) {
            const std::optional<WorkCopy> copy = run->workspaceID ? automations.workCopy(*run->workspaceID) : std::nullopt;
            actions.append(copy && copy->isLive() ? OutcomeAction::merge(copy->baseRef) : OutcomeAction::of(K::MarkDone));
            actions.append(OutcomeAction::of(K::Discard));
        }
    } else if (chat->workCopyID) {
        const std::optional<WorkCopy> copy = automations.workCopy(*chat->workCopyID);
        const bool busy = m_neighbours->isChatBusy(*chatID);
        if (copy && copy->isLive() && !busy) {
            actions.append(OutcomeAction::merge(copy->baseRef));
            actions.append(OutcomeAction::of(K::Discard));
        }
    }

    if (m_state.has(ChatState::Mark::GeneratingReport, *chatID))

        actions.append(OutcomeAction::of(K::WritingReport));
    else if (chatReportIsStale(chatID))
        actions.append(OutcomeAction::of(K::CreateReport));
    if (chat->session && !chat->session->reportPaths.empty())
        actions.append(OutcomeAction::openReport(chat->session->reportPaths.back()));
    return actions;
}

} // namespace orvane
