#include "dispatch/review/ReviewBranchScript.h"

#include "base/GitGuard.h"
#include "core/TaskReports.h"
#include "model/common/Log.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QRegularExpression>

namespace orvane {

namespace {

// $1 the bound branch (may be empty), $2 the base commit, $3 the base branch, then the task's
// own branch names. Names pass `git check-ref-format` and never start with "-"; revisions
// come after --end-of-options. Every git error goes to /dev/null and only empties its value.
// Sizes and cuts count bytes: the run's locale is C.
constexpr auto kReviewBranchBody = R"sh(is_branch() {
  case "$1" in ''|-*) return 1 ;; esac
  git check-ref-format "refs/heads/$1" >/dev/null 2>&1 || return 1
  git rev-parse --verify --quiet --end-of-options "refs/heads/$1^{commit}" >/dev/null 2>&1
}
branch="$1"; base="$2"; basebr="$3"
shift 3
if [ -n "$branch" ]; then
  is_branch "$branch" || { printf '@@MISSING@@\n%s\n' "$branch"; exit 0; }
else
  first="$1"
  for c in "$@"; do
    if is_branch "$c"; then branch="$c"; break; fi
  done
  if [ -z "$branch" ]; then printf '@@MISSING@@\n%s\n' "$first"; exit 0; fi
fi
case "$base" in *[!0-9a-f]*) base="" ;; esac
if [ -n "$basebr" ] && ! is_branch "$basebr"; then basebr=""; fi
if [ -z "$basebr" ]; then
  for c in main master develop; do
    if git show-ref --verify --quiet "refs/heads/$c" 2>/dev/null; then basebr="$c"; break; fi
  done
fi
if [ -z "$base" ] && [ -n "$basebr" ]; then
  base="$(git merge-base --end-of-options "refs/heads/$basebr" "refs/heads/$branch" 2>/dev/null)"
fi
[ -z "$base" ] && base="$(git rev-parse --verify --quiet --end-of-options "refs/heads/$branch^" 2>/dev/null)"
[ -z "$base" ] && base="$(git rev-parse --verify --quiet --end-of-options "refs/heads/$branch" 2>/dev/null)"
mergedest=""
# The engine's own branches (a task's copy, an earlier run) are never where accepted work goes:
# a task based on one is merged into the default branch.
case "$basebr" in corvathane/*) ownbase=1 ;; *) ownbase="" ;; esac
if [ -n "$basebr" ] && [ "$basebr" != "$branch" ] && [ -z "$ownbase" ]; then
  mergedest="$basebr"
else
  for c in main master develop; do
    if [ "$c" != "$branch" ] && git show-ref --verify --quiet "refs/heads/$c" 2>/dev/null; then mergedest="$c"; break; fi
  done
fi
head="$(git rev-parse --verify --quiet --end-of-options "refs/heads/$branch" 2>/dev/null)"
# The diff is cut at $REVIEW_DIFF_CUT bytes, and a cut one is said so by a line before the first
# section (where a reader that knows no such line skips it): a diff of exactly the cut size is
# whole. One byte more than the cut is read to tell; a dot keeps the trailing line ends.
diff=""; diffcut=""
if [ -n "$base" ] && [ -n "$head" ]; then
  diff="$(git diff --no-ext-diff --no-textconv --end-of-options "$base..$head" 2>/dev/null | head -c $((REVIEW_DIFF_CUT + 1)); printf .)"
  diff="${diff%.}"
  if (( ${#diff} > REVIEW_DIFF_CUT )); then diff="${diff:0:REVIEW_DIFF_CUT}"; diffcut=1; fi
fi
[ -n "$diffcut" ] && echo '@@DIFFCUT@@'
printf '@@BRANCH@@\n%s\n@@BASEBR@@\n%s\n@@DEFAULT@@\n%s\n@@BASE@@\n%s\n@@HEAD@@\n%s\n' "$branch" "$basebr" "$mergedest" "$base" "$head"
[ -n "$base" ] && [ -n "$head" ] || { printf '@@NUMSTAT@@\n@@COMMITS@@\n@@DIFF@@\n'; exit 0; }
echo '@@NUMSTAT@@'
git diff --no-ext-diff --no-textconv --numstat --end-of-options "$base..$head" 2>/dev/null
echo '@@COMMITS@@'
git log --oneline --end-of-options "$base..$head" 2>/dev/null | head -50
echo '@@DIFF@@'
printf '%s' "$diff"
exit 0)sh";

template <class T>
std::optional<T> reviewOwnElseInstance(const std::optional<T>& own, const std::optional<T>& instance)
{
    return own ? own : instance;
}

} // namespace

bool ReviewBranchScript::isObjectName(const QString& text)
{
    static const QRegularExpression objectName(QStringLiteral("^[0-9a-f]{7,40}$"));
    return objectName.match(text).hasMatch();
}

QStringList ReviewBranchScript::ownBranches(const BacklogTask& task)
{
    QStringList names{QStringLiteral("corvathane/task-") + task.id.toString(QUuid::WithoutBraces).toUpper().left(8)};
    if (const auto key = TaskReports::reportKey(task)) {
        const QString engineBranch = QStringLiteral("corvathane/") + *key;
        if (!names.contains(engineBranch))
            names.append(engineBranch);
    }
    return names;
}

ReviewBranchScript::Query ReviewBranchScript::queryFor(const BacklogTask& task, const SupervisorInstance* instance)
{
    const std::optional<QString> none;
    Query query;
    query.branch = reviewOwnElseInstance(task.boundBranch, instance ? instance->branch : none);
    query.baseCommit = reviewOwnElseInstance(task.boundBaseSHA, instance ? instance->baseSHA : none);
    query.baseBranch = reviewOwnElseInstance(task.boundBaseBranch, instance ? instance->baseBranch : none);
    if (query.baseCommit && !query.baseCommit->isEmpty() && !isObjectName(*query.baseCommit)) {
        qCWarning(lcDispatch) << "review: the base commit is not an object name; the merge base is used instead";
        query.baseCommit.reset();
    }
    query.ownBranches = ownBranches(task);
    return query;
}

QString ReviewBranchScript::script()
{
    return GitGuard::shellPrelude() + QString::fromUtf8(kReviewBranchBody);
}

RunRequest ReviewBranchScript::request(const QString& projectFolder, const Query& query, std::chrono::seconds timeout)
{
    QStringList args{query.branch.value_or(QString()), query.baseCommit.value_or(QString()),
                     query.baseBranch.value_or(QString())};
    args.append(query.ownBranches);
    return RunRequest{.script = script(),
                      .args = args,
                      .cwd = projectFolder,
                      .extraEnv = {{QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")},
                                   {QStringLiteral("LC_ALL"), QStringLiteral("C")},
                                   {QStringLiteral("REVIEW_DIFF_CUT"), QString::number(ReviewPackage::kDiffCutBytes)}},
                      .timeout = double(timeout.count()),
                      .processTree = ProcessTree::Isolated};
}

} // namespace orvane
