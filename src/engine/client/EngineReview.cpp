#include "engine/client/EngineReview.h"

#include "engine/client/ClientCore.h"
#include "engine/client/EngineProgram.h"
#include "engine/files/DecisionKey.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/PullRequestResult.h"
#include "engine/files/ReviewReadings.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/work/Evidence.h"
#include "model/work/ReviewPackage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

namespace orvane {

namespace {

// Stale scratch checkouts of earlier merges are removed first: one whose merge still runs
// is recognised by the live process id in its "owner" file, or in its name, and left alone.
constexpr auto kPruneScratch = R"sh(prune_scratch() {
  git worktree list --porcelain 2>/dev/null | while IFS= read -r line; do
    case "$line" in "worktree "*)
      w="${line#worktree }"
      case "$w" in */orvane-merge.*/checkout)
        s="${w%/checkout}"
        p="$(cat "$s/owner" 2>/dev/null)"
        if [ -z "$p" ] || ! kill -0 "$p" 2>/dev/null; then
          git worktree remove --force --force "$w" >/dev/null 2>&1; rm -rf "$s"
        fi ;;
      esac ;;
    esac
  done
  git worktree prune >/dev/null 2>&1
  # A merge killed in its own clean-up can leave its folder with no worktree registered, so
  # the list above never names it: the shell's process id in the folder's name tells.
  for s in "${TMPDIR:-/tmp}"/orvane-merge.*.*; do
    [ -d "$s" ] && [ ! -L "$s" ] && [ -O "$s" ] || continue
    p="${s##*/}"; p="${p#orvane-merge.}"; p="${p%%.*}"
    case "$p" in ''|*[!0-9]*) continue ;; esac
    kill -0 "$p" 2>/dev/null && continue
    git worktree remove --force --force "$s/checkout" >/dev/null 2>&1; rm -rf -- "$s"
  done
  git worktree prune >/dev/null 2>&1
})sh";

// The merge, with $1 the branch and $2 the target, run in the project folder. Every path
// answers one line. A merge stopped at its limit cleans up in its trap: a merge in the
// project's checkout is aborted, the scratch checkout and its folder are removed. (The
// runner ends the whole process group, so git has ended before the trap runs.)
constexpr auto kMergeBody = R"sh(br="$1"; tgt="$2"; msg="Merge $1 (approved via Corvathane)"
if [ "$br" = "$tgt" ]; then echo SAME; exit 0; fi
git rev-parse --verify --quiet "refs/heads/$tgt" >/dev/null 2>&1 || { echo "FAIL:target $tgt not found"; exit 0; }
case "$br" in -*) echo "FAIL:branch $br not found"; exit 0 ;; esac
git rev-parse --verify --quiet "$br^{commit}" >/dev/null 2>&1 || { echo "FAIL:branch $br not found"; exit 0; }
scratch=""; wt=""; inplace=""
cleanup() {
  if [ -n "$inplace" ]; then git merge --abort >/dev/null 2>&1; inplace=""; fi
  if [ -n "$wt" ]; then git worktree remove --force --force "$wt" >/dev/null 2>&1; git worktree prune >/dev/null 2>&1; wt=""; fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; scratch=""; fi
}
trap 'cleanup; exit 143' TERM INT HUP
prune_scratch
# A merge that stopped on unmerged paths conflicts; one that failed before it began (no
# committer identity, a lock) says git's own first line, never a conflict it did not have.
failed_merge() {
  if [ -n "$(git -C "$1" diff --name-only --diff-filter=U 2>/dev/null)" ]; then echo CONFLICT; return; fi
  first="$(printf '%s\n' "$2" | sed -e 's/^[[:space:]]*//' -e '/^$/d' -e '/^\*/d' | head -n 1)"
  echo "FAIL:${first:-git could not merge}"
}
reached() { if git merge-base --is-ancestor "$br" "refs/heads/$tgt"; then echo MERGED; else echo NOTREACHED; fi; }
cur="$(git symbolic-ref --quiet --short HEAD 2>/dev/null)"
holder="$(git worktree list --porcelain | while IFS= read -r line; do
  case "$line" in "worktree "*) w="${line#worktree }" ;; "branch refs/heads/$tgt") printf '%s
