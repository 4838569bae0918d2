/*
 * Gets a work copy ready for an automation run, moving between the main thread, where records are
 * written, and worker threads, where git and files are handled. make first settles the run's
 * earlier copy and may renew the copy id; afterDrop then picks the kept or a fresh folder, saves a
 * Preparing record and starts the git work. A kept folder that fails in certain ways leads to a
 * second try in the fresh folder. The closures hold the object through a QPointer, and if it is
 * destroyed meanwhile, `done` is never called.
 */
#include "automations/copy/RunCopyMaking.h"

#include "automations/copy/OffThread.h"
#include "persistence/AutomationStore.h"
#include "persistence/WorkCopies.h"
#include "workcopies/CopyClosing.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace orvane {

namespace {

using automations::offThread;

using WorkCopies::Failure;

// Failures that may be due to the kept folder itself, so a fresh folder is worth a try. Any other
// kind is passed to the caller as it is.
bool fallsBack(const Failure& failure)
{
    using K = Failure::Kind;
    return failure.kind == K::CreateFailed || failure.kind == K::GitFailed || failure.kind == K::NotOurs;
}

// Path and checkout root both start as the bare folder; the record that comes back from git
// replaces this one.
WorkCopy preparingRecord(const RunCopyMaking::Request& r, const QString& folder, const QDateTime& now)
{
    WorkCopy copy;
    copy.id = r.copyID;
    copy.path = folder;
    copy.checkoutRoot = folder;
    copy.sourcePath = r.project.path;
    copy.sourceRoot = r.repository;
    copy.projectID = r.project.id;
    copy.owner = {WorkCopy::Owner::Kind::Run, r.run.id};
    copy.state = WorkCopy::State::Preparing;
    copy.createdAt = now;
    return copy;
}

} // namespace

