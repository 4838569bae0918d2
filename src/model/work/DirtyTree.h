#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The engine's report on uncommitted changes in a folder: the last line of its dirty-state
// command's output. Read strictly: every key but "author" is required.
struct DirtyTree {
    struct Entry {
        // Git's two-letter short status: index side, then working tree; "??" when untracked.
        QString xy;
        QString path;

        [[nodiscard]] QString identity() const { return xy + path; }
        bool operator==(const Entry&) const = default;
    };

    enum class ChangeKind { Changed, Added, Deleted, Renamed, Untracked, Conflicted };

    bool dirty = false;
    bool unborn = false;
    QString head;
    QString branch;
    // Handed back with the user's answer, so the engine acts only on the changes shown.
    QString digest;
    std::optional<QString> author;
    bool keepPossible = false;
    int total = 0;
    // May list fewer paths than `total`.
    std::vector<Entry> files;

    [[nodiscard]] static std::optional<DirtyTree> decode(const QString& output);
    [[nodiscard]] static ChangeKind changeKind(const QString& xy);
    // Some changes are staged and others are not, so a commit would take more than the index.
    [[nodiscard]] bool partlyStaged() const;
    [[nodiscard]] QString defaultCommitMessage() const;
    // The changed files as plain text, one "mark  path" line each for the first `limit`
    // listed, then "and N more" for every change not shown, listed or not: `files` may hold
    // fewer than `total`.
    [[nodiscard]] QString fileLines(int limit) const;

    bool operator==(const DirtyTree&) const = default;
};

// The mark shown beside a changed file.
[[nodiscard]] QString changeMark(DirtyTree::ChangeKind kind);

} // namespace orvane