' "$w" ;; esac
done)"
if [ "$cur" = "$tgt" ]; then
  st="$(git status --porcelain 2>/dev/null)"
  if [ -n "$st" ]; then echo DIRTY; exit 0; fi
  inplace=1
  if said="$(git merge --no-ff -m "$msg" "$br" 2>&1 >/dev/null)"; then inplace=""; reached
  else why="$(failed_merge . "$said")"; git merge --abort >/dev/null 2>&1; inplace=""; echo "$why"; fi
  exit 0
fi
if [ -n "$holder" ]; then echo "FAIL:$tgt is open in $holder, so it was not moved under it"; exit 0; fi
old="$(git rev-parse "refs/heads/$tgt")"
# The name is known to the trap before the folder exists: with mktemp, a stop between its
# creating the folder and the assignment left the folder behind.
scratch="${TMPDIR:-/tmp}/orvane-merge.$$.$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
mkdir -m 700 -- "$scratch" 2>/dev/null || { scratch=""; echo "FAIL:no room to prepare the merge"; exit 0; }
printf '%s\n' "$$" > "$scratch/owner"
wt="$scratch/checkout"
if ! git worktree add --quiet --detach "$wt" "$old" >/dev/null 2>&1; then
  cleanup; echo "FAIL:could not prepare a checkout for the merge"; exit 0
fi
if said="$(git -C "$wt" merge --no-ff -m "$msg" "$br" 2>&1 >/dev/null)"; then
  new="$(git -C "$wt" rev-parse HEAD)"
  if git update-ref -m "$msg" "refs/heads/$tgt" "$new" "$old" >/dev/null 2>&1; then res=OK; else res="FAIL:$tgt moved during the merge — nothing was changed, merge again"; fi
else
  res="$(failed_merge "$wt" "$said")"; git -C "$wt" merge --abort >/dev/null 2>&1
fi
cleanup
if [ "$res" = OK ]; then reached; else echo "$res"; fi)sh";

// After a merge that answered nothing: scratch checkouts of dead merges go, a merge of this
// branch left in progress in the project's checkout (recognised by its message) is aborted,
// and "MERGED" is answered when the target holds the branch after all.
constexpr auto kRecoveryBody = R"sh(br="$1"; tgt="$2"; msg="Merge $1 (approved via Corvathane)"
prune_scratch
gd="$(git rev-parse --git-dir 2>/dev/null)" || exit 0
if git rev-parse --quiet --verify MERGE_HEAD >/dev/null 2>&1 && [ "$(head -n 1 "$gd/MERGE_MSG" 2>/dev/null)" = "$msg" ]; then
  git merge --abort >/dev/null 2>&1
fi
case "$br" in -*) exit 0 ;; esac
if git merge-base --is-ancestor "$br" "refs/heads/$tgt" >/dev/null 2>&1; then echo MERGED; fi)sh";

// Pushes and looks the pull request up from inside the repository (gh reads the repository
// from the folder; "-R" wants OWNER/REPO). Only gh's own standard output of a run that
// succeeded is read, and only a pull-request address is taken from it.
constexpr auto kPullRequestBody = R"sh(proj="$1"; br="$2"; base="$3"; title="$4"
command -v gh >/dev/null 2>&1 || { echo "ERR:gh CLI not installed (sudo apt install gh)"; exit 0; }
cd "$proj" 2>/dev/null || { echo "ERR:could not open $proj"; exit 0; }
case "$br" in -*) echo "ERR:could not push $br to origin"; exit 0 ;; esac
git push -u origin "$br" >/dev/null 2>&1 || { echo "ERR:could not push $br to origin"; exit 0; }
pr_address() { printf '%s\n' "$1" | grep -E '^https://[^/[:space:]]+/[^/[:space:]]+/[^/[:space:]]+/pull/[0-9]+$' | head -n 1; }
existing="$(gh pr list --head "$br" --state open --json url --jq '.[].url' 2>/dev/null)" || existing=""
existing="$(pr_address "$existing")"
if [ -n "$existing" ]; then echo "OK:$existing"; exit 0; fi
created="$(gh pr create --base="$base" --head="$br" --title="$title" --body="Reviewed and approved via Corvathane." 2>/dev/null)" || { echo "ERR:gh pr create failed (auth? remote?)"; exit 0; }
url="$(pr_address "$created")"
if [ -n "$url" ]; then echo "OK:$url"; else echo "ERR:gh pr create failed (auth? remote?)"; fi)sh";