RunCopyMaking::RunCopyMaking(AutomationStore& store, WorkCopies::MakingSeams seams, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_seams(std::move(seams))
{
}

// Uses local time, so 22:30 UTC on a host at UTC+2 gives the next day's date and 0030. The C
// locale keeps the digits plain whatever the user's language. Minutes are the finest part, so two
// runs of one automation within a minute ask for the same name.
QString RunCopyMaking::branchName(const QString& automationName, const QDateTime& now)
{
    return QStringLiteral("orvane/") + WorkCopies::branchSlug(automationName) + QLatin1Char('/')
        + QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyyMMdd-HHmm"));
}

std::optional<QString> RunCopyMaking::keptCopyFolder(const Automation& automation, const QString& repository,
                                                     const QUuid& forCopy) const
{
    const QString folder = WorkCopies::automationCopyFolder(repository, automation.id);
    const QString canonical = QDir::cleanPath(folder);
    for (const WorkCopy& copy : m_store.copies()) {
        // The run's own record does not block it, nor do removed ones. Path and checkout root are
        // both compared, as either may name the folder. cleanPath only tidies the text, so
        // symbolic links are not followed.
        if (copy.id != forCopy && copy.state != WorkCopy::State::Removed
            && (QDir::cleanPath(copy.path) == canonical || QDir::cleanPath(copy.checkoutRoot) == canonical))
            return std::nullopt;
    }
    return folder;
}

void RunCopyMaking::make(Request request, std::function<void(Made)> done)
{
    // A. The run's earlier copy record, if any, is let go and the run gets a new copy id.
    const std::optional<WorkCopy> earlier = m_store.workCopy(request.copyID);
    // With nothing to let go, the run keeps the copy id it came with.
    if (!earlier || earlier->state == WorkCopy::State::Removed) {
        afterDrop(std::move(request), std::move(done));
        return;
    }
    const WorkCopy old = *earlier;
    // Copied out first, because `request` is moved into the second closure below and the order in
    // which arguments are evaluated is not fixed.
    const QUuid automationID = request.automation.id;
    const QString repository = request.repository;
    QPointer<RunCopyMaking> self(this);
    offThread<int>(
        this,
        [old, automationID, repository] {
            if (WorkCopies::isParkedCopy(old.checkoutRoot, automationID, repository))
                return 1; // the automation's own folder: it stays
            return WorkCopies::clearStaleCopy(old) ? 1 : 0;
        },
        [self, old, request = std::move(request), done = std::move(done)](int gone) mutable {
            if (!self)
                return;
            // When clearing failed, the old record stays as it was, so its folder still counts as
            // used in keptCopyFolder.
            if (gone)
                self->m_store.markCopyRemoved(old.id);
            // The run is pointed at the new id before afterDrop saves a record under it, so the
            // old record is not overwritten.
            request.copyID = QUuid::createUuid();
            self->m_store.updateRun(request.run.id, [&](AutomationRun& run) { run.workspaceID = request.copyID; });
            self->afterDrop(std::move(request), std::move(done));
        });
}

void RunCopyMaking::afterDrop(Request request, std::function<void(Made)> done)
{
    // One moment serves both the record's creation time and the branch name.
    const QDateTime now = m_seams.now ? m_seams.now() : QDateTime::currentDateTimeUtc();
    const std::optional<QString> kept = keptCopyFolder(request.automation, request.repository, request.copyID);
    const QString fresh = WorkCopies::copyFolder(request.repository, QString::fromLatin1(WorkCopies::kChatSeparator),
                                                 request.copyID);
    // Saved before any git work, in the same main-thread step as the check above. From here on,
    // keptCopyFolder refuses this folder to other copies.
    m_store.saveWorkCopy(preparingRecord(request, kept.value_or(fresh), now));

    WorkCopies::CopyRequest copy{
        .projectFolder = request.project.path,
        .projectID = request.project.id,
        .copyID = request.copyID,
        .owner = {WorkCopy::Owner::Kind::Run, request.run.id},
        .requestedBase = request.base.value_or(QString()),
        .wantedBranch = branchName(request.automation.name, now),
        .chosenFiles = request.automation.carryFiles.value_or(QStringList()),
    };
    const WorkCopies::MakingSeams seams = m_seams;
    const QUuid automationID = request.automation.id;
    using Result = WorkCopies::Outcome<WorkCopy>;
    QPointer<RunCopyMaking> self(this);
    // Common end of all paths. A failure saves nothing, so the Preparing record stays, and the
    // caller gets its id along with the error.
    auto finish = [self, request, done](Result result) {
        if (!self)
            return;
        if (result) {
            // Read again: the record may have been dropped while git worked.
            self->m_store.saveWorkCopy(*result);
        }
        done(Made{std::move(result), request.copyID});
    };
    // The second try keeps the copy id but points the record at the fresh folder, so the kept
    // folder is no longer claimed by it.
    auto freshCopy = [self, copy, fresh, seams, request, now, finish] {
        if (!self)
            return;
        self->m_store.saveWorkCopy(preparingRecord(request, fresh, now));
        offThread<Result>(
            self, [copy, fresh, seams] { return WorkCopies::createCopy(copy, fresh, WorkCopies::StaleFolder::Leave, seams); },
            finish);
    };
    if (!kept) {
        offThread<Result>(
            this, [copy, fresh, seams] { return WorkCopies::createCopy(copy, fresh, WorkCopies::StaleFolder::Leave, seams); },
            finish);
        return;
    }
    const QString folder = *kept;
    offThread<Result>(
        this,
        [copy, folder, seams, automationID]() -> Result {
            // Looked up on the worker, right before use. An existing folder is taken over for this
            // run; a missing one is created in the same place.
            if (QFileInfo::exists(folder))
                return WorkCopies::reuseParkedCopy(copy, folder, automationID, seams);
            return WorkCopies::createCopy(copy, folder, WorkCopies::StaleFolder::Clear, seams);
        },
        [finish, freshCopy](Result result) {
            // For example, a kept folder refused as NotOurs leads to a fresh copy, and the caller
            // sees only how that second try ended.
            if (!result && fallsBack(result.error()))
                freshCopy(); // the first failure is dropped
            else
                finish(std::move(result));
        });
}

} // namespace orvane
