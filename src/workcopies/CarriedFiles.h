#pragma once

#include <QString>
#include <QStringList>

// Carrying local files: ignored files a project needs to build or run (environment files,
// local properties, build settings), copied from the user's folder into a new copy and listed
// in the copy's "orvane-carried" marker. Blocking, like every work-copy operation: call off
// the GUI thread. What is carried is never logged: these files hold secrets.
namespace orvane::WorkCopies {

// At most this much file content per carry; a file that would pass it is skipped, a later
// smaller one may still fit.
inline constexpr qint64 kCarryBudget = 64LL * 1024 * 1024;
// Candidates offered for choosing are at most this large and three components deep.
inline constexpr qint64 kCandidateSizeLimit = 1024LL * 1024;
inline constexpr int kCandidateDepth = 3;

// Copies the ignored files that the source's .worktreeinclude selects, then the chosen ones,
// into `destination`: regular files only (a link or folder is never carried), never outside
// the destination, within the budget. Answers the relative paths carried, in order.
[[nodiscard]] QStringList copyLocalFiles(const QString& source, const QString& destination, const QStringList& chosen);
// Writes the carried list into the copy's marker (NUL between entries), or removes the
// marker for an empty list. Errors are ignored.
void markCarriedFiles(const QStringList& files, const QString& copyFolder);
// Deletes the regular files the marker lists from the copy (never through a link, never
// outside it), then the marker. Folders made for them stay.
void removeCarriedFiles(const QString& copyFolder);
// Ignored local files worth offering for carrying (local-file names, ".env.*" but not
// examples and samples, ".xcconfig"), sorted.
[[nodiscard]] QStringList localFileCandidates(const QString& folder);
// What the folder's .worktreeinclude selects among its ignored files.
[[nodiscard]] QStringList worktreeIncludeFiles(const QString& folder);
// True for build output, clutter and paths already carried: not worth carrying or keeping.
[[nodiscard]] bool skipsCarriedPath(const QString& path, const QStringList& carried);

} // namespace orvane::WorkCopies