QString trimmedAnswer(const QString& stdout)
{
    return stdout.trimmed();
}

void runOff(const RunRequest& request, QObject* context, std::function<void(const CommandResult&)> done)
{
    ProcessRunner::run(request, context, std::move(done));
}

// {"signature", "at"} over `text`, written whole; false for any failure.
bool writeSigned(const QString& stateDir, const QString& path, const QString& text)
{
    (void)DecisionKey::shared().publish(stateDir);
    const auto signature = DecisionKey::shared().sign(text);
    if (!signature)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QJsonObject object;
    object.insert(QStringLiteral("signature"), *signature);
    object.insert(QStringLiteral("at"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    const auto bytes = json::write(object);
    if (!bytes)
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
}

} // namespace

EngineReview::EngineReview(ClientCore& client)
    : m_client(client)
{
}

// ---- verification -----------------------------------------------------------------------

RunRequest EngineReview::verifyRequest(const QString& projectPath, const QString& engineFolder,
                                           const QString& sessionLabel)
{
    const EngineProgram verifier = EngineProgram::of(EngineProgramId::Verify);
    return RunRequest{.script = QStringLiteral("bash \"$1/bin/verify.sh\" \"$2\" \"$3\""),
                      .args = {engineFolder, projectPath, sessionLabel},
                      .extraEnv = {{QStringLiteral("SUPERVISOR_VERIFY_STEP_TIMEOUT"), QStringLiteral("900")},
                                   {QStringLiteral("SUPERVISOR_VERIFY_TOTAL_TIMEOUT"), QStringLiteral("1500")}},
                      .timeout = verifier.timeout,
                      .processTree = verifier.processTree};
}

void EngineReview::verifyRun(const QString& projectPath, const QString& engineFolder, const QString& sessionLabel,
                                 QObject* context, std::function<void(std::optional<Evidence>)> done) const
{
    if (!QFileInfo(engineFolder + QStringLiteral("/bin/verify.sh")).exists()) {
        done(std::nullopt);
        return;
    }
    runOff(verifyRequest(projectPath, engineFolder, sessionLabel), context,
           [this, context, done = std::move(done)](const CommandResult& result) mutable {
               if (!result.endedBy.isExited())
                   qCWarning(lcEngine) << "verifier stopped:" << result.endedBy.description();
               // The evidence file is read on the executor, never on the main thread.
               m_client.perform(
                   context,
                   [out = result.stdout, stateDir = m_client.paths().stateDir] { return ReviewReadings::evidenceNamedBy(out, stateDir); },
                   std::move(done));
           });
}

// ---- merge ------------------------------------------------------------------------------

QString EngineReview::mergeScript()
{
    return QString::fromUtf8(kPruneScratch) + u'\n' + QString::fromUtf8(kMergeBody);
}

RunRequest EngineReview::mergeRequest(const QString& projectPath, const QString& branch, const QString& target,
                                      std::chrono::seconds timeout)
{
    return RunRequest{.script = mergeScript(),
                      .args = {branch, target},
                      .cwd = projectPath,
                      .timeout = double(timeout.count()),
                      .processTree = ProcessTree::Isolated};
}

RunRequest EngineReview::mergeRecoveryRequest(const QString& projectPath, const QString& branch, const QString& target)
{
    return RunRequest{.script = QString::fromUtf8(kPruneScratch) + u'\n' + QString::fromUtf8(kRecoveryBody),
                      .args = {branch, target},
                      .cwd = projectPath,
                      .timeout = double(kMergeRecoveryTimeout.count()),
                      .processTree = ProcessTree::Isolated};
}

void EngineReview::mergeBranch(const QString& projectPath, const std::optional<QString>& branch,
                                   const std::optional<QString>& target, QObject* context,
                                   std::function<void(MergeOutcome)> done, std::chrono::seconds timeout) const
{
    if (!branch || branch->isEmpty()) {
        done({MergeOutcome::NoBranch{}});
        return;
    }
    if (!target || target->isEmpty() || *target == *branch) {
        done({MergeOutcome::SameBranch{}});
        return;
    }
    runOff(mergeRequest(projectPath, *branch, *target, timeout), context,
           [projectPath, branch = *branch, target = *target, context, done = std::move(done)](const CommandResult& result) mutable {
               if (!trimmedAnswer(result.stdout).isEmpty()) {
                   done(ReviewReadings::mergeOutcome(result.stdout));
                   return;
               }
               // Every path of the script answers; silence means it was stopped. Whatever it
               // left is cleaned up before the outcome is told.
               qCWarning(lcEngine) << "merge answered nothing:" << result.endedBy.description() << "; cleaning up";
               runOff(mergeRecoveryRequest(projectPath, branch, target), context,
                      [done = std::move(done)](const CommandResult& recovery) { done(ReviewReadings::mergeOutcome(recovery.stdout)); });
           });
}

// ---- pull request -----------------------------------------------------------------------

QString EngineReview::pullRequestScript()
{
    return QString::fromUtf8(kPullRequestBody);
}

RunRequest EngineReview::pullRequestRequest(const QString& projectPath, const QString& branch, const QString& base,
                                                const QString& title)
{
    // No prompt may wait for a terminal that is not there: a question would hold the run until its limit.
    return RunRequest{.script = pullRequestScript(),
                      .args = {projectPath, branch, base, title},
                      .cwd = projectPath,
                      .extraEnv = {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
                                   {QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1")}},
                      .timeout = double(kPullRequestTimeout.count()),
                      .processTree = ProcessTree::Isolated};
}

void EngineReview::openPullRequest(const QString& projectPath, const QString& branch, const QString& base,
                                       const QString& title, QObject* context,
                                       std::function<void(PullRequestResult)> done) const
{
    if (branch == base) {
        done({false, std::nullopt, QStringLiteral("Reviewed branch is the target — nothing to PR")});
        return;
    }
    runOff(pullRequestRequest(projectPath, branch, base, title), context,
           [done = std::move(done)](const CommandResult& result) { done(ReviewReadings::pullRequestResult(result.stdout)); });
}

// ---- review files -----------------------------------------------------------------------

// ---- signed files the engine trusts --------------------------------------------------------

std::expected<void, EngineReview::ReviewGateError> EngineReview::writePlainFolders(const QString& folder) const
{
    const QString key = InstanceNames::folderKey(folder);
    const QString path = m_client.paths().stateDir + QStringLiteral("/plain-folders/") + key + QStringLiteral(".json");
    if (!writeSigned(m_client.paths().stateDir, path, QStringLiteral("plain-folder|") + key))
        return std::unexpected(ReviewGateError::couldNotApply);
    return {};
}

void EngineReview::removePlainFolders(const QString& folder) const
{
    QFile::remove(m_client.paths().stateDir + QStringLiteral("/plain-folders/") + InstanceNames::folderKey(folder) + QStringLiteral(".json"));
}

std::expected<void, EngineReview::ReviewGateError> EngineReview::writeReviewOff(ReviewGate gate,
                                                                                         const QString& projectPath) const
{
    const QString name = InstanceNames::instanceName(projectPath);
    const QString path = m_client.paths().stateDir + QStringLiteral("/instances/") + name + QStringLiteral("/review-off");
    if (gate == ReviewGate::On) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return std::unexpected(ReviewGateError::couldNotApply);
        return {};
    }
    if (!writeSigned(m_client.paths().stateDir, path, QStringLiteral("review-off|") + name))
        return std::unexpected(ReviewGateError::couldNotApply);
    return {};
}

} // namespace orvane
