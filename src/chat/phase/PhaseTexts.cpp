#include "chat/phase/PhaseTexts.h"

#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"
#include "persistence/TimeWords.h"

namespace orvane {

namespace {

using PhaseKind = DirectChatPhase::Kind;

} // namespace

PhaseTexts::PhaseTexts(ChatModel& model, const TimeWords* words)
    : m_model(model)
    , m_words(words)
{
}

const TimeWords& PhaseTexts::words() const
{
    return m_words ? *m_words : TimeWords::shared();
}

QString PhaseTexts::phaseTitle(const DirectChatPhase& phase) const
{
    const QDateTime now = m_model.now();
    switch (phase.kind) {
    case PhaseKind::Preparing:
        return peerReadingText(phase.reading);
    case PhaseKind::WaitingForLimit:
        if (!phase.until)
            return uiText("Waiting for the usage window");
        if (*phase.until <= now)
            return uiText("The usage window is back — picking the work up");
        return uiText("Waiting for the usage window · back around %@", {words().time(*phase.until)});
    case PhaseKind::WaitingForCodex:
        if (!phase.until)
            return uiText("Waiting for Codex");
        if (*phase.until <= now)
            return uiText("Codex is back — picking the work up");
        return uiText("Waiting for Codex · back around %@",
                      {words().dayLabel(*phase.until) + QStringLiteral(", ") + words().time(*phase.until)});
    case PhaseKind::Failed:
        return phase.error;
    case PhaseKind::New:
        return uiText("New conversation");
    case PhaseKind::Starting:
        return uiText("Connecting to Corvathane…");
    case PhaseKind::Queued:
        return uiText("In line — the current answer has to finish first");
    case PhaseKind::EngineMismatch:
        return uiText("The installed engine is older than this app — reinstall it in Settings");
    case PhaseKind::RestartingFrozen:
        return uiText("Claude froze — Orvane is restarting it");
    case PhaseKind::Frozen:
        return uiText("Claude froze and restarting did not help — send a message to try again");
    case PhaseKind::Working:
        return uiText("Corvathane is working");
    case PhaseKind::Verifying:
        return uiText("Checking…");
    case PhaseKind::Reviewing:
    case PhaseKind::Auditing:
        return uiText("Codex is reviewing the result.");
    case PhaseKind::NeedsAttention:
        return uiText("Needs your answer");
    case PhaseKind::NeedsReview:
        return uiText("Work stopped — review the result above");
    case PhaseKind::Ready:
        return uiText("Corvathane replied");
    case PhaseKind::Stopped:
        return uiText("Stopped. Nothing more was done.");
    case PhaseKind::Resumable:
        return uiText("Ready to resume");
    case PhaseKind::Reviving:
        return uiText("Corvathane stopped unexpectedly — Orvane is bringing it back");
    case PhaseKind::RevivalFailed:
        return uiText("Corvathane stopped and could not be brought back — send a message to continue");
    }
    return {};
}

QString PhaseTexts::phaseSymbol(const DirectChatPhase& phase)
{
    switch (phase.kind) {
    case PhaseKind::Preparing:
        return phase.reading.codexOut ? QStringLiteral("person.wave.2") : QStringLiteral("person.2.wave.2");
    case PhaseKind::WaitingForLimit:
        return QStringLiteral("hourglass");
    case PhaseKind::WaitingForCodex:
        return QStringLiteral("pause.circle");
    case PhaseKind::Failed:
        return QStringLiteral("exclamationmark.triangle");
    case PhaseKind::New:
        return QStringLiteral("moon.stars");
    case PhaseKind::Starting:
        return QStringLiteral("ellipsis");
    case PhaseKind::Queued:
        return QStringLiteral("tray.full");
    case PhaseKind::EngineMismatch:
        return QStringLiteral("exclamationmark.arrow.triangle.2.circlepath");
    case PhaseKind::RestartingFrozen:
    case PhaseKind::Reviving:
        return QStringLiteral("arrow.clockwise.circle");
    case PhaseKind::Frozen:
    case PhaseKind::RevivalFailed:
        return QStringLiteral("exclamationmark.arrow.circlepath");
    case PhaseKind::Working:
        return QStringLiteral("circle.dotted");
    case PhaseKind::Verifying:
        return QStringLiteral("checkmark.circle.dotted");
    case PhaseKind::Reviewing:
        return QStringLiteral("sparkles");
    case PhaseKind::Auditing:
        return QStringLiteral("magnifyingglass");
    case PhaseKind::NeedsAttention:
        return QStringLiteral("questionmark.circle");
    case PhaseKind::NeedsReview:
        return QStringLiteral("exclamationmark.bubble");
    case PhaseKind::Ready:
        return QStringLiteral("checkmark.circle");
    case PhaseKind::Stopped:
        return QStringLiteral("stop.circle");
    case PhaseKind::Resumable:
        return QStringLiteral("clock.arrow.circlepath");
    }
    return {};
}

QString PhaseTexts::peerReadingText(const PeerReading& reading) const
{
    if (reading.claudeSince && reading.codexSince)
        return uiText("Claude and Codex are reading this · %@",
                      {sinceText(std::min(*reading.claudeSince, *reading.codexSince))});
    if (reading.claudeSince) {
        if (reading.codexOut)
            return uiText("Claude is reading this · %@ — Codex is not taking part", {sinceText(*reading.claudeSince)});
        return uiText("Claude is still reading · %@", {sinceText(*reading.claudeSince)});
    }
    if (reading.codexSince)
        return uiText("Codex is still reading · %@", {sinceText(*reading.codexSince)});
    if (reading.codexOut)
        return uiText("Claude is reading this — Codex is not taking part");
    return uiText("Claude and Codex are reading this first");
}

QString PhaseTexts::sinceText(const QDateTime& since) const
{
    return elapsed(since, m_model.now());
}

QString PhaseTexts::elapsed(const QDateTime& since, const QDateTime& now)
{
    // Whole seconds, truncated toward zero.
    const qint64 seconds = std::max<qint64>(0, since.msecsTo(now) / 1000);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

QString PhaseTexts::composerHint(const std::optional<QUuid>& chatID) const
{
    const DirectChatPhase phase = ChatPhase(m_model).directChatPhase(chatID);
    switch (phase.kind) {
    case PhaseKind::WaitingForLimit:
    case PhaseKind::WaitingForCodex:
    case PhaseKind::EngineMismatch:
    case PhaseKind::Reviving:
    case PhaseKind::RevivalFailed:
        return phaseTitle(phase);
    case PhaseKind::Verifying:
    case PhaseKind::Reviewing:
    case PhaseKind::Auditing:
        return uiText("Waiting for the review to finish");
    case PhaseKind::Preparing:
        return peerReadingText(phase.reading);
    default:
        return uiText("Reaches the agent at its next stop");
    }
}

std::optional<QString> PhaseTexts::chatStatusNote(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return std::nullopt;
    const auto chat = m_model.conversations().chat(*chatID);
    if (!chat || !chat->session)
        return std::nullopt;
    const auto instance = ChatPhase(m_model).engineInstance(*chat->session);
    if (!instance)
        return std::nullopt;
    // The first note present wins, even when it is blank. Settings left out come first: the
    // user has something to look at before they run.
    const std::optional<QString>& note = instance->settingsLeftOut ? instance->settingsLeftOut
                                         : instance->codexUnavailable ? instance->codexUnavailable
                                         : instance->claudeUnavailable ? instance->claudeUnavailable
                                                                       : instance->degradedNote;
    if (!note)
        return std::nullopt;
    const QString trimmed = note->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<NowLine> PhaseTexts::chatNowLine(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return std::nullopt;
    const auto chat = m_model.conversations().chat(*chatID);
    if (!chat || !chat->session)
        return std::nullopt;
    const auto instance = ChatPhase(m_model).engineInstance(*chat->session);
    if (!instance || instance->workerStatus != QStringLiteral("busy"))
        return std::nullopt;
    const auto line = m_model.workerActivity().constFind(instance->projectPath);
    if (line == m_model.workerActivity().constEnd())
        return std::nullopt;
    return NowLine{.key = line->key, .detail = std::nullopt, .until = std::nullopt, .object = line->object};
}

} // namespace orvane
