#include "base/GitGuard.h"

namespace orvane {

namespace {

// Kept in step with engine_git_guard in the engine's lib/engine-common.sh.
constexpr auto kPrelude = R"sh(orvane_git_guard() {
  local -n orvane_git_guard_out="$1"
  shift
  local -a at=()
  while (($# >= 2)); do
    case "$1" in
      -C) at+=(-C "$2"); shift 2 ;;
      -c) shift 2 ;;
      *) break ;;
    esac
  done
  local n="${GIT_CONFIG_COUNT:-0}" scope key i
  [[ "$n" =~ ^[0-9]+$ ]] || n=0
  local -a set=(core.fsmonitor false gc.auto 0 maintenance.auto false commit.gpgSign false tag.gpgSign false
    log.showSignature false merge.verifySignatures false protocol.ext.allow never
    submodule.recurse false diff.ignoreSubmodules dirty status.submoduleSummary false diff.submodule short
    fetch.recurseSubmodules false push.recurseSubmodules no)
  [[ "${ORVANE_GIT_HOOKS:-}" == 1 ]] || set+=(core.hooksPath /dev/null)
  while IFS=$'\t' read -r scope key; do
    [[ "$scope" == local || "$scope" == worktree ]] || continue
    if [[ "$key" =~ ^filter\..+\.(clean|smudge|process)$ || "$key" =~ ^diff\..+\.(textconv|command)$ || "$key" == diff.external ]]; then
      set+=("$key" "")
    elif [[ "$key" == core.sshcommand || "$key" == core.askpass || "$key" =~ ^credential\.(.+\.)?helper$ ]]; then
      set+=("$key" "")
    elif [[ "$key" =~ ^remote\..+\.(uploadpack|receivepack)$ ]]; then
      # The first value counts, so none can be set above it: such a remote is not used
      # through a local transport, where the program would run here.
      set+=(protocol.file.allow never)
    elif [[ "$key" =~ ^filter\..+\.required$ ]]; then
      set+=("$key" false)
    elif [[ "$key" =~ ^merge\..+\.driver$ ]]; then
      set+=("$key" 'git merge-file --marker-size=%L -L ours -L base -L theirs %A %O %B')
    fi
  done < <(GIT_CONFIG_COUNT=0 command "${ORVANE_GIT_PROGRAM:-git}" -c core.fsmonitor=false "${at[@]}" config --show-scope --name-only --get-regexp '^(filter|diff|merge|core|credential|remote)\.' 2>/dev/null)
  orvane_git_guard_out=()
  for ((i = 0; i < ${#set[@]}; i += 2)); do
    orvane_git_guard_out+=("GIT_CONFIG_KEY_$n=${set[i]}" "GIT_CONFIG_VALUE_$n=${set[i + 1]}")
    n=$((n + 1))
  done
  orvane_git_guard_out+=("GIT_CONFIG_COUNT=$n")
}
# A status or a diff looks at the commit a nested repository or submodule is at, never into
# it: that would run git there under its own configuration, whose programs nothing here
# overrides. On the command line, above what a .gitmodules of the work tree says.
orvane_git_submodules_shut() {
  local -n orvane_git_shut="$1"
  local i=0
  while ((i < ${#orvane_git_shut[@]})); do
    case "${orvane_git_shut[i]}" in
      -C|-c) i=$((i + 2)) ;;
      -*) i=$((i + 1)) ;;
      status|diff|diff-files|diff-index)
        orvane_git_shut=("${orvane_git_shut[@]:0:i+1}" --ignore-submodules=dirty "${orvane_git_shut[@]:i+1}")
        return ;;
      *) return ;;
    esac
  done
}
git() {
  local -a orvane_git_env=() orvane_git_args=("$@")
  orvane_git_guard orvane_git_env "$@"
  orvane_git_submodules_shut orvane_git_args
  env -u GIT_EXTERNAL_DIFF "${orvane_git_env[@]}" "${ORVANE_GIT_PROGRAM:-git}" "${orvane_git_args[@]}"
}
orvane_git_with_hooks() { ORVANE_GIT_HOOKS=1 git "$@"; }
)sh";

} // namespace

QString GitGuard::shellPrelude()
{
    return QString::fromUtf8(kPrelude);
}

QString GitGuard::diffOptions()
{
    return QStringLiteral("--no-ext-diff --no-textconv");
}

} // namespace orvane
