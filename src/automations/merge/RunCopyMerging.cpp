/*
 * Brings a copy's work into its base and records that it got there. A merge started here takes the
 * busy mark, stops the sessions in the copy, runs git off the thread and then either records the
 * merge or hands it to the copy's chat. The handed case is closed later by settleHandedMerge,
 * which relies on the integrating flag that handBackMerge sets. Merges made elsewhere are found by
 * asking git about runs that still wait on their changes. Results arrive through callbacks, so
 * records are read again after git has answered.
 */
#include "automations/merge/RunCopyMerging.h"

#include "automations/AutomationState.h"
#include "automations/chatcopies/ChatCopies.h"
#include "automations/closing/RunCopyClosing.h"
#include "automations/copy/OffThread.h"
#include "base/UserCharacters.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyFailure.h"
#include "workcopies/WorkCopyGit.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

namespace orvane {

namespace {

// The run's summary in a merged commit's subject: its first line, cut at a word.
constexpr qsizetype kSubjectSummaryLength = 120;

using FailureKind = WorkCopies::Failure::Kind;

QString noCopyToMergeText()
{
    return uiText("This run has no copy to merge.");
}

QString noChatToMergeText()
{
    return uiText("This copy has no chat to finish the merge.");
}

QString mergeBusyText()
{
    return uiText("Something else is being done with this copy right now.");
}

// The base is put in after uiText returns, so the text passed to uiText is the same for every
// base.
QString handBackText(const QString& base)
{
    return uiText("Merge this copy into %@. Orvane could not do it by itself: your folder has uncommitted changes, or "
                  "the branches have diverged. Keep my uncommitted changes, do not commit them.")
        .replace(QStringLiteral("%@"), base);
}

// Asked both before and after git looks at a run, so a hand-off that was decided in the meantime
// is not overwritten with a merge.
bool waitsOnItsChanges(const AutomationRun& run)
{
    return run.state == AutomationRun::State::Finished && run.result == AutomationRun::Result::Changes
        && run.handoff == AutomationRun::Handoff::Waiting;
}

// What an outside-merge check depends on: the same facts give the same answer unless git
// changed meanwhile.
QByteArray lookedFacts(const AutomationRun& run, const WorkCopy& copy)
{
    return QJsonDocument(run.toJson()).toJson(QJsonDocument::Compact)
        + QJsonDocument(copy.toJson()).toJson(QJsonDocument::Compact);
}

} // namespace

// Both stores are held by reference and must outlive this object.
RunCopyMerging::RunCopyMerging(AutomationStore& store, ConversationStore& conversations,
                               std::shared_ptr<RunCopyClosing> closing,
                               AfterRunNeighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_conversations(conversations)
    , m_closing(std::move(closing))
    , m_n(std::move(neighbours))
{
}

void RunCopyMerging::syncChatCopy(const QUuid& chatID, const std::optional<QUuid>& runID, const WorkCopy& copy)
{
    ChatCopyLinks::syncChatCopy(m_conversations, m_n, chatID, runID, copy);
}

// Builds the subject from the automation's name and the first non-empty line of the summary. For
// an automation named "Nightly" and the summary "\nFix parser\nDetails" it gives "Nightly: Fix
// parser". When the automation is no longer in the store, "Orvane" takes the place of its name.
QString RunCopyMerging::mergeMessage(const AutomationRun& run) const
{
    const auto automation = m_store.automation(run.automationID);
    QString label = automation ? automation->name : QStringLiteral("Orvane");
    if (run.summary) {
        static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
        const QStringList pieces = run.summary->split(breaks, Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            label += QStringLiteral(": ") + UserCharacters::headAtWord(pieces.first().trimmed(), kSubjectSummaryLength);
    }
    return label;
}

// Empty when the owning run is not in the store or when a task owns the copy; handBackMerge then
// answers that there is no chat to finish the merge.
std::optional<QUuid> RunCopyMerging::chatForCopy(const WorkCopy& copy) const
{
    switch (copy.owner.kind) {
    case WorkCopy::Owner::Kind::Run:
        if (const auto run = m_store.run(copy.owner.id))
            return run->chatID;
        return std::nullopt;
    case WorkCopy::Owner::Kind::Chat:
        return copy.owner.id;
    case WorkCopy::Owner::Kind::Task:
        return std::nullopt;
    }
    return std::nullopt;
}

void RunCopyMerging::recordRunMerged(const QUuid& runID, const QString& baseRef)
{
    m_store.markRunMerged(runID, baseRef);
}

void RunCopyMerging::mergeRunCopy(const QUuid& runID, Answer done)
{
    const auto run = m_store.run(runID);
    const std::optional<WorkCopy> copy = run && run->workspaceID ? m_store.workCopy(*run->workspaceID) : std::nullopt;
    if (!copy || !copy->isLive()) {
        done(noCopyToMergeText());
        return;
    }
    // Asked before any mark is taken or session stopped, so a refused merge leaves the copy as it
    // was.
    if (auto refused = m_closing->stillWorkingRefusal(*run)) {
        done(refused);
        return;
    }
    QPointer<RunCopyMerging> self(this);
    // Taken now, so the run is recorded against the base this merge was started with, even if the
    // records change while git works.
    const QString base = copy->baseRef;
    mergeCopy(*copy, mergeMessage(*run), [self, runID, base] {
        if (self)
            self->recordRunMerged(runID, base);
    }, std::move(done));
}

// Control passes through performCopyMerge and, only when the work reached the base, on to
// afterMerge. The caller gets its answer once the clean-up is through, or at once with a text when
// the copy is already marked busy.
void RunCopyMerging::mergeCopy(const WorkCopy& copy, const QString& label, Merged merged, Answer done)
{
    AutomationState* state = m_n.state ? m_n.state() : nullptr;
    // Shared with the callback below, which keeps the mark held after this function has returned
    // and while git is still working.
    std::shared_ptr<BusyMark> mark;
    if (state) {
        mark = std::make_shared<BusyMark>(*state, AutomationState::Mark::CopyOperation, copy.id);
        if (!mark->held()) {
            done(mergeBusyText());
            return;
        }
    }
    QPointer<RunCopyMerging> self(this);
    performCopyMerge(copy, label, std::move(merged),
                     [self, mark, copy, done](Attempt attempt, std::optional<QString> text) {
                         if (mark)
                             mark->release(); // whatever came of it
                         // Handed arrives without a text and Text with the reason. Neither leads
                         // to the clean-up, because the copy still holds work that has not reached
                         // its base, and after a hand-off the chat needs it.
                         if (attempt != Attempt::Merged || !self) {
                             done(text);
                             return;
                         }
                         self->afterMerge(copy, [done] { done(std::nullopt); });
                     });
}

// Releases the copy and then refreshes the branches, in that order, so the refresh sees what the
// release did. A refusal to release is dropped: the merge is already recorded, and a copy that
// stays behind does not undo it.
void RunCopyMerging::afterMerge(const WorkCopy& copy, std::function<void()> done)
{
    QPointer<RunCopyMerging> self(this);
    auto refresh = [self, done] {
        if (self && self->m_n.refreshBranches)
            self->m_n.refreshBranches(done);
        else
            done();
    };
    // The caller's copy was taken before the merge was recorded, so the release gets the stored
    // record instead.
    const auto current = m_store.workCopy(copy.id);
    if (!current || !m_n.releaseRunCopy) {
        refresh();
        return;
    }
    m_n.releaseRunCopy(*current, CopyRelease{false, WorkCopies::BranchRule::IfMerged},
                       [refresh](std::optional<QString>) { refresh(); });
}

void RunCopyMerging::performCopyMerge(const WorkCopy& copy, const QString& label, Merged merged,
                                      std::function<void(Attempt, std::optional<QString>)> done)
{
    QPointer<RunCopyMerging> self(this);
    // The sessions have to stop before git starts, or they could go on changing the copy while it
    // is being merged. A refusal ends the attempt with nothing recorded.
    m_closing->stopSessionsInCopy(copy, [self, copy, label, merged, done](std::optional<QString> refused) {
        if (!self || refused) {
            done(Attempt::Text, refused);
            return;
        }
        // The lambda takes its own copy and label, because the references passed in may be gone by
        // the time the work runs.
        automations::offThread<WorkCopies::Outcome<QString>>(
            self, [copy, label] { return WorkCopies::merge(copy, label); },
            [self, copy, merged, done](WorkCopies::Outcome<QString> result) {
                if (result) {
                    self->m_store.markCopyMerged(copy.id, *result);
                    merged();
                    done(Attempt::Merged, std::nullopt);
                    return;
                }
                switch (result.error().kind) {
                // The base already has the work, so this counts as a merge. There is no new commit
                // to store, so only the state is set.
                case FailureKind::NothingToMerge:
                    self->m_store.setCopyState(copy.id, WorkCopy::State::Merged);
                    merged();
                    done(Attempt::Merged, std::nullopt);
                    return;
                // These depend on the state of the target folder or on a conflict, which the chat
                // is asked to sort out. No text back means that the chat took the request.
                case FailureKind::Conflict:
                case FailureKind::TargetDirty:
                case FailureKind::TargetMoved:
                    self->handBackMerge(copy, [done](std::optional<QString> text) {
                        done(text ? Attempt::Text : Attempt::Handed, text);
                    });
                    return;
                default:
                    done(Attempt::Text, WorkCopies::copyErrorText(result.error()));
                    return;
                }
            });
    });
}

void RunCopyMerging::handBackMerge(const WorkCopy& copy, Answer done)
{
    const std::optional<QUuid> chatID = chatForCopy(copy);
    const auto chat = chatID ? m_conversations.chat(*chatID) : std::nullopt;
    if (!chat || !m_n.sendToChat) {
        done(noChatToMergeText());
        return;
    }
    // Set before sending, so the flag is already there whenever the chat starts to work. It stays
    // set after a successful send, because settleHandedMerge skips a copy without it, and is
    // cleared again when the send fails.
    m_store.markCopyIntegrating(copy.id);
    QPointer<RunCopyMerging> self(this);
    const QUuid copyID = copy.id;
    m_n.sendToChat(chat->id, chat->productID, handBackText(copy.baseRef), [self, copyID, done](bool sent) {
        if (sent) {
            done(std::nullopt);
            return;
        }
        if (self)
            self->m_store.clearCopyIntegrating(copyID);
        done(noChatToMergeText());
    });
}

// Closes a hand-off by asking git whether the work arrived, not by trusting what the chat said. It
// answers at once for a copy that is gone, not live or not handed over.
void RunCopyMerging::settleHandedMerge(const QUuid& copyID, std::function<void()> done)
{
    const auto copy = m_store.workCopy(copyID);
    if (!copy || !copy->isLive() || !copy->integrating) {
        done();
        return;
    }
    struct Settled {
        bool merged = false;
        std::optional<QString> head;
    };
    QPointer<RunCopyMerging> self(this);
    const WorkCopy looked = *copy;
    automations::offThread<Settled>(
        this,
        [looked] {
            Settled s;
            // Both questions go to git in one trip off the thread, and the head is read only for a
            // merge that did happen.
            s.merged = WorkCopies::isMerged(looked);
            if (s.merged)
                s.head = WorkCopies::headCommit(looked);
            return s;
        },
        [self, copyID, done](Settled settled) {
            // Read again: the copy may have moved on while git looked.
            const auto now = self->m_store.workCopy(copyID);
            if (!now || !now->isLive() || !now->integrating) {
                done();
                return;
            }
            // The chat finished without merging. Clearing the flag ends this hand-off, so later
            // calls return early until the copy is handed back again.
            if (!settled.merged) {
                self->m_store.clearCopyIntegrating(copyID);
                done();
                return;
            }
            // The merge is recorded even when the head could not be read; the head is then stored
            // as an empty string.
            self->m_store.finishCopyMerge(copyID, settled.head.value_or(QString()));
            switch (now->owner.kind) {
            case WorkCopy::Owner::Kind::Run:
                self->recordRunMerged(now->owner.id, now->baseRef);
                break;
            // Both the link and the wish for a copy are dropped, so the chat is no longer tied to
            // the merged one.
            case WorkCopy::Owner::Kind::Chat:
                self->m_conversations.setWorkCopy(std::nullopt, now->owner.id);
                self->m_conversations.setWantsCopy(false, now->owner.id);
                break;
            case WorkCopy::Owner::Kind::Task:
                break;
            }
            self->afterMerge(*now, done);
        });
}

void RunCopyMerging::noticeOutsideMerge(const QUuid& runID, std::function<void()> done)
{
    const auto run = m_store.run(runID);
    const auto copy = run && run->workspaceID ? m_store.workCopy(*run->workspaceID) : std::nullopt;
    if (!run || !copy || !waitsOnItsChanges(*run)) {
        // Forgetting the run keeps the table to waiting runs, and a run that comes to wait again
        // is looked at without delay.
        m_looked.remove(runID);
        done();
        return;
    }
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    const QByteArray facts = lookedFacts(*run, *copy);
    const auto last = m_looked.constFind(runID);
    // With unchanged facts a look at 12:00:00 is still good at 12:00:59 and is repeated at
    // 12:01:00. If the clock was set back, the difference is negative and would pass the first
    // test, so the second one forces a new look.
    if (last != m_looked.constEnd() && last->facts == facts && last->at.secsTo(now) < kOutsideMergeEverySeconds
        && last->at <= now) {
        done();
        return;
    }
    // Noted before git answers, so a tick that comes while git is still busy does not start a
    // second look at the same facts.
    m_looked.insert(runID, Looked{now, facts});
    noticeOutsideMergeNow(runID, [done](bool) { done(); });
}

void RunCopyMerging::noticeOutsideMergeNow(const QUuid& runID, std::function<void(bool)> done)
{
    const auto run = m_store.run(runID);
    const auto copy = run && run->workspaceID ? m_store.workCopy(*run->workspaceID) : std::nullopt;
    if (!run || !copy || !waitsOnItsChanges(*run)) {
        done(false);
        return;
    }
    const WorkCopy looked = *copy;
    // Either candidate is enough. The settled tip can still name the work after its branch was
    // deleted, and the branch serves a run that has no settled tip.
    QStringList candidates;
    if (run->settledTip && !run->settledTip->isEmpty())
        candidates.append(*run->settledTip);
    if (!looked.branch.isEmpty())
        candidates.append(WorkCopies::headsRef(looked.branch));
    QPointer<RunCopyMerging> self(this);
    automations::offThread<bool>(
        this,
        [looked, candidates] {
            // A live copy that is still on its own branch settles the question, and the candidates
            // are not tried.
            if (looked.isLive() && WorkCopies::copyExists(looked)) {
                const auto branch = WorkCopies::currentBranch(looked.checkoutRoot);
                if (branch && *branch == looked.branch)
                    return false; // the work is still in its copy
            }
            for (const QString& candidate : candidates)
                if (WorkCopies::commitExists(candidate, looked.baseRef, looked.sourceRoot))
                    return true;
            return false;
        },
        [self, runID, done](bool merged) {
            const auto current = self->m_store.run(runID);
            // The user may have decided about these changes while git looked, so the run must
            // still be waiting before it is marked merged.
            if (!merged || !current || !waitsOnItsChanges(*current)) {
                done(false);
                return;
            }
            const auto copyNow = current->workspaceID ? self->m_store.workCopy(*current->workspaceID) : std::nullopt;
            // The run can be recorded as merged even if its copy's record has gone in the
            // meantime; the base is then empty.
            self->recordRunMerged(runID, copyNow ? copyNow->baseRef : QString());
            done(true);
        });
}

std::shared_ptr<RunCopyMerging> makeCopyHandoffSteps(AutomationStore& store, ConversationStore& conversations,
                                                     std::shared_ptr<RunCopyClosing> closing,
                                                     AfterRunNeighbours neighbours)
{
    // Made without a QObject parent, so that the shared pointer is the sole owner; a parent would
    // delete the object as well.
    return std::make_shared<RunCopyMerging>(store, conversations, std::move(closing), std::move(neighbours));
}

} // namespace orvane
