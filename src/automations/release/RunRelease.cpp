/*
 * Answers whether a work copy may be released by alternating between gathered facts and the pure
 * rule in CopyReleaseRules. copyReleaseDecision collects what the records and the engine's
 * instances tell, then decideWith asks the rule. When the rule lacks a fact, it is fetched off the
 * main thread and the rule is asked again with it filled in. Facts, copy and callback travel by
 * value through these rounds, so the object itself holds no state of a pending question. Once
 * nothing is missing, the record change goes to the store first and the callback gets a release or
 * none; closing the copy is left to the caller.
 */
#include "automations/release/RunRelease.h"

#include "automations/copy/OffThread.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/WorkCopies.h"
#include "workcopies/CopyClosing.h"
#include "workcopies/CopyState.h"

#include <QFileInfo>
#include <QPointer>

namespace orvane {

namespace {

using Rules = CopyReleaseRules::Decision;

// A live watchdog that already has a done result does not hold the copy by itself; such an
// instance holds it only while busy or waiting for the user.
bool holdsCopy(const SupervisorInstance& instance)
{
    return (instance.watchdogAlive && !instance.doneResult) || instance.isBusy() || instance.isWaitingForUser();
}

} // namespace

RunRelease::RunRelease(AutomationStore& store, Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_n(std::move(neighbours))
{
    // Filling the defaults here lets decideWith copy these two functions straight into its worker
    // lambdas, which then need neither this object nor a check for an empty function.
    if (!m_n.copyState)
        m_n.copyState = [](const WorkCopy& copy) { return WorkCopies::copyState(copy); };
    if (!m_n.isParkedCopy)
        m_n.isParkedCopy = [](const QString& folder, const QUuid& owner, const QString& repository) {
            return WorkCopies::isParkedCopy(folder, owner, repository);
        };
}

QString RunRelease::canonical(const QString& path) const
{
    return m_n.canonical ? m_n.canonical(path) : CanonicalPaths::canonicalPath(path);
}

// Any choice other than Delete and Keep becomes IfMerged, so a value added to BranchChoice needs
// its own branch here. For example, force false with DeleteWhenMerged becomes force false with
// IfMerged.
CopyRelease RunRelease::toRelease(const CopyReleaseRules::Release& release)
{
    using Choice = CopyReleaseRules::BranchChoice;
    using Rule = WorkCopies::BranchRule;
    const Rule rule = release.branch == Choice::Delete ? Rule::Delete
        : release.branch == Choice::Keep               ? Rule::Keep
                                                       : Rule::IfMerged;
    return CopyRelease{.force = release.force, .branch = rule};
}

// The expected folder is worked out from the source root and the run's automation, then compared
// with the checkout root. Both sides are made canonical, so two spellings of one folder still
// match. A copy whose run record is gone gets none and is judged as an ordinary copy.
std::optional<QUuid> RunRelease::keptFolderAutomation(const WorkCopy& copy) const
{
    if (copy.owner.kind != WorkCopy::Owner::Kind::Run)
        return std::nullopt;
    const std::optional<AutomationRun> run = m_store.run(copy.owner.id);
    if (!run || copy.sourceRoot.isEmpty())
        return std::nullopt;
    const QString kept = WorkCopies::automationCopyFolder(copy.sourceRoot, run->automationID);
    if (canonical(kept) != canonical(copy.checkoutRoot))
        return std::nullopt;
    return run->automationID;
}

// Leaves `keptFolderOwned` and `status` absent on purpose: their absence is what makes the rule
// ask for them, and many copies are settled without either.
CopyReleaseRules::Facts RunRelease::factsOf(const WorkCopy& copy, const std::optional<QUuid>& keptFor) const
{
    CopyReleaseRules::Facts f;
    f.state = copy.state;
    f.owner = copy.owner.kind;
    f.now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    // An absent `instancesWhole` counts as a whole reading. Without `instances` as well, no engine
    // hold is found.
    if (m_n.instancesWhole && !m_n.instancesWhole()) {
        // A reading that missed instances cannot tell that the engine let the copy go.
        f.engineHoldsCopy = true;
    } else if (m_n.instances) {
        const QString folder = canonical(copy.path);
        for (const SupervisorInstance& instance : m_n.instances()) {
            if (canonical(instance.projectPath) == folder) {
                f.engineHoldsCopy = holdsCopy(instance);
                break; // the first instance in the folder
            }
        }
    }
    switch (copy.owner.kind) {
    case WorkCopy::Owner::Kind::Run:
        if (const std::optional<AutomationRun> run = m_store.run(copy.owner.id)) {
            f.run = CopyReleaseRules::RunFacts{
                .ended = AutomationRun::isEnded(run->state),
                .result = run->result,
                .handoff = run->handoff,
                .checkOnly = run->checkOnly.value_or(false),
                .reportBeingMade = run->chatID && m_n.reportBeingMade && m_n.reportBeingMade(*run->chatID),
            };
        }
        break;
    case WorkCopy::Owner::Kind::Chat:
        if (const std::optional<Chat> chat = m_n.chat ? m_n.chat(copy.owner.id) : std::nullopt)
            f.chat = CopyReleaseRules::ChatFacts{.archived = chat->archived, .updatedAt = chat->updatedAt};
        break;
    case WorkCopy::Owner::Kind::Task:
        if (m_n.task)
            f.task = m_n.task(copy.owner.id, copy);
        break;
    }
    f.inKeptFolder = keptFor.has_value();
    // An empty checkout root counts as a missing folder, which leads the rule towards marking the
    // copy removed.
    f.folderExists = !copy.checkoutRoot.isEmpty() && QFileInfo::exists(copy.checkoutRoot);
    return f;
}

void RunRelease::copyReleaseDecision(const WorkCopy& copy, std::function<void(std::optional<CopyRelease>)> done)
{
    const std::optional<QUuid> keptFor = keptFolderAutomation(copy);
    decideWith(factsOf(copy, keptFor), copy, keptFor, std::move(done));
}

// Each round fills in the fact just asked for, so the rule cannot ask for it twice and the
// recursion ends after at most two fetches. An active copy in a kept folder that proves not to be
// owned may take both: ownership first, then git's status.
void RunRelease::decideWith(CopyReleaseRules::Facts facts, WorkCopy copy, std::optional<QUuid> keptFor,
                            std::function<void(std::optional<CopyRelease>)> done)
{
    const Rules decision = CopyReleaseRules::decide(facts);
    QPointer<RunRelease> self(this);
    switch (decision.needs) {
    case Rules::Needs::KeptFolderOwnership:
        // `keptFor` has a value here, because the rule asks for ownership only when `inKeptFolder`
        // is set, and factsOf sets that from `keptFor`.
        automations::offThread<bool>(
            this,
            [parked = m_n.isParkedCopy, folder = copy.checkoutRoot, owner = *keptFor, repository = copy.sourceRoot] {
                return parked(folder, owner, repository);
            },
            [self, facts, copy, keptFor, done](bool owned) mutable {
                // This object may be destroyed while the worker runs; the caller is then told none
                // and the copy stays.
                if (!self) {
                    done(std::nullopt);
                    return;
                }
                facts.keptFolderOwned = owned;
                self->decideWith(std::move(facts), std::move(copy), keptFor, std::move(done));
            });
        return;
    case Rules::Needs::CopyStatus:
        automations::offThread<WorkCopyStatus>(
            this, [state = m_n.copyState, copy] { return state(copy); },
            [self, facts, copy, keptFor, done](WorkCopyStatus status) mutable {
                if (!self) {
                    done(std::nullopt);
                    return;
                }
                facts.status = std::move(status);
                self->decideWith(std::move(facts), std::move(copy), keptFor, std::move(done));
            });
        return;
    case Rules::Needs::Nothing:
        break;
    }
    const std::optional<CopyRelease> release =
        decision.release ? std::optional(toRelease(*decision.release)) : std::nullopt;
    switch (decision.record) {
    case Rules::Record::None:
        break;
    case Rules::Record::MarkRemoved:
        m_store.markCopyRemoved(copy.id);
        break;
    case Rules::Record::MarkWaiting:
        m_store.setCopyState(copy.id, WorkCopy::State::Waiting);
        break;
    case Rules::Record::CheckOutsideMergeThenMarkRemoved:
        // The copy is marked removed only after the merge check reports back, since that check
        // concerns the work of the run that owned it. This decision carries no release, so none is
        // the full answer.
        if (m_n.noticeOutsideMerge) {
            m_n.noticeOutsideMerge(copy.owner.id, [self, id = copy.id, done] {
                if (self)
                    self->m_store.markCopyRemoved(id);
                done(std::nullopt);
            });
            // Returning here keeps `done` from being called a second time below.
            return;
        }
        m_store.markCopyRemoved(copy.id);
        break;
    }
    done(release);
}

std::shared_ptr<RunRelease> makeRunReleaseSteps(AutomationStore& store, RunRelease::Neighbours neighbours)
{
    return std::make_shared<RunRelease>(store, std::move(neighbours));
}

} // namespace orvane
