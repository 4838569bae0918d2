#include "automations/briefing/RunBriefing.h"

#include "automations/brief/AutomationBrief.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/TimeWords.h"

#include <QPointer>

#include <memory>

namespace orvane {

namespace {

using BriefState = AutomationRun::State;

// Calls `done` once, however many ways the step ends.
std::function<void()> onceOnly(std::function<void()> done)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(done));
    return [shared] {
        if (*shared) {
            auto call = std::move(*shared);
            *shared = nullptr;
            call();
        }
    };
}

} // namespace

RunBriefing::RunBriefing(AutomationStore& store, Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_n(std::move(neighbours))
{
}

const TimeWords& RunBriefing::words() const
{
    return m_n.words ? *m_n.words : TimeWords::shared();
}

QString RunBriefing::chatTitle(const QString& automationName, const QDateTime& now, const TimeWords& words)
{
    return automationName + QStringLiteral(" \u00B7 ") + words.dayMonthYear(now) + QStringLiteral(", ")
        + words.time(now);
}

QString RunBriefing::jobFolderNote(const QString& jobsFolder)
{
    return uiText("Could not make the automation's own folder in %@.", {jobsFolder});
}

bool RunBriefing::stillPreparing(const QUuid& runID) const
{
    const std::optional<AutomationRun> run = m_store.run(runID);
    return run && run->state == BriefState::Preparing;
}

void RunBriefing::briefRun(const AutomationRun& run, const WorkCopy& copy, const Automation& automation,
                           const QUuid& productID, const QString& brief, std::function<void()> done)
{
    done = onceOnly(std::move(done));
    const QUuid runID = run.id;
    const auto giveUp = [this, copy, done] {
        if (m_n.releaseRunCopy)
            m_n.releaseRunCopy(copy, CopyRelease{false, WorkCopies::BranchRule::Delete}, done);
        else
            done();
    };
    if (!stillPreparing(runID)) {
        giveUp();
        return;
    }
    QPointer<RunBriefing> self(this);
    const auto trusted = [self, runID, copy, automation, productID, brief, done, giveUp] {
        if (!self) {
            done();
            return;
        }
        // Stopped, skipped or deleted while the copy was readied: nobody waits for it now.
        const std::optional<Automation> owner = self->m_store.automation(automation.id);
        if (!self->stillPreparing(runID) || !owner) {
            giveUp();
            return;
        }
        const AutomationRun now = *self->m_store.run(runID);
        self->sendRunBrief(now, now.chatID.value_or(QUuid::createUuid()), productID, *owner, brief, copy);
        done();
    };
    if (m_n.trustCopyFolder)
        m_n.trustCopyFolder(copy, trusted);
    else
        trusted();
}

void RunBriefing::prepareJobRun(const AutomationRun& run, const Automation& automation, const QUuid& productID,
                                const QString& brief, std::function<void()> done)
{
    done = onceOnly(std::move(done));
    const QUuid runID = run.id;
    const QUuid chatID = run.chatID.value_or(QUuid::createUuid());
    if (!run.chatID)
        m_store.updateRun(runID, [chatID](AutomationRun& stored) { stored.chatID = chatID; });
    const std::optional<QString> folder =
        m_n.makeJobFolder ? m_n.makeJobFolder(automation.id, automation.name) : std::nullopt;
    if (!folder) {
        if (m_n.failRun)
            m_n.failRun(runID, jobFolderNote(m_n.jobsFolder ? m_n.jobsFolder() : QString()));
        done();
        return;
    }
    QPointer<RunBriefing> self(this);
    const auto released = [self, runID, chatID, automationID = automation.id, productID, brief, done] {
        if (self && self->stillPreparing(runID)) {
            if (const std::optional<Automation> owner = self->m_store.automation(automationID)) {
                const AutomationRun now = *self->m_store.run(runID);
                self->sendRunBrief(now, chatID, productID, *owner, brief, std::nullopt);
            }
        }
        done();
    };
    const auto trusted = [self, runID, automation, done, released] {
        if (!self || !self->stillPreparing(runID)) {
            done();
            return;
        }
        if (self->m_n.releaseOlderJobSessions)
            self->m_n.releaseOlderJobSessions(automation, runID, released);
        else
            released();
    };
    if (m_n.trustJobFolder)
        m_n.trustJobFolder(*folder, trusted);
    else
        trusted();
}

void RunBriefing::sendRunBrief(const AutomationRun& run, const QUuid& chatID, const QUuid& productID,
                               const Automation& automation, const QString& brief, const std::optional<WorkCopy>& copy)
{
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    if (!(m_n.chat && m_n.chat(chatID)) && m_n.addChat) {
        Chat chat;
        chat.id = chatID;
        chat.productID = productID;
        chat.title = chatTitle(automation.name, now, words());
        chat.createdAt = now;
        chat.updatedAt = now;
        chat.automationRunID = run.id;
        // The session starts in the run's copy: the chat works there from its first message.
        if (copy) {
            chat.workCopyID = copy->id;
            chat.wantsCopy = true;
        }
        m_n.addChat(std::move(chat));
    }
    if (automation.pipelineID && !automation.pipelineID->isEmpty() && m_n.setPipelineID)
        m_n.setPipelineID(*automation.pipelineID, chatID);
    m_store.markRunStarted(run.id);
    // On disk before its brief is: a run killed after the brief was stored but before its
    // start was would be prepared again at launch, and its brief, already there, never sent.
    // Written on the writer's queue, so a busy disk holds up no window meanwhile.
    const QString message = AutomationBrief::runMessage(brief, run.reason, run.items, now, words());
    const QPointer<RunBriefing> self(this);
    m_store.saveRunsThen([self, runID = run.id, message, productID, chatID, entryID = run.entryID] {
        if (!self)
            return;
        // Stopped while its start was written: no brief goes to it.
        const std::optional<AutomationRun> started = self->m_store.run(runID);
        if (!started || started->state != AutomationRun::State::Running)
            return;
        if (self->m_n.send)
            self->m_n.send(message, productID, chatID, entryID);
    });
}

} // namespace orvane
