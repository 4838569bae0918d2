#include "core/CardCopyCheck.h"

#include "base/GitGuard.h"
#include "engine/process/Background.h"
#include "engine/process/ProcessRunner.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkCopy.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/PathPresence.h"

namespace orvane {

namespace {

// Prints "copy:<common dir>", "project:<common dir>" and, when asked, "branch:<name>" (empty
// on a detached head). A git failure prints "<which>-error:<message>" and exits non-zero.
constexpr auto kSameRepositoryScript = R"sh(g() { git "$@"; }
a=$(g -C "$1" rev-parse --path-format=absolute --git-common-dir 2>&1) || { printf 'copy-error:%s\n' "$a"; exit 3; }
b=$(g -C "$2" rev-parse --path-format=absolute --git-common-dir 2>&1) || { printf 'project-error:%s\n' "$b"; exit 4; }
if [ -n "$3" ]; then
  br=$(g -C "$1" symbolic-ref --quiet --short HEAD 2>&1); rc=$?
  if [ $rc -eq 1 ]; then br=''; elif [ $rc -ne 0 ]; then printf 'branch-error:%s\n' "$br"; exit 5; fi
  printf 'branch:%s\n' "$br"
fi
printf 'copy:%s\nproject:%s\n' "$a" "$b")sh";

CopyCheck copyGone(const QString& reason)
{
    return {CopyPresence::Gone, reason};
}

CopyCheck copyUnknown(const QString& reason)
{
    return {CopyPresence::Unknown, reason};
}

// Git says so when a folder is definitely no repository; every other failure may pass.
bool saysNotARepository(const QString& message)
{
    return message.contains(QLatin1String("not a git repository"), Qt::CaseInsensitive);
}

CopyCheck folderPresence(const QString& folder)
{
    const PathProbe probe = probePath(folder);
    if (probe.presence == PathPresence::Missing)
        return copyGone(QStringLiteral("the folder is gone"));
    if (probe.presence == PathPresence::Unknown)
        return copyUnknown(QStringLiteral("the folder cannot be looked at: ") + probe.error);
    return {CopyPresence::Live, {}};
}

} // namespace

CopyCheck CardCopyCheck::sameRepository(const QString& folder, const QString& projectFolder,
                                        const QString& expectedBranch)
{
    for (const QString& each : {folder, projectFolder}) {
        const CopyCheck presence = folderPresence(each);
        if (presence.presence != CopyPresence::Live)
            return presence;
    }
    const CommandResult result = ProcessRunner::runAndWait(
        {.script = GitGuard::shellPrelude() + QString::fromLatin1(kSameRepositoryScript), .args = {folder, projectFolder, expectedBranch},
         .timeout = kGitTimeout});
    if (!result.launched || !result.endedBy.isExited())
        return copyUnknown(QStringLiteral("git did not answer: ") + result.endedBy.description());

    QString copyDir, projectDir, branch;
    bool branchRead = false;
    for (const QString& line : result.stdout.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 1);
        if (key.endsWith(QLatin1String("-error"))) {
            if (key != QLatin1String("branch-error") && saysNotARepository(value))
                return copyGone(key.chopped(6) + QStringLiteral(" folder is not a git repository"));
            return copyUnknown(QStringLiteral("git failed: ") + value);
        }
        if (key == QLatin1String("copy"))
            copyDir = value;
        else if (key == QLatin1String("project"))
            projectDir = value;
        else if (key == QLatin1String("branch")) {
            branch = value;
            branchRead = true;
        }
    }
    if (result.exitCode != 0 || copyDir.isEmpty() || projectDir.isEmpty())
        return copyUnknown(QStringLiteral("git gave no answer (exit %1)").arg(result.exitCode));
    if (!expectedBranch.isEmpty() && (!branchRead || branch != expectedBranch))
        return copyGone(QStringLiteral("another branch is checked out"));
    if (CanonicalPaths::resolve(copyDir) != CanonicalPaths::resolve(projectDir))
        return copyGone(QStringLiteral("the copy belongs to another repository"));
    return {CopyPresence::Live, {}};
}

CopyCheck CardCopyCheck::check(const QString& recordedPath, const QString& projectFolder, const BacklogTask& task,
                               const std::vector<WorkCopy>& copies)
{
    const QString recorded = CanonicalPaths::resolve(recordedPath);
    const WorkCopy* kept = nullptr;
    for (const WorkCopy& copy : copies)
        if (CanonicalPaths::resolve(copy.path) == recorded) {
            kept = &copy;
            break;
        }
    if (!kept)
        return sameRepository(recordedPath, projectFolder);
    if (!kept->isLive())
        return copyGone(QStringLiteral("the copy was closed"));
    if (kept->owner.kind != WorkCopy::Owner::Kind::Task || kept->owner.id != task.id)
        return copyGone(QStringLiteral("the copy belongs to other work"));
    // The copy's own folder must still be there before its checkout is asked.
    const CopyCheck presence = folderPresence(kept->path);
    if (presence.presence != CopyPresence::Live)
        return presence;
    if (kept->branch.isEmpty())
        return copyGone(QStringLiteral("the copy has no branch"));
    return sameRepository(kept->checkoutRoot, projectFolder, kept->branch);
}

void CardCopyCheck::checkInBackground(const QString& recordedPath, const QString& projectFolder, const BacklogTask& task,
                                      const std::vector<WorkCopy>& copies, QObject* context,
                                      std::function<void(CopyCheck)> done)
{
    runInBackground(
        nullptr, context, [recordedPath, projectFolder, task, copies] { return check(recordedPath, projectFolder, task, copies); },
        std::move(done));
}

} // namespace orvane
