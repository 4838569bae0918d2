/*
 * Walks the copy records and the copies folder one entry at a time to settle copies cut off in the
 * making, remove folders no record names and retire folders parked for deleted automations. Each
 * walk sends its git and file work to a worker, takes the answer in a callback and calls itself
 * from there with the next index. The store and the marks can change while a worker runs, so the
 * callbacks look at them again before they act. An entry that does not qualify is passed over, and
 * done runs when the list is through.
 */
#include "automations/sweep/CopySweep.h"

#include "automations/AutomationState.h"
#include "automations/copy/OffThread.h"
#include "base/BoundedFile.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/WorkCopies.h"
#include "workcopies/BranchUpkeep.h"
#include "workcopies/CopyClosing.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace orvane {

namespace {

using WorkCopies::GitTime;

// Every name in the copies folder, hidden ones included, unsorted; none when it cannot be listed.
std::optional<QStringList> copyFolderNames()
{
    const QDir folder(WorkCopies::copiesFolder());
    if (!folder.exists() || !folder.isReadable())
        return std::nullopt;
    return folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
}

// The record an orphan is inspected and removed with (never stored), when the folder is a
// clean worktree marked with a copy id whose HEAD holds nothing unpublished.
std::optional<WorkCopy> inspectOrphan(const QString& path, const QDateTime& now)
{
    const CommandResult common = WorkCopies::git(
        {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"), QStringLiteral("--git-common-dir")}, path,
        GitTime::Query);
    const QString commonDir = WorkCopies::trimmedOutput(common);
    if (!WorkCopies::succeeded(common) || !commonDir.endsWith(QStringLiteral("/.git")))
        return std::nullopt;
    // For /home/u/proj/.git the five characters dropped are the "/.git", leaving /home/u/proj. A
    // bare repository such as /srv/proj.git does not pass the suffix test, so its worktrees are
    // left alone.
    const QString repository = commonDir.chopped(5);
    // Linked worktrees share the common git folder, but each has a git folder of its own. The
    // marker is looked for in that one, so it speaks for this copy only.
    const CommandResult gitDir = WorkCopies::git({QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")}, path,
                                                 GitTime::Query);
    const QString ownDir = WorkCopies::trimmedOutput(gitDir);
    if (!WorkCopies::succeeded(gitDir) || ownDir.isEmpty())
        return std::nullopt;
    // The agent writes the copy, its git folder included: the marker is read bounded, and a
    // pipe planted there is no marker rather than a wait for ever.
    const auto marker = BoundedFile::read(ownDir + QLatin1Char('/') + QString::fromLatin1(WorkCopies::kCopyMarker), 4096);
    if (!marker)
        return std::nullopt;
    // A parked marker ("parked:…") is no id, so parked copies are never taken here.
    const QUuid id = QUuid::fromString(QString::fromUtf8(*marker).trimmed());
    if (id.isNull())
        return std::nullopt;

    const QString branch = WorkCopies::currentBranch(path).value_or(QString());
    // The status and removal calls take a record, so one is filled from what git reported. The
    // project and owner ids are newly made and belong to nothing stored; the id is the marker's,
    // which stillUnowned compares with the stored records.
    WorkCopy orphan;
    orphan.id = id;
    orphan.path = orphan.checkoutRoot = path;
    orphan.sourcePath = orphan.sourceRoot = repository;
    orphan.projectID = QUuid::createUuid();
    orphan.branch = orphan.baseRef = branch;
    orphan.baseSHA = QStringLiteral("HEAD");
    orphan.owner = {WorkCopy::Owner::Kind::Run, QUuid::createUuid()};
    orphan.state = WorkCopy::State::Preparing;
    orphan.createdAt = now;

    const WorkCopyStatus status = WorkCopies::copyState(orphan);
    // A status that could not be read keeps the folder, just as uncommitted files or keepsakes do.
    if (!status.exists || !status.inspected || !status.uncommitted.empty() || !status.keepsakes.empty())
        return std::nullopt;
    // Commits of HEAD on no other local branch and on no remote-tracking branch stay.
    const CommandResult unpublished = WorkCopies::git(
        {QStringLiteral("log"), QStringLiteral("--oneline"), QStringLiteral("HEAD"), QStringLiteral("--not"),
         QStringLiteral("--exclude=") + branch, QStringLiteral("--branches"), QStringLiteral("--remotes")},
        path, GitTime::Query);
    // The copy's own branch is excluded because it contains HEAD and would make the log empty
    // whatever was committed. Git applies --exclude to the --branches after it, so the argument
    // order matters. Two commits found on that branch alone print two lines and keep the folder; a
    // failed log keeps it too.
    if (!WorkCopies::succeeded(unpublished) || !WorkCopies::trimmedOutput(unpublished).isEmpty())
        return std::nullopt;
    return orphan;
}

} // namespace

CopySweep::CopySweep(AutomationStore& store, AfterRunNeighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_n(std::move(neighbours))
{
}

// True for a run's copy still recorded as preparing that neither a mark nor a stored run claims.
// When there is no AutomationState to ask, the stored run alone decides.
bool CopySweep::heldByNoRun(const WorkCopy& copy) const
{
    if (copy.state != WorkCopy::State::Preparing || copy.owner.kind != WorkCopy::Owner::Kind::Run)
        return false;
    if (const AutomationState* state = m_n.state ? m_n.state() : nullptr) {
        if (state->isMarked(AutomationState::Mark::Preparing, copy.owner.id)
            || state->isMarked(AutomationState::Mark::CopyOperation, copy.id))
            return false;
    }
    // A run still preparing with this copy makes it again itself.
    const std::optional<AutomationRun> run = m_store.run(copy.owner.id);
    // Three cases free the copy: no such run is stored, the run names another copy or none, or the
    // run has left Preparing.
    return !run || run->workspaceID != copy.id || run->state != AutomationRun::State::Preparing;
}

void CopySweep::settleCutCopies(std::function<void()> done)
{
    cutFrom(m_store.copies(), 0, std::move(done));
}

void CopySweep::cutFrom(std::vector<WorkCopy> copies, std::size_t next, std::function<void()> done)
{
    while (next < copies.size() && !heldByNoRun(copies[next]))
        ++next;
    if (next >= copies.size()) {
        done();
        return;
    }
    // Copied out, because the vector is moved into the callback below.
    const WorkCopy record = copies[next];
    QPointer<CopySweep> self(this);
    automations::offThread<bool>(
        this, [record] { return WorkCopies::settleCutCopy(record); },
        [self, record, copies = std::move(copies), next, done](bool gone) mutable {
            if (!self) {
                done();
                return;
            }
            // Checked again: a preparation that began meanwhile took the record up.
            if (gone && self->heldByNoRun(record))
                self->m_store.markCopyRemoved(record.id);
            // The walk goes on whether or not this copy could be settled, so one stubborn folder
            // does not hold up the others.
            self->cutFrom(std::move(copies), next + 1, std::move(done));
        });
}

void CopySweep::removeOrphanCopies(std::function<void()> done)
{
    const auto names = copyFolderNames();
    // A folder that cannot be listed ends this step through done, and the sweep pass can go on to
    // its next one.
    if (!names) {
        done();
        return;
    }
    QSet<QString> known;
    for (const WorkCopy& copy : m_store.copies()) // removed records count too
        known.insert(CanonicalPaths::canonicalPath(copy.checkoutRoot));
    orphanFrom(*names, 0, std::move(known), std::move(done));
}

// Any preparation or chat copy in the making blocks the removal, whichever folder it concerns,
// since a mark does not say which folder it will use. After that both the marker's id and the path
// must be absent from the records, so a recorded copy found under another path is kept as well.
bool CopySweep::stillUnowned(const QUuid& markedID, const QString& folder) const
{
    if (const AutomationState* state = m_n.state ? m_n.state() : nullptr) {
        if (!state->marked(AutomationState::Mark::Preparing).isEmpty()
            || !state->marked(AutomationState::Mark::ChatCopyMaking).isEmpty())
            return false;
    }
    const QString canonical = CanonicalPaths::canonicalPath(folder);
    for (const WorkCopy& copy : m_store.copies())
        if (copy.id == markedID || CanonicalPaths::canonicalPath(copy.checkoutRoot) == canonical)
            return false;
    return true;
}

void CopySweep::orphanFrom(QStringList names, qsizetype next, QSet<QString> known, std::function<void()> done)
{
    // Recorded names are skipped in this loop without a worker. The first other name is inspected
    // and the walk resumes from its callback, so one folder is in hand at a time.
    const QString root = WorkCopies::copiesFolder();
    for (; next < names.size(); ++next) {
        const QString path = root + QLatin1Char('/') + names.at(next);
        if (known.contains(CanonicalPaths::canonicalPath(path)))
            continue; // named by a record: no git asked
        break;
    }
    if (next >= names.size()) {
        done();
        return;
    }
    const QString path = root + QLatin1Char('/') + names.at(next);
    // The clock is asked on this thread and the worker only gets the value.
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    QPointer<CopySweep> self(this);
    // Goes on to the next name, or calls done when the sweep object is gone, so that whoever waits
    // for done is still told.
    auto rest = [self, names, next, known, done] {
        if (self)
            self->orphanFrom(names, next + 1, known, done);
        else
            done();
    };
    automations::offThread<std::optional<WorkCopy>>(
        this, [path, now] { return inspectOrphan(path, now); },
        [self, path, rest](std::optional<WorkCopy> orphan) {
            // Checked again on the current state: a preparation, a chat copy or a record that
            // began meanwhile keeps the folder.
            if (!orphan || !self->stillUnowned(orphan->id, path)) {
                rest();
                return;
            }
            // Removal is a second worker job because the ownership check between inspection and
            // removal reads the store and the marks on the main thread.
            const WorkCopy record = *orphan;
            automations::offThread<bool>(
                self,
                [record] {
                    (void)WorkCopies::removeCopy(record, WorkCopies::Removal::OnlyClean, WorkCopies::BranchRule::Delete);
                    // The outcome is not passed on: the next name follows either way.
                    return true;
                },
                [rest](bool) { rest(); });
        });
}

void CopySweep::retireParkedCopies(std::function<void()> done)
{
    const auto names = copyFolderNames();
    if (!names) {
        done();
        return;
    }
    parkedFrom(*names, 0, std::move(done));
}

void CopySweep::parkedFrom(QStringList names, qsizetype next, std::function<void()> done)
{
    if (next >= names.size()) {
        done();
        return;
    }
    const QString path = WorkCopies::copiesFolder() + QLatin1Char('/') + names.at(next);
    QPointer<CopySweep> self(this);
    auto rest = [self, names, next, done] {
        if (self)
            self->parkedFrom(names, next + 1, done);
        else
            done();
    };
    automations::offThread<std::optional<QUuid>>(
        this, [path] { return WorkCopies::readCopyMark(path); },
        [self, path, rest](std::optional<QUuid> parkedFor) {
            // No mark means the folder is not parked, and an automation still in the store keeps
            // its parked folder.
            if (!parkedFor || self->m_store.automation(*parkedFor)) {
                rest();
                return;
            }
            // Only an automation this store knew, deleted since, lets its folder go.
            const auto& runs = self->m_store.runs();
            // The runs left in the store are the evidence that the automation once existed here. A
            // parked folder whose automation has no run on record stays.
            const bool hadRuns = std::any_of(runs.begin(), runs.end(),
                                             [&](const AutomationRun& r) { return r.automationID == *parkedFor; });
            if (!hadRuns) {
                rest();
                return;
            }
            const QUuid owner = *parkedFor;
            automations::offThread<bool>(
                self,
                [path, owner] {
                    // When the common git folder cannot be found nothing is retired, and the walk
                    // continues all the same.
                    const auto repository = WorkCopies::gitCommonDir(path);
                    return repository && WorkCopies::retireCopy(path, owner, *repository);
                },
                [rest](bool) { rest(); });
        });
}

std::shared_ptr<CopySweep> makeCopySweepSteps(AutomationStore& store, AfterRunNeighbours neighbours)
{
    // Made without a QObject parent, so the shared pointer is its only owner. The store is held by
    // reference and has to outlive it.
    return std::make_shared<CopySweep>(store, std::move(neighbours));
}

} // namespace orvane
