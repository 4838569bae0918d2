#pragma once

#include "base/Clock.h"
#include "model/work/WorkCopy.h"
#include "workcopies/WorkCopyFailure.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// Making a copy: the base checked (with the free disk space and a branch name nobody uses),
// then a fresh worktree, or an automation's parked folder taken back. Blocking, like every
// work-copy operation (carrying files copies them): call off the GUI thread. Callers save
// the "preparing" record first and replace or delete it with the outcome.
namespace orvane::WorkCopies {

// A copy needs this much free space for itself and a build.
inline constexpr qint64 kNeededFreeBytes = 6LL * 1024 * 1024 * 1024;

// What the platform is asked; tests put fakes in their place.
struct MakingSeams {
    // Bytes available at a folder; nothing when it cannot be told. QStorageInfo when empty.
    std::function<std::optional<qint64>(const QString& folder)> freeBytes;
    // The current time; the clock when empty.
    Clock now{};
};

// The base's short name and full reference.
struct ResolvedBase {
    QString name;
    QString reference;
    bool operator==(const ResolvedBase&) const = default;
};
// The base check's answer: the base branch, its commit and the branch name actually free.
struct BaseCheck {
    QString baseRef;
    QString baseSHA;
    QString branch;
    bool operator==(const BaseCheck&) const = default;
};
// What a copy is made for.
struct CopyRequest {
    QString projectFolder;
    QUuid projectID;
    QUuid copyID;
    WorkCopy::Owner owner;
    QString requestedBase; // empty: the repository's default branch
    QString wantedBranch;
    QStringList chosenFiles;
};
// Whether a leftover registration of the copy folder is cleared first (an automation's own folder).
enum class StaleFolder { Leave, Clear };

// The requested branch (the default branch when empty) as a local or origin branch.
[[nodiscard]] std::optional<ResolvedBase> resolveBase(const QString& requested, const QString& repository);
// Resolves the base, checks the free space and finds a free branch: `wanted`, else
// `wanted`-2, -3… A name counts as free only when git says so; git trouble fails.
[[nodiscard]] Outcome<BaseCheck> checkBase(const QString& requested, const QString& wanted, const QString& repository,
                                          const MakingSeams& seams = {});
// Makes a fresh worktree at `copyFolder` on a new branch, locked and marked, with local
// files carried. After a failure nothing of the attempt is left, and only a branch this
// attempt made is deleted.
[[nodiscard]] Outcome<WorkCopy> createCopy(const CopyRequest& request, const QString& copyFolder, StaleFolder stale,
                                           const MakingSeams& seams = {});
// Takes the folder parked for `parkedOwner` back: reset, cleaned, switched to a new branch,
// marked with the new copy's id, local files carried anew.
[[nodiscard]] Outcome<WorkCopy> reuseParkedCopy(const CopyRequest& request, const QString& parkedFolder,
                                                const QUuid& parkedOwner, const MakingSeams& seams = {});

} // namespace orvane::WorkCopies
