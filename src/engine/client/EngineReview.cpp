#include "engine/client/EngineReview.h"

#include "base/GitGuard.h"
#include "base/HeldFolder.h"
#include "base/LiveProcess.h"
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
#include "persistence/PrivateTempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QObject>
#include <QSaveFile>

namespace orvane {

namespace {

// A merge's scratch checkout lies in a folder of its own in the application's private
// temporary folder (ORVANE_MERGE_SCRATCH), where no agent writes: named by the merge shell's
// process id, it records its repository before git registers anything there. Stale ones, of
// merges that no longer run (a zombie runs nothing), are removed first, and with each the work
// tree this repository registered at exactly its checkout: no other registered work tree is
// ever named. Another repository's scratch waits for that repository's settle.
constexpr auto kPruneScratch = R"sh(scratch_home=""
if [ -n "${ORVANE_MERGE_SCRATCH:-}" ] && mkdir -p -m 700 -- "$ORVANE_MERGE_SCRATCH" 2>/dev/null \
  && [ -d "$ORVANE_MERGE_SCRATCH" ] && [ ! -L "$ORVANE_MERGE_SCRATCH" ] && [ -O "$ORVANE_MERGE_SCRATCH" ]; then
  scratch_home="$(cd -P -- "$ORVANE_MERGE_SCRATCH" && pwd)" || scratch_home=""
fi
# Scratch folders whose merge has ended, into the array named $1.
stale_scratch() {
  local -n stale_out="$1"; local s p
  stale_out=()
  [ -n "$scratch_home" ] || return 0
  for s in "$scratch_home"/orvane-merge.*.*; do
    [ -d "$s" ] && [ ! -L "$s" ] || continue
    p="${s##*/}"; p="${p#orvane-merge.}"; p="${p%%.*}"
    orvane_process_runs "$p" || stale_out+=("$s")
  done
}
repository_of() { git rev-parse --path-format=absolute --git-common-dir 2>/dev/null; }
# Removed by a walk of folder descriptors (Python's rmtree on Linux), never through a link.
remove_tree() { python3 -c 'import shutil, sys; shutil.rmtree(sys.argv[1], ignore_errors=True)' "$1"; }
prune_scratch() {
  local -a stale=() listed=()
  local common s r w
  stale_scratch stale
  (( ${#stale[@]} )) || return 0
  common="$(repository_of)" || return 0
  mapfile -d '' -t listed < <(git worktree list --porcelain -z 2>/dev/null)
  for s in "${stale[@]}"; do
    r="$(head -c 4096 -- "$s/repository" 2>/dev/null)"
    [ -z "$r" ] || [ "$r" = "$common" ] || continue
    for w in "${listed[@]}"; do
      [ "$w" = "worktree $s/checkout" ] || continue
      # One cut inside "git worktree add" is locked and may lack its ".git": gone, git lets
      # its registration go.
      git worktree remove --force --force "$s/checkout" >/dev/null 2>&1 \
        || { remove_tree "$s/checkout"; git worktree remove --force --force "$s/checkout" >/dev/null 2>&1; }
    done
    remove_tree "$s"
  done
  git worktree prune >/dev/null 2>&1
})sh";

// A merge cut short while it moved the project's checkout leaves its record in the checkout's
// git folder: the commit it started from, the merge commit, the branch and its process.
// Once that merge is gone the checkout is put back as it was, or finished when the branch had
// moved already (its files were all written by then). Only what the merge itself wrote is
// touched: a file that holds anything else since, the user's work, stays as it is. Fails
// while the merge that wrote the record still runs (1), or while another git holds the
// checkout's index that the finish must write (2); "own" is that merge cleaning up itself.
// While it writes the checkout, the merge holds the index's lock as git does: index.lock,
// made as a link to its record so that a lock left by a merge that was killed is known as its.
constexpr auto kSettleCut = R"sh(# A process as its id and start time, so that an id the system gave out again is not it.
# The fields after the name (which may hold spaces and parentheses): its start time is the 20th.
# A zombie is no process: nothing.
process_mark() {
  local st f; orvane_process_runs "$1" || return 0
  st="$(cat "/proc/$1/stat" 2>/dev/null)" || return 0
  read -ra f <<< "${st##*) }"; printf '%s %s\n' "$1" "${f[19]}"
}
# The folder holding a path of the checkout, "." for one at its top.
parent_of() { case "$1" in */*) dir="${1%/*}" ;; *) dir=. ;; esac; }
locked="FAIL:another git process is using the checkout (its index.lock exists) — merge again once it ends"
settle_cut() {
  (
    gd="$(git rev-parse --absolute-git-dir 2>/dev/null)" || exit 0
    rec="$gd/orvane-merge"; idx="$gd/orvane-merge.index"; lock="$gd/index.lock"
    # A record is written aside first, named by its merge's process: one whose merge ended
    # before it was published never counted.
    for t in "$rec".new.*; do
      p="${t##*.}"
      [ -f "$t" ] && ! orvane_process_runs "$p" && rm -f -- "$t"
    done
    [ -f "$rec" ] || exit 0
    old=""; new=""; ref=""; owner=""
    { IFS= read -r old; IFS= read -r new; IFS= read -r ref; IFS= read -r owner; } < "$rec"
    if [ "$1" != own ] && [ -n "$owner" ] && [ "$(process_mark "${owner%% *}")" = "$owner" ]; then exit 1; fi
    top="$(git rev-parse --show-toplevel 2>/dev/null)" && cd -- "$top" || exit 0
    # Locks of a git killed by then: on the merge's own index, and those of moving the branch
    # (which takes HEAD's as well while HEAD names it), holding the merge commit or nothing yet.
    rm -f -- "$idx.lock"
    if [ -n "$ref" ]; then
      for l in "$(git rev-parse --git-path "$ref.lock" 2>/dev/null)" "$gd/HEAD.lock"; do
        [ -f "$l" ] || continue
        case "$(cat -- "$l" 2>/dev/null)" in ""|"$new"|"ref: $ref") rm -f -- "$l" ;; esac
      done
    fi
    head="$(git symbolic-ref --quiet HEAD 2>/dev/null)"
    at="$(git rev-parse --verify --quiet "$ref" 2>/dev/null)"
    if [ -z "$owner" ]; then
      : # a record not written whole: nothing had been touched yet
    elif [ "$head" = "$ref" ] && [ "$at" = "$new" ]; then
      [ "$lock" -ef "$rec" ] || ln -- "$rec" "$lock" 2>/dev/null || exit 2
      finish_index
    elif [ "$head" = "$ref" ] && { [ "$at" = "$old" ] || [ "$1" = own ]; }; then
      put_back "$2"
    fi
    if [ "$lock" -ef "$rec" ]; then rm -f -- "$lock"; fi
    rm -f -- "$idx" "$rec"
  )
}
# The checkout's index brought to the merge commit, with whatever was staged on top of the
# old commit since kept staged. Only under the index's lock.
finish_index() {
  mapfile -d '' -t staged < <(git diff-index --cached -z --no-renames --no-abbrev "$old" -- 2>/dev/null)
  rm -f -- "$idx"
  GIT_INDEX_FILE="$idx" git read-tree "$new" >/dev/null 2>&1 || return 0
  for (( i = 0; i + 1 < ${#staged[@]}; i += 2 )); do
    read -ra m <<< "${staged[i]#:}"
    case "${m[4]}" in
      D) printf '0 %s\t%s\0' "${m[2]}" "${staged[i+1]}" ;;
      U) ;;
      *) printf '%s %s\t%s\0' "${m[1]}" "${m[3]}" "${staged[i+1]}" ;;
    esac
  done | GIT_INDEX_FILE="$idx" git update-index -z --index-info >/dev/null 2>&1 || return 0
  GIT_INDEX_FILE="$idx" git update-index -q --refresh >/dev/null 2>&1
  mv -f -- "$idx" "$gd/index"
}
# Whether the file $2 holds the start of the blob $1.
begins() { git cat-file blob "$1" 2>/dev/null | cmp -s -n "$(wc -c < "$2")" - "./$2"; }
# Each path the merge changes goes back to its content at $old when it holds what the merge
# wrote: files written by the merge go, the old ones come back, and so does a file where the
# merge made a folder once the merge's files have left it. A file older than the record was
# never written by the merge, which writes its record first. With "whole" the git that wrote
# the checkout had ended by itself, so what it wrote is whole: a part of either content is the
# user's.
put_back() {
  GIT_INDEX_FILE="$idx" git read-tree "$old" >/dev/null 2>&1 || return 0
  # Pairs: the modes, ids and letter of a change, then its path.
  mapfile -d '' -t raw < <(git diff --raw -z --no-renames --no-abbrev "$old" "$new" 2>/dev/null)
  local -A now=() unique=()
  hashing=(); gone=(); back=(); dirs=(); folders=()
  for (( i = 0; i + 1 < ${#raw[@]}; i += 2 )); do
    p="${raw[i+1]}"
    if [ -L "$p" ]; then now[$p]="$(printf '%s' "$(readlink -- "$p")" | git hash-object --stdin 2>/dev/null)"
    elif [ -d "$p" ]; then now[$p]=folder
    elif [ -f "$p" ] && [ "$p" -ot "$rec" ]; then now[$p]=other
    elif [ -f "$p" ] && [ ! -s "$p" ]; then now[$p]=part
    elif [ -f "$p" ]; then hashing+=("$p")
    elif [ -e "$p" ]; then now[$p]=other
    else now[$p]=none; fi
  done
  # Names go to git as arguments, never one a line: a line break, or a leading quote git
  # would unquote, is a name like any other.
  if (( ${#hashing[@]} )); then
    local -a guarded=()
    orvane_git_guard guarded
    mapfile -t sums < <(printf '%s\0' "${hashing[@]}" | xargs -0 -r env -u GIT_EXTERNAL_DIFF "${guarded[@]}" git hash-object -- 2>/dev/null)
    for (( k = 0; k < ${#hashing[@]}; k++ )); do
      if (( ${#sums[@]} == ${#hashing[@]} )); then now[${hashing[k]}]="${sums[k]}"; else now[${hashing[k]}]=other; fi
    done
  fi
  for (( i = 0; i + 1 < ${#raw[@]}; i += 2 )); do
    read -ra m <<< "${raw[i]#:}"; p="${raw[i+1]}"; c="${now[$p]}"
    [ "${m[0]}" = 160000 ] || [ "${m[1]}" = 160000 ] && continue
    if [ "$c" = folder ]; then
      [ "${m[4]}" = D ] && folders+=("$p")
      continue
    fi
    # Ours: nothing, the merge's content, or a part of it or of the old one (a put-back cut
    # short); the old content whole needs nothing.
    ours=""
    if [ "$c" = none ] || [ "$c" = "${m[3]}" ]; then ours=1
    elif [ "$1" = whole ]; then :
    elif [ "$c" = part ]; then ours=1
    elif [ "$c" != other ] && [ "$c" != "${m[2]}" ] && [ -f "$p" ] && [ ! -L "$p" ] \
      && { begins "${m[3]}" "$p" || begins "${m[2]}" "$p"; }; then ours=1; fi
    [ -n "$ours" ] || continue
    if [ "${m[4]}" = A ]; then
      [ "$c" = none ] || gone+=("$p")
      parent_of "$p"
      if [ -z "${unique[$dir]}" ]; then unique[$dir]=1; dirs+=("$dir"); fi
    else
      back+=("$p")
    fi
  done
  (( ${#gone[@]} )) && rm -f -- "${gone[@]}"
  for d in "${dirs[@]}"; do [ "$d" = . ] || rmdir -p --ignore-fail-on-non-empty -- "$d" 2>/dev/null; done
  for f in "${folders[@]}"; do [ -e "$f" ] || [ -L "$f" ] || back+=("$f"); done
  (( ${#back[@]} )) && printf '%s\0' "${back[@]}" | GIT_INDEX_FILE="$idx" git checkout-index -f -z --stdin >/dev/null 2>&1
  return 0
})sh";

// The merge, with $1 the branch and $2 the target, run in the project folder. Every path
// answers one line. The merge commit is always made in a scratch checkout; when the target is
// the project checkout's own branch, the checkout is then moved to it in a step that a cut
// never leaves half done (settle_cut). A merge stopped at its limit cleans up in its trap.
// (The runner ends the whole process group, so git has ended before the trap runs.) git runs
// none of the repository's programs (GitGuard), but for the user's own hooks at the merge
// commit itself, the merge the user asked for.
constexpr auto kMergeBody = R"sh(br="$1"; tgt="$2"; msg="Merge $1 (approved via Corvathane)"
export GIT_OPTIONAL_LOCKS=0
if [ "$br" = "$tgt" ]; then echo SAME; exit 0; fi
git rev-parse --verify --quiet "refs/heads/$tgt" >/dev/null 2>&1 || { echo "FAIL:target $tgt not found"; exit 0; }
case "$br" in -*) echo "FAIL:branch $br not found"; exit 0 ;; esac
git rev-parse --verify --quiet "$br^{commit}" >/dev/null 2>&1 || { echo "FAIL:branch $br not found"; exit 0; }
scratch=""; wt=""; mine=""
cleanup() {
  if [ -n "$mine" ]; then settle_cut own; mine=""; fi
  if [ -n "$wt" ]; then git worktree remove --force --force "$wt" >/dev/null 2>&1; git worktree prune >/dev/null 2>&1; wt=""; fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; scratch=""; fi
}
trap 'cleanup; exit 143' TERM INT HUP
prune_scratch
busy="FAIL:another merge into $tgt is still running — merge again once it ends"
settle_cut; settled=$?
first_line() { printf '%s\n' "$1" | sed -e 's/^[[:space:]]*//' -e '/^$/d' -e '/^\*/d' | head -n 1; }
# A merge that stopped on unmerged paths conflicts; one that failed before it began (no
# committer identity, a lock) says git's own first line, never a conflict it did not have.
failed_merge() {
  if [ -n "$(git -C "$1" diff --name-only --diff-filter=U 2>/dev/null)" ]; then echo CONFLICT; return; fi
  first="$(first_line "$2")"
  echo "FAIL:${first:-git could not merge}"
}
reached() { if git merge-base --is-ancestor "$br" "refs/heads/$tgt"; then echo MERGED; else echo NOTREACHED; fi; }
# The checkout from $old to $new: the record is written before any file changes, then the
# index's lock is taken; the files are written against an index of the merge's own, and the
# checkout's index is replaced whole only once the branch moved. Sets res.
bring_checkout() {
  moved="FAIL:$tgt moved during the merge — nothing was changed, merge again"
  if [ "$new" = "$old" ]; then res=OK; return; fi
  if [ "$(git symbolic-ref --quiet --short HEAD 2>/dev/null)" != "$tgt" ] \
    || [ "$(git rev-parse --verify --quiet "refs/heads/$tgt" 2>/dev/null)" != "$old" ]; then res="$moved"; return; fi
  gd="$(git rev-parse --absolute-git-dir 2>/dev/null)" || { res="FAIL:git could not merge"; return; }
  rec="$gd/orvane-merge"; idx="$gd/orvane-merge.index"
  # Files git does not track (ignored ones) never give way to the merge's own, nor to a
  # folder the merge makes. A folder the merge turns into a file gives way when it holds
  # nothing but files the merge removes.
  way=(); local -A removed=() seen=() emptied=()
  mapfile -d '' -t changes < <(git diff --name-status -z --no-renames "$old" "$new" 2>/dev/null)
  for (( i = 0; i + 1 < ${#changes[@]}; i += 2 )); do
    [ "${changes[i]}" = D ] || continue
    removed[${changes[i+1]}]=1
    parent_of "${changes[i+1]}"; d="$dir"
    while [ "$d" != . ] && [ -z "${emptied[$d]}" ]; do emptied[$d]=1; parent_of "$d"; d="$dir"; done
  done
  for (( i = 0; i + 1 < ${#changes[@]}; i += 2 )); do
    [ "${changes[i]}" = A ] || continue
    p="${changes[i+1]}"
    if [ -d "$p" ] && [ ! -L "$p" ] && [ -n "${emptied[$p]}" ]; then
      [ -z "$(git ls-files --others --directory --no-empty-directory -- ":(literal)$p/" 2>/dev/null)" ] || way+=("$p")
    elif [ -e "$p" ] || [ -L "$p" ]; then way+=("$p"); fi
    parent_of "$p"; d="$dir"
    while [ "$d" != . ] && [ -z "${seen[$d]}" ]; do
      seen[$d]=1
      if { [ -L "$d" ] || { [ -e "$d" ] && [ ! -d "$d" ]; }; } && [ -z "${removed[$d]}" ]; then way+=("$d"); fi
      parent_of "$d"; d="$dir"
    done
  done
  if (( ${#way[@]} )); then
    names=""; for n in "${way[@]:0:5}"; do names="${names:+$names, }$n"; done
    (( ${#way[@]} > 5 )) && names="$names and $(( ${#way[@]} - 5 )) more"
    res="FAIL:files that git does not track are where the merge puts its own ($names) — move them aside, then merge again"
    return
  fi
  # The record is only ever seen whole: written aside, then linked in, which fails where
  # another merge's is.
  me="$(process_mark $$)"; tmp="$rec.new.$$"
  if ! printf '%s\n' "$old" "$new" "refs/heads/$tgt" "${me:-$$}" > "$tmp" 2>/dev/null || ! ln -- "$tmp" "$rec" 2>/dev/null; then
    rm -f -- "$tmp"
    if [ -e "$rec" ]; then res="$busy"; else res="FAIL:git could not merge"; fi
    return
  fi
  rm -f -- "$tmp"
  mine=1
  # Another git that holds the index (an add, an editor's status) would write its own over
  # the merge's when it ends.
  if ! ln -- "$rec" "$gd/index.lock" 2>/dev/null; then
    rm -f -- "$rec"; mine=""
    if [ -e "$gd/index.lock" ]; then res="$locked"; else res="FAIL:git could not merge"; fi
    return
  fi
  rm -f -- "$idx"
  if ! cp -- "$gd/index" "$idx" 2>/dev/null; then settle_cut own; mine=""; res="FAIL:git could not merge"; return; fi
  # Like git merge, the index's view of the files is refreshed first: a file touched but not
  # changed would otherwise stop the merge.
  GIT_INDEX_FILE="$idx" git update-index -q --refresh >/dev/null 2>&1
  if ! said="$(GIT_INDEX_FILE="$idx" git read-tree -m -u "$old" "$new" 2>&1 >/dev/null)"; then
    settle_cut own whole; mine=""
    # Changed meanwhile, the checkout is dirty as the merge would have found it at the start.
    if [ -n "$(git status --porcelain 2>/dev/null)" ]; then res=DIRTY; return; fi
    first="$(first_line "$said")"; res="FAIL:${first:-git could not merge}"; return
  fi
  if ! git update-ref -m "$msg" "refs/heads/$tgt" "$new" "$old" >/dev/null 2>&1; then
    settle_cut own whole; mine=""; res="$moved"; return
  fi
  mv -f -- "$idx" "$gd/index"
  rm -f -- "$gd/index.lock" "$rec"; mine=""
  res=OK
}
cur="$(git symbolic-ref --quiet --short HEAD 2>/dev/null)"
holder="$(git worktree list --porcelain | while IFS= read -r line; do
  case "$line" in "worktree "*) w="${line#worktree }" ;; "branch refs/heads/$tgt") printf '%s
' "$w" ;; esac
done)"
here=""
if [ "$cur" = "$tgt" ]; then
  case "$settled" in 0) ;; 2) echo "$locked"; exit 0 ;; *) echo "$busy"; exit 0 ;; esac
  st="$(git status --porcelain 2>/dev/null)"
  if [ -n "$st" ]; then echo DIRTY; exit 0; fi
  top="$(git rev-parse --show-toplevel 2>/dev/null)" && cd -- "$top" || { echo "FAIL:git could not merge"; exit 0; }
  here=1
elif [ -n "$holder" ]; then echo "FAIL:$tgt is open in $holder, so it was not moved under it"; exit 0; fi
old="$(git rev-parse "refs/heads/$tgt")"
# The name is known to the trap before the folder exists: with mktemp, a stop between its
# creating the folder and the assignment left the folder behind.
common="$(repository_of)" && [ -n "$scratch_home" ] || { echo "FAIL:no room to prepare the merge"; exit 0; }
scratch="$scratch_home/orvane-merge.$$.$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
mkdir -m 700 -- "$scratch" 2>/dev/null || { scratch=""; echo "FAIL:no room to prepare the merge"; exit 0; }
printf '%s\n' "$common" > "$scratch/repository" || { cleanup; echo "FAIL:no room to prepare the merge"; exit 0; }
wt="$scratch/checkout"
if ! git worktree add --quiet --detach "$wt" "$old" >/dev/null 2>&1; then
  cleanup; echo "FAIL:could not prepare a checkout for the merge"; exit 0
fi
res=""
# No upkeep of the repository starts from the merge: a cut would leave its lock behind.
if said="$(orvane_git_with_hooks -C "$wt" -c gc.auto=0 -c maintenance.auto=false merge --no-ff -m "$msg" "$br" 2>&1 >/dev/null)"; then
  new="$(git -C "$wt" rev-parse HEAD)"
  if [ -z "$here" ]; then
    if git update-ref -m "$msg" "refs/heads/$tgt" "$new" "$old" >/dev/null 2>&1; then res=OK; else res="FAIL:$tgt moved during the merge — nothing was changed, merge again"; fi
  fi
else
  res="$(failed_merge "$wt" "$said")"; git -C "$wt" merge --abort >/dev/null 2>&1
fi
cleanup
[ -z "$res" ] && bring_checkout
if [ "$res" = OK ]; then reached; else echo "$res"; fi)sh";

// After a merge that answered nothing: scratch checkouts of dead merges go, the project's
// checkout is settled, a merge of this branch left in progress in it (recognised by its
// message) is aborted, and "MERGED" is answered when the target holds the branch after all.
constexpr auto kRecoveryBody = R"sh(br="$1"; tgt="$2"; msg="Merge $1 (approved via Corvathane)"
export GIT_OPTIONAL_LOCKS=0
prune_scratch
settle_cut
if [ $? = 2 ]; then echo "$locked"; exit 0; fi
gd="$(git rev-parse --git-dir 2>/dev/null)" || exit 0
if git rev-parse --quiet --verify MERGE_HEAD >/dev/null 2>&1 && [ "$(head -n 1 "$gd/MERGE_MSG" 2>/dev/null)" = "$msg" ]; then
  git merge --abort >/dev/null 2>&1
fi
case "$br" in -*) exit 0 ;; esac
if git merge-base --is-ancestor "$br" "refs/heads/$tgt" >/dev/null 2>&1; then echo MERGED; fi)sh";

// At the application's start: each folder given whose checkout holds a cut merge's record
// (its merge killed with its process group, by a logout or a shutdown) is settled as the next
// merge settles it, and the scratch checkouts of merges that ended there, recorded or not, go.
// One line for each folder settled ("SETTLED"), still held by its live merge ("BUSY") or by
// another git's lock ("LOCKED"), a tab and the folder; nothing for the rest.
constexpr auto kStartSettleBody = R"sh(export GIT_OPTIONAL_LOCKS=0
stale_scratch leftovers
for d in "$@"; do
  (
    cd -- "$d" 2>/dev/null || exit 0
    gd="$(git rev-parse --absolute-git-dir 2>/dev/null)" || exit 0
    (( ${#leftovers[@]} )) && prune_scratch
    any=""
    for f in "$gd/orvane-merge" "$gd"/orvane-merge.new.*; do [ -e "$f" ] && any=1; done
    [ -n "$any" ] || exit 0
    settle_cut
    case $? in 0) w=SETTLED ;; 1) w=BUSY ;; *) w=LOCKED ;; esac
    printf '%s\t%s\n' "$w" "$d"
  )
done)sh";

// Pushes and looks the pull request up from inside the repository (gh reads the repository
// from the folder; "-R" wants OWNER/REPO). Only gh's own standard output of a run that
// succeeded is read, and only a pull-request address is taken from it.
constexpr auto kPullRequestBody = R"sh(proj="$1"; br="$2"; base="$3"; title="$4"
command -v gh >/dev/null 2>&1 || { echo "ERR:gh CLI not installed (sudo apt install gh)"; exit 0; }
cd "$proj" 2>/dev/null || { echo "ERR:could not open $proj"; exit 0; }
case "$br" in -*) echo "ERR:could not push $br to origin"; exit 0 ;; esac
orvane_git_with_hooks push -u origin "$br" >/dev/null 2>&1 || { echo "ERR:could not push $br to origin"; exit 0; }
pr_address() { printf '%s\n' "$1" | grep -E '^https://[^/[:space:]]+/[^/[:space:]]+/[^/[:space:]]+/pull/[0-9]+$' | head -n 1; }
existing="$(gh pr list --head "$br" --state open --json url --jq '.[].url' 2>/dev/null)" || existing=""
existing="$(pr_address "$existing")"
if [ -n "$existing" ]; then echo "OK:$existing"; exit 0; fi
created="$(gh pr create --base="$base" --head="$br" --title="$title" --body="Reviewed and approved via Corvathane." 2>/dev/null)" || { echo "ERR:gh pr create failed (auth? remote?)"; exit 0; }
url="$(pr_address "$created")"
if [ -n "$url" ]; then echo "OK:$url"; else echo "ERR:gh pr create failed (auth? remote?)"; fi)sh";

// Every script of the merge: git guarded, the test of a live process, and the scratch and
// settling functions.
QString scratchPrelude()
{
    return GitGuard::shellPrelude() + LiveProcess::shellFunction() + QString::fromUtf8(kPruneScratch) + u'\n'
           + QString::fromUtf8(kSettleCut) + u'\n';
}

// Where the merges' scratch lies; without a private folder there is none, and a merge
// answers that it has no room rather than use a shared one.
std::map<QString, QString> scratchEnvironment()
{
    const auto folder = PrivateTempFolder::path();
    return {{QStringLiteral("ORVANE_MERGE_SCRATCH"), folder ? *folder + QStringLiteral("/merges") : QString()}};
}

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
    const auto folder = HeldFolder::open(QFileInfo(path).absolutePath(), HeldFolder::Create::Yes);
    if (!folder)
        return false;
    QJsonObject object;
    object.insert(QStringLiteral("signature"), *signature);
    object.insert(QStringLiteral("at"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    const auto bytes = json::write(object);
    if (!bytes)
        return false;
    return !folder->write(QFileInfo(path).fileName(), *bytes).has_value();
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
    m_client.run(QLatin1String("verify"), verifyRequest(projectPath, engineFolder, sessionLabel), context,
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
    return scratchPrelude() + QString::fromUtf8(kMergeBody);
}

RunRequest EngineReview::mergeRequest(const QString& projectPath, const QString& branch, const QString& target,
                                      std::chrono::seconds timeout)
{
    return RunRequest{.script = mergeScript(),
                      .args = {branch, target},
                      .cwd = projectPath,
                      .extraEnv = scratchEnvironment(),
                      .timeout = double(timeout.count()),
                      .processTree = ProcessTree::Isolated};
}

RunRequest EngineReview::mergeRecoveryRequest(const QString& projectPath, const QString& branch, const QString& target)
{
    return RunRequest{.script = scratchPrelude() + QString::fromUtf8(kRecoveryBody),
                      .args = {branch, target},
                      .cwd = projectPath,
                      .extraEnv = scratchEnvironment(),
                      .timeout = double(kMergeRecoveryTimeout.count()),
                      .processTree = ProcessTree::Isolated};
}

RunRequest EngineReview::cutMergeSettleRequest(const QStringList& folders)
{
    return RunRequest{.script = scratchPrelude() + QString::fromUtf8(kStartSettleBody),
                      .args = folders,
                      .extraEnv = scratchEnvironment(),
                      .timeout = double(kMergeRecoveryTimeout.count()) + 5.0 * double(folders.size()),
                      .processTree = ProcessTree::Isolated};
}

int EngineReview::settledCount(const QString& stdout)
{
    int settled = 0;
    for (const QString& line : stdout.split(u'\n'))
        if (line.startsWith(QLatin1StringView("SETTLED\t")))
            ++settled;
    return settled;
}

void EngineReview::settleCutMerges(const QStringList& folders, QObject* context, std::function<void(int)> done)
{
    if (folders.isEmpty()) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(0); }, Qt::QueuedConnection);
        return;
    }
    runOff(cutMergeSettleRequest(folders), context, [done = std::move(done)](const CommandResult& result) {
        const int settled = settledCount(result.stdout);
        if (settled > 0)
            qCInfo(lcEngine) << "settled" << settled << "checkouts a cut merge had left";
        if (!result.endedBy.isExited())
            qCWarning(lcEngine) << "settling cut merges stopped:" << result.endedBy.description();
        done(settled);
    });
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
    return GitGuard::shellPrelude() + QString::fromUtf8(kPullRequestBody);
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
    HeldFolder::removePath(m_client.paths().stateDir + QStringLiteral("/plain-folders/") + InstanceNames::folderKey(folder)
                           + QStringLiteral(".json"));
}

std::expected<void, EngineReview::ReviewGateError> EngineReview::writeReviewOff(ReviewGate gate,
                                                                                         const QString& projectPath) const
{
    const QString name = InstanceNames::instanceName(projectPath);
    const QString path = m_client.paths().stateDir + QStringLiteral("/instances/") + name + QStringLiteral("/review-off");
    if (gate == ReviewGate::On) {
        if (!HeldFolder::removePath(path))
            return std::unexpected(ReviewGateError::couldNotApply);
        return {};
    }
    if (!writeSigned(m_client.paths().stateDir, path, QStringLiteral("review-off|") + name))
        return std::unexpected(ReviewGateError::couldNotApply);
    return {};
}

} // namespace orvane
