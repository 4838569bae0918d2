/*
 * Keeps one repair per chat and moves it from offered through running to an ending, with a
 * verifying step when the message is sent again. `repairDelivery` makes the offer, `startRepair`
 * gets the agent going, `finishRepair` takes in how its run ended, and `afterWatch` settles what
 * became of the resent message. Pauses and watches answer late, so they carry the incident id and
 * are ignored once the chat has another repair or none. Stop handles lie in `m_children` by chat,
 * and start times in `m_attempts` by chat and failure.
 */
#include "chat/repair/RepairCare.h"

#include "chat/repair/RepairProcess.h"
#include "engine/process/ProcessTreeStop.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace orvane {

// The neighbours are only stored: `ChatAreaRepairs` passes itself while it is still being built,
// so nothing is asked of them here.
RepairCare::RepairCare(RepairCareNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

// All toasts about a chat's repair carry this one key, so a single dismissal clears whichever of
// them is showing.
QString RepairCare::toastKey(const QUuid& chatID)
{
    return QStringLiteral("repair.") + json::uuidText(chatID).toUpper();
}

std::optional<ChatRepair> RepairCare::repair(const QUuid& chatID) const
{
    const auto it = m_repairs.constFind(chatID);
    return it == m_repairs.cend() ? std::nullopt : std::optional<ChatRepair>(*it);
}

// Replaces the chat's earlier repair, if any, and signals only after the new one is stored, so
// listeners that read back at once see it.
void RepairCare::setRepair(const ChatRepair& repair)
{
    m_repairs.insert(repair.chatID, repair);
    emit repairsChanged();
}

// The same code and error text give the same 64 hex digits each time, which is how a repeated
// failure is recognised. An error text that differs in one character counts as another failure.
QString RepairCareNeighbours::fingerprint(const QString& code, const QString& error) const
{
    return QString::fromLatin1(
        QCryptographicHash::hash((code + u'\n' + error).toUtf8(), QCryptographicHash::Sha256).toHex());
}

namespace {

// The chat is part of the key, so the same failure in two chats is counted apart.
QString attemptKey(const QUuid& chatID, const QString& fingerprint)
{
    return json::uuidText(chatID).toUpper() + u'|' + fingerprint;
}

QString agentWord(ChatRepair::Agent agent)
{
    return agent == ChatRepair::Agent::Claude ? QStringLiteral("claude") : QStringLiteral("codex");
}

QString summaryOf(const RepairFinding& finding)
{
    return finding.summary.isEmpty() ? uiText("The repair found nothing to change.") : finding.summary;
}

std::optional<QString> changesText(const RepairFinding& finding)
{
    // None rather than a bare heading, so that `afterWatch` can tell whether there is something to
    // put before the failure reason.
    if (finding.changed.isEmpty())
        return std::nullopt;
    return QStringLiteral("Changed:\n") + finding.changed.join(u'\n');
}

} // namespace

void RepairCare::repairDelivery(const QUuid& chatID, const QString& errorText, const std::optional<Failure>& failure)
{
    if (!failure)
        return;
    using Kind = ChatRepair::Phase::Kind;
    // A repair at work is not replaced: the running agent would lose its incident, and a resend
    // that fails during verifying is for the watch to judge. In any other phase a new failure
    // takes the place of the old repair.
    if (const auto it = m_repairs.constFind(chatID);
        it != m_repairs.cend() && (it->phase.kind == Kind::Verifying || it->phase.kind == Kind::Running))
        return;
    const RepairSettings settings = m_neighbours.settings();
    const std::optional<FailedMessage> failed = m_neighbours.lastFailedUserEntry(chatID);
    // Without a failed user message there is nothing to send again, so no repair is offered and
    // the incident is at most filed.
    if (!failed) {
        if (settings.shareErrorReports)
            m_neighbours.fileIncident({QUuid::createUuid(), failure->code, errorText, chatID,
                                       QStringLiteral("not_attempted"), 0, std::nullopt, QStringLiteral("none")});
        return;
    }
    ChatRepair repair;
    repair.incidentID = QUuid::createUuid();
    repair.chatID = chatID;
    repair.entryID = failed->entryID;
    repair.code = failure->code;
    repair.error = errorText;
    repair.fingerprint = m_neighbours.fingerprint(failure->code, errorText);
    repair.resendable = !failure->mayHaveArrived;
    repair.phase = ChatRepair::Phase::offered();
    setRepair(repair);

    const auto last = m_attempts.constFind(attemptKey(chatID, repair.fingerprint));
    // Only an automatic start is held back; a press on "Fix it" is not checked. If the clock was
    // set back, the difference is negative and the attempt still counts as recent.
    const bool recently = last != m_attempts.cend() && last->secsTo(m_neighbours.now()) < kRecentSeconds;
    if (settings.autoRepair && !failure->mayHaveArrived && !recently) {
        // The callback keeps the id, not the repair, and looks the repair up again when the pause
        // is over.
        const QUuid incidentID = repair.incidentID;
        QPointer<RepairCare> self(this);
        m_neighbours.clock().after(kStartPause, this, [self, chatID, incidentID] {
            if (!self)
                return;
            const std::optional<ChatRepair> now = self->repair(chatID);
            // During the pause the offer may have been dismissed or replaced by a newer failure,
            // which has its own timer.
            if (!now || now->incidentID != incidentID)
                return;
            // The error may have gone meanwhile, or the chat may wait on a question to the user;
            // either way the offer stays for a manual start.
            if (!self->m_neighbours.hasChatError(chatID) || self->m_neighbours.chatIsHeld(chatID))
                return;
            self->startRepair(chatID);
        });
        // Nothing is filed yet: a run that starts files its own ending under the same incident id.
        return;
    }
    // Files what will not be tried by itself. A failure held back only because it was tried
    // recently meets neither condition, so repeats do not fill the reports.
    if ((failure->mayHaveArrived || !settings.autoRepair) && settings.shareErrorReports)
        m_neighbours.fileIncident({repair.incidentID, repair.code, repair.error, chatID, QStringLiteral("not_attempted"),
                                   0, std::nullopt, QStringLiteral("none")});
}

double RepairCare::durationOf(const ChatRepair& repair) const
{
    if (!repair.startedAt)
        return 0;
    // Milliseconds become seconds, so 1500 gives 1.5; a clock set back during the run gives 0
    // instead of a negative time.
    return std::max<double>(0, double(repair.startedAt->msecsTo(m_neighbours.now())) / 1000.0);
}

void RepairCare::report(const ChatRepair& repair, const QString& outcome, const std::optional<RepairFinding>& finding,
                        const QString& agent)
{
    // The setting is read when the run has ended, so a change made during the repair already
    // counts.
    if (!m_neighbours.settings().shareErrorReports)
        return;
    m_neighbours.fileIncident(
        {repair.incidentID, repair.code, repair.error, repair.chatID, outcome, durationOf(repair), finding, agent});
}

void RepairCare::finishRepair(const QUuid& chatID, const QUuid& incidentID, const RepairOutcome& outcome,
                              double watchSeconds)
{
    m_children.remove(chatID);
    const auto it = m_repairs.find(chatID);
    // A repair dismissed while its agent ran is gone by now, and its late outcome must not bring
    // it back.
    if (it == m_repairs.end() || it->incidentID != incidentID)
        return;
    using Phase = ChatRepair::Phase;
    ChatRepair r = *it;
    switch (outcome.kind) {
    // The user's stop is no result: the offer returns, and neither a toast nor a report follows.
    // The attempt stays recorded, so the same failure does not start again by itself straight
    // away.
    case RepairOutcome::Kind::Cancelled:
        r.phase = Phase::offered();
        setRepair(r);
        m_neighbours.dismissToasts(toastKey(chatID));
        return;
    // The agent's reason goes under the details, while the headline gets a fixed sentence that
    // points to the readiness screen.
    case RepairOutcome::Kind::Unavailable:
        r.detail = outcome.text;
        r.phase = Phase::unavailable(
            uiText("Neither Codex nor Claude answered. The readiness screen shows whether they are signed in."));
        setRepair(r);
        postRepairToast(r);
        report(r, QStringLiteral("repair_unavailable"), std::nullopt, QStringLiteral("none"));
        return;
    case RepairOutcome::Kind::Failed:
        r.agent = outcome.agent;
        r.detail = outcome.text;
        r.phase = Phase::notFixed(uiText("The repair did not finish, so nothing was sent again."));
        setRepair(r);
        postRepairToast(r);
        report(r, QStringLiteral("not_fixed"), std::nullopt, agentWord(outcome.agent));
        return;
    case RepairOutcome::Kind::Answered:
        break;
    }
    const RepairFinding& f = outcome.finding;
    r.agent = outcome.agent;
    r.finding = f;
    r.detail = changesText(f);
    const QString summary = summaryOf(f);
    QString word;
    // Checked before `fixed`: when the user has to act, the message is not sent again even if the
    // agent also calls the fault fixed.
    if (f.cause == QStringLiteral("needs_user")) {
        r.phase = Phase::needsYou(summary);
        word = QStringLiteral("needs_user");
    } else if (!f.fixed) {
        r.phase = Phase::notFixed(summary);
        word = QStringLiteral("not_fixed");
    } else if (r.resendable) {
        r.phase = Phase::verifying(summary);
        // Verifying is stored before the resend, because `repairDelivery` goes by it: a failure of
        // that resend would otherwise replace this repair with a new offer.
        setRepair(r);
        QPointer<RepairCare> self(this);
        // Everything is captured by value, since the watch may answer long after `outcome` and the
        // ids of this call are gone.
        const auto answered = [self, chatID, incidentID, outcome](const ResendOutcome& answer) {
            if (self)
                self->afterWatch(chatID, incidentID, outcome, answer);
        };
        // Without a watch the message is still sent, but nobody can tell what became of it, so it
        // is settled at once as still sending.
        if (ResendWatchNeighbours* watch = m_neighbours.watch()) {
            ResendWatch::resendAndWatch(*watch, m_neighbours.clock(), this, chatID, r.entryID, watchSeconds, answered);
        } else {
            m_neighbours.resend(r.entryID);
            answered({ResendOutcome::Kind::StillSending, {}});
        }
        // No toast or report here; `afterWatch` does both when the answer is known, so a repair is
        // reported once.
        return;
    } else {
        // Fixed, but the first send may have arrived. A second one could make the agent do the
        // work twice, so that is left to the user.
        r.phase = Phase::unconfirmed(summary, ChatRepair::Unconfirmed::NotResent);
        word = QStringLiteral("unverified");
    }
    setRepair(r);
    postRepairToast(r);
    report(r, word, f, agentWord(outcome.agent));
}

// Turns the watch's answer into the last phase. The agent's finding alone does not make a repair
// fixed; only a delivered message does.
void RepairCare::afterWatch(const QUuid& chatID, const QUuid& incidentID, const RepairOutcome& outcome,
                            const ResendOutcome& answer)
{
    const auto it = m_repairs.find(chatID);
    if (it == m_repairs.end() || it->incidentID != incidentID)
        return;
    using Phase = ChatRepair::Phase;
    ChatRepair r = *it;
    const RepairFinding& f = outcome.finding;
    r.agent = outcome.agent;
    r.finding = f;
    // `finishRepair` has set the detail already when files changed, and that text is kept.
    if (!r.detail)
        r.detail = changesText(f);
    const QString summary = summaryOf(f);
    QString word;
    switch (answer.kind) {
    case ResendOutcome::Kind::Delivered:
        r.phase = Phase::fixed(summary);
        word = QStringLiteral("fixed");
        break;
    case ResendOutcome::Kind::Queued:
        r.phase = Phase::unconfirmed(summary, ChatRepair::Unconfirmed::Queued);
        word = QStringLiteral("unverified");
        break;
    case ResendOutcome::Kind::StillSending:
        r.phase = Phase::unconfirmed(summary, ChatRepair::Unconfirmed::StillSending);
        word = QStringLiteral("unverified");
        break;
    // The fault is gone, but a gate now holds the message, so the text sends the user to the
    // question under it instead of giving the summary.
    case ResendOutcome::Kind::Held:
        r.phase = Phase::needsYou(uiText("Fixed. The message now waits for your answer under it."));
        word = QStringLiteral("needs_user");
        break;
    // Ends as not fixed although the agent said otherwise. With a.cpp changed and reason R, the
    // detail reads "Changed:", a.cpp, a blank line and R.
    case ResendOutcome::Kind::Failed: {
        const std::optional<QString> changes = changesText(f);
        r.detail = changes ? *changes + QStringLiteral("\n\n") + answer.reason : answer.reason;
        r.phase = Phase::notFixed(summary + u'\n' + uiText("The message still did not go through."));
        word = QStringLiteral("not_fixed");
        break;
    }
    }
    setRepair(r);
    postRepairToast(r);
    report(r, word, f, agentWord(outcome.agent));
}

// Tells the user how a repair ended, also when another chat is open. Title, kind and button follow
// the phase; text and detail come from the repair as stored.
void RepairCare::postRepairToast(const ChatRepair& repair)
{
    using Kind = ChatRepair::Phase::Kind;
    ToastMessage toast;
    toast.key = toastKey(repair.chatID);
    toast.text = repair.phase.text;
    toast.detail = repair.detail;
    // A toast can stay up longer than this object lives, so its buttons check the pointer before
    // they act.
    QPointer<RepairCare> self(this);
    const auto action = [](const QString& title, std::function<void()> perform) {
        ToastAction a;
        a.title = title;
        a.primary = true;
        a.perform = std::move(perform);
        return a;
    };
    const auto openChat = [self, chatID = repair.chatID] {
        if (self)
            self->m_neighbours.openChat(chatID);
    };
    switch (repair.phase.kind) {
    // No ending yet. `startRepair` posts the toast for a running repair itself, and it stays
    // through verifying.
    case Kind::Verifying:
    case Kind::Offered:
    case Kind::Running:
        return;
    case Kind::Fixed:
        toast.title = uiText("Fixed, and the message went");
        toast.kind = ToastMessage::Kind::Success;
        break;
    case Kind::Unconfirmed:
        toast.kind = ToastMessage::Kind::Info;
        switch (repair.phase.why) {
        case ChatRepair::Unconfirmed::Queued:
            toast.title = uiText("Fixed, and the message is in line");
            break;
        case ChatRepair::Unconfirmed::StillSending:
            toast.title = uiText("Fixed, and the message is on its way");
            break;
        // The only unconfirmed case with a button, as here nothing is on its way.
        case ChatRepair::Unconfirmed::NotResent:
            toast.title = uiText("Fixed, not sent again");
            toast.actions.append(action(uiText("Send again"), [self, chatID = repair.chatID] {
                if (self)
                    self->resendAfterRepair(chatID);
            }));
            break;
        }
        break;
    case Kind::NotFixed:
        toast.title = uiText("Orvane could not fix it");
        toast.kind = ToastMessage::Kind::Error;
        toast.actions.append(action(uiText("Open the chat"), openChat));
        break;
    case Kind::NeedsYou:
        toast.title = uiText("This one is yours to do");
        toast.kind = ToastMessage::Kind::Info;
        toast.actions.append(action(uiText("Open the chat"), openChat));
        break;
    case Kind::Unavailable:
        toast.title = uiText("Orvane could not fix it");
        toast.kind = ToastMessage::Kind::Error;
        toast.actions.append(action(uiText("Check readiness"), [self] {
            if (self)
                self->m_neighbours.openReadiness();
        }));
        break;
    }
    m_neighbours.postToast(std::move(toast));
}

// Serves the automatic start and the button alike. Each early return leaves the stored repair
// untouched, so the offer can be pressed again.
void RepairCare::startRepair(const QUuid& chatID)
{
    const auto it = m_repairs.find(chatID);
    if (it == m_repairs.end())
        return;
    using Kind = ChatRepair::Phase::Kind;
    if (it->phase.kind == Kind::Verifying || it->phase.kind == Kind::Running)
        return;
    const std::optional<Project> project = m_neighbours.project(chatID);
    if (!project)
        return;
    // Works on a copy: the phase becomes running only once an agent has really started.
    ChatRepair started = *it;
    started.phase = ChatRepair::Phase::running();
    started.startedAt = m_neighbours.now();
    // The detail of an earlier try would otherwise show beside the new run.
    started.detail.reset();
    // The agent that runs first: Claude Code when the message met Codex's limit.
    const std::optional<FailedMessage> failed = m_neighbours.lastFailedUserEntry(chatID);
    started.agent = failed && failed->codexWall ? ChatRepair::Agent::Claude : ChatRepair::Agent::Codex;
    std::shared_ptr<ProcessTreeStop> child = m_neighbours.startAgent(started, project->folder);
    if (!child)
        return;
    m_children.insert(chatID, std::move(child));
    *it = started;
    // Manual starts are recorded as well, so they too hold back an automatic start for the same
    // failure.
    m_attempts.insert(attemptKey(chatID, started.fingerprint), *started.startedAt);
    ToastMessage toast;
    toast.key = toastKey(chatID);
    toast.title = uiText("Orvane is fixing what stopped the message");
    if (started.agent == ChatRepair::Agent::Claude)
        toast.text = started.resendable
            ? uiText("Claude is looking for the cause in “%@”. Once it is fixed, the message goes again.", {project->name})
            : uiText("Claude is looking for the cause in “%@”. The message may already have arrived, so it will not "
                     "be sent again by itself.",
                     {project->name});
    else
        toast.text = started.resendable
            ? uiText("Codex is looking for the cause in “%@”. Once it is fixed, the message goes again.", {project->name})
            : uiText("Codex is looking for the cause in “%@”. The message may already have arrived, so it will not be "
                     "sent again by itself.",
                     {project->name});
    toast.inProgress = true;
    ToastAction stop;
    stop.title = uiText("Stop");
    QPointer<RepairCare> self(this);
    stop.perform = [self, chatID] {
        if (self)
            self->stopRepair(chatID);
    };
    toast.actions.append(std::move(stop));
    m_neighbours.postToast(std::move(toast));
    // The repair was written in place and not through `setRepair`, so the signal has to be sent
    // here.
    emit repairsChanged();
}

// Only asks the agent to end. The phase stays running until `finishRepair` brings the outcome, so
// a second press merely asks again.
void RepairCare::stopRepair(const QUuid& chatID)
{
    const auto it = m_repairs.constFind(chatID);
    if (it == m_repairs.cend() || it->phase.kind != ChatRepair::Phase::Kind::Running)
        return;
    // The empty marker file is written before the agent is asked to end, so it is already there
    // when the process goes. Its folder may not exist yet and is made first.
    if (const QString stateDir = m_neighbours.stateDir(); !stateDir.isEmpty()) {
        const QString pidFile = RepairProcess::pidFilePath(stateDir, it->incidentID);
        QDir().mkpath(QFileInfo(pidFile).absolutePath());
        QFile marker(RepairProcess::cancelMarkerPath(pidFile));
        if (marker.open(QIODevice::WriteOnly))
            marker.close();
        // The agent this launch started goes through the runner that holds it; a pid from the
        // file (an agent of an earlier launch) only while it still names the recorded process.
        if (const std::shared_ptr<ProcessTreeStop> child = m_children.value(chatID))
            child->request();
        else
            RepairProcess::terminate(pidFile);
    } else if (const std::shared_ptr<ProcessTreeStop> child = m_children.value(chatID)) {
        // Without a state folder there is neither a marker nor a pid file, so only an agent held
        // here can be reached.
        child->request();
    }
}

void RepairCare::dismissRepair(const QUuid& chatID)
{
    const auto it = m_repairs.constFind(chatID);
    if (it == m_repairs.cend())
        return;
    // The stop comes before the removal, because `stopRepair` needs both the stored repair and its
    // handle. The outcome that arrives later finds no repair and is dropped.
    if (it->phase.kind == ChatRepair::Phase::Kind::Running)
        stopRepair(chatID);
    remove(chatID);
}

void RepairCare::resendAfterRepair(const QUuid& chatID)
{
    const std::optional<ChatRepair> found = repair(chatID);
    if (!found)
        return;
    // Removed before the resend, so that a new failure can make a fresh offer that this removal
    // does not wipe out. The copy in `found` keeps the entry id usable.
    remove(chatID);
    m_neighbours.resend(found->entryID);
}

// Clears the repair, its handle and its toast together. `m_attempts` is kept, so dismissing a
// repair does not allow an early automatic start.
void RepairCare::remove(const QUuid& chatID)
{
    m_repairs.remove(chatID);
    m_children.remove(chatID);
    m_neighbours.dismissToasts(toastKey(chatID));
    emit repairsChanged();
}

} // namespace orvane
