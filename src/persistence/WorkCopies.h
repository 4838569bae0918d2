#pragma once

#include <QString>
#include <QUuid>

// Work copies: git worktrees of a user's repository, each on a branch of its own, in a folder
// outside the repository. This header is the layout every layer shares (where copies live,
// how their folders, markers and lock reasons are named); the operations on copies reopen the
// namespace in src/workcopies/.
namespace orvane::WorkCopies {

// The copies root: ORVANE_COPIES_DIR when set and not empty, else the data folder's
// "Orvane" ("Orvane-Dev" on the development channel). Nothing is created. Any thread.
[[nodiscard]] QString root();
// The folder holding one folder per work copy: the root's "copies".
[[nodiscard]] QString copiesFolder();
// Makes one of the root's folders ("copies", "jobs", "build-cache") and the root itself, both
// the user's only (0700, existing ones tightened): carried .env files and keystores land in
// them. True when the folder is there afterwards. Any thread.
bool makeRootFolder(const QString& folder);
// The build cache of the copy whose folder is named `copyFolderName`: the root's "build-cache".
[[nodiscard]] QString buildCacheFolder(const QString& copyFolderName);

// Separators between the repository's slug and the id in a copy's folder name.
inline constexpr auto kChatSeparator = "-";
inline constexpr auto kAutomationSeparator = "-auto-";

// A copy's folder: copiesFolder(), then slug(last component of the repository folder),
// the separator and the first 8 hexadecimal digits of `id`, lower-cased.
[[nodiscard]] QString copyFolder(const QString& repositoryFolder, const QString& separator, const QUuid& id);
// Chat and task copies pass the copy's own id.
[[nodiscard]] QString chatCopyFolder(const QString& repositoryFolder, const QUuid& id);
// Automation copies pass the automation's id, so its runs reuse one folder.
[[nodiscard]] QString automationCopyFolder(const QString& repositoryFolder, const QUuid& automationID);

// Where a copy's reports are kept once the copy is gone: the state folder's
// "copies-kept/<ID>/artifacts".
[[nodiscard]] QString keptArtifactsFolder(const QUuid& copyID);

// The marker in a worktree's own git folder that proves the folder is one of ours, and the
// list of files carried into it. Both live outside the working tree, so they are never committed.
inline constexpr auto kCopyMarker = "orvane-copy";
inline constexpr auto kCarriedMarker = "orvane-carried";
inline constexpr auto kParkedPrefix = "parked:";

// An id as the markers and lock reasons write it: upper case, no braces.
[[nodiscard]] QString idText(const QUuid& id);
// The marker text of a live copy (its id) and of a folder parked for its owner.
[[nodiscard]] QString liveMark(const QUuid& copyID);
[[nodiscard]] QString parkedMark(const QUuid& ownerID);
// `git worktree lock --reason` while a copy is live, and after a failed retirement of a parked folder.
[[nodiscard]] QString lockReason(const QUuid& copyID);
[[nodiscard]] QString parkedLockReason(const QUuid& ownerID);

// A file-name-safe word: ASCII letters, digits, "_" and "." kept (case kept), every run
// of other characters one "-", "-" and "." trimmed at both ends, "repo" when empty,
// at most 40 characters.
[[nodiscard]] QString slug(const QString& name);

// A short branch- and file-name-safe word: folded to lower case without diacritics,
// transliterated to Latin, ASCII letters and digits kept, other runs one "-", "run"
// when empty, at most 32 characters with no "-" at either end.
[[nodiscard]] QString branchSlug(const QString& name);

} // namespace orvane::WorkCopies
