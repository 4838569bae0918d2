#pragma once

#include "engine/process/CommandResult.h"
#include "persistence/WorkCopies.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {
struct WorkCopy;
}

// The one way git is run for work copies, and the small questions every copy operation asks.
//
// Every operation here and in the other work-copy headers blocks until git has answered
// (up to its time-out): call them from a worker thread (QtConcurrent), never from the GUI
// thread. They keep no state, never throw, and fold git trouble into their answers. Keeping two
// operations off one copy at once is the callers' duty.
namespace orvane::WorkCopies {

// Time-out classes: queries and markers; commits and diffs; removing, resetting, cleaning,
// detaching, rebasing and merging; making a worktree and switching a reused one.
enum class GitTime { Query, Commit, Long, Making };

// 60, 120, 300 and 600 seconds, unless shortened.
[[nodiscard]] double timeoutSeconds(GitTime time);
// Tests shorten every class to `seconds` (nothing: the real classes again). Any thread.
void shortenTimeouts(std::optional<double> seconds);

// `git ARGS...` in `folder`: each argument one word, never re-read by a shell, with
// LC_ALL=C, GIT_TERMINAL_PROMPT=0 and GIT_OPTIONAL_LOCKS=0 over the login PATH, the
// repository's core.fsmonitor off and ssh in batch mode. `input` goes to standard input
// (none: an empty one).
[[nodiscard]] CommandResult git(const QStringList& args, const QString& folder, GitTime time,
                                const std::optional<QByteArray>& input = std::nullopt);

// Launched and exited with status 0.
[[nodiscard]] bool succeeded(const CommandResult& result);
// Standard output without white space and newlines at either end.
[[nodiscard]] QString trimmedOutput(const CommandResult& result);
// Output split on NUL, empty pieces dropped.
[[nodiscard]] QStringList splitOnNul(const QString& output);

// The worktree's own git folder.
[[nodiscard]] std::optional<QString> gitDir(const QString& folder);
// The canonical top folder of the worktree that holds `folder`.
[[nodiscard]] std::optional<QString> topLevel(const QString& folder);
// The short name of the branch checked out in `folder`; nothing when HEAD is detached.
[[nodiscard]] std::optional<QString> currentBranch(const QString& folder);
// Whether the full reference ("refs/heads/…", "refs/remotes/origin/…") exists.
[[nodiscard]] bool branchExists(const QString& reference, const QString& folder);
// The repository's default branch: origin's HEAD when it has a local branch, else "main",
// "master" or "develop", else the current branch.
[[nodiscard]] std::optional<QString> defaultBranch(const QString& folder);
// Whether `commit` exists and is contained in `tip` (HEAD when empty).
[[nodiscard]] bool commitExists(const QString& commit, const QString& tip, const QString& folder);
// Whether `copyFolder` is a separate worktree of the repository at `repositoryFolder`.
[[nodiscard]] bool sameRepository(const QString& copyFolder, const QString& repositoryFolder);
// Whether the copy's folder is still this copy: its marker holds the copy's id, it is its
// worktree's top, not the user's repository itself, and shares the user's repository.
[[nodiscard]] bool copyExists(const WorkCopy& copy);
// copyExists, and HEAD is on the copy's branch.
[[nodiscard]] bool copyExistsOnBranch(const WorkCopy& copy);

// Writes the copy marker (text and a line feed) into the folder's git folder, atomically;
// a failed write is ignored.
void markCopy(const QString& text, const QString& folder);
// The marker's text, trimmed; nothing when it cannot be read.
[[nodiscard]] std::optional<QString> copyMarkText(const QString& folder);
// The owner of a parked folder; nothing for a live or unreadable marker.
[[nodiscard]] std::optional<QUuid> readCopyMark(const QString& folder);

// The folder's path below `root` after canonicalising both; empty for the root itself or a
// folder outside it.
[[nodiscard]] QString relativePath(const QString& folder, const QString& root);
// Whether a file may be written at `path`: its nearest existing folder lies inside `root`
// (links resolved) and the path itself is not a symbolic link.
[[nodiscard]] bool isSafeTarget(const QString& path, const QString& root);

// "refs/heads/" and the branch.
[[nodiscard]] QString headsRef(const QString& branch);

// Whether something (a link included, even a dangling one) is at the path.
[[nodiscard]] bool somethingAt(const QString& path);

} // namespace orvane::WorkCopies
