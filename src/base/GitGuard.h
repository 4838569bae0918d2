#pragma once

#include <QString>

namespace orvane {

// The one place that says how the application runs git in a user's repository or a work
// copy: none of the repository's own programs runs. A repository (or an agent that wrote
// into it) can name programs for git to run: hooks, an fsmonitor command, filters (clean,
// smudge, process), diff drivers (textconv, a command), an external diff and merge drivers.
// Every script that runs git starts with `shellPrelude()`; its calls to `git` then go
// through the guard.
class GitGuard final {
public:
    // Bash text that defines, for the rest of the script:
    // - `orvane_git_guard ARRAY [GIT-ARGS...]`: the settings, as env(1) arguments, into the
    //   array named ARRAY, for the repository git would run in (the -C options at the
    //   front, else the current folder): hooks pointed at /dev/null, fsmonitor, automatic
    //   gc, signing and ext:: addresses off, and each filter, diff and merge driver, ssh
    //   command, askpass, credential helper and remote pack program that the repository's
    //   own configuration (.git/config, its worktree config and what they include) names
    //   overridden, in GIT_CONFIG_KEY_<n> settings (above every config file, and never split
    //   at an "=" of a name the repository chose). A filter is emptied (files go as they
    //   are), a merge driver becomes git's own text merge, a textconv or diff command an
    //   empty one git cannot run (diff callers pass `diffOptions()`). Drivers of the user's
    //   own configuration (git-lfs) stay. Nested repositories and submodules are never
    //   entered, where their own configuration would name programs: no recursion into
    //   submodules, and a status or a diff gets --ignore-submodules=dirty on its command line
    //   (above what a .gitmodules says), looking only at the commit a submodule is at.
    // - `git ARGS...`: git under those settings (the program ORVANE_GIT_PROGRAM names when
    //   set, else "git" of PATH).
    // - `orvane_git_with_hooks ARGS...`: the same, but the repository's hooks run: only for
    //   the merge the user asked for.
    [[nodiscard]] static QString shellPrelude();
    // What a diff, log -p or show is also given: "--no-ext-diff --no-textconv".
    [[nodiscard]] static QString diffOptions();
};

} // namespace orvane
