#pragma once

#include "engine/process/CommandResult.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <expected>

namespace orvane::WorkCopies {

// Why a work-copy operation did not do what it was asked. Operations never throw: git
// trouble folds into one of these. Two failures are equal when case and payload are equal.
struct Failure {
    enum class Kind {
        NoBase,          // text: the branch asked for (empty: none could be told)
        LowDisk,         // freeGB
        CreateFailed,    // text: what went wrong
        Conflict,        // paths: the unmerged paths
        TargetDirty,     // text: the target branch
        TargetElsewhere, // text: the checkout that holds the target branch
        GitFailed,       // text: shown unchanged
        NotARepository,
        NotOurs,
        TargetMoved,
        NothingToMerge,
        UntrackedInTheWay, // paths: files of the user's folder that git does not track, where the merge puts its own
    };

    Kind kind = Kind::GitFailed;
    QString text;
    QStringList paths;
    qint64 freeGB = 0;

    [[nodiscard]] static Failure noBase(const QString& branch) { return {Kind::NoBase, branch, {}, 0}; }
    [[nodiscard]] static Failure lowDisk(qint64 freeGB) { return {Kind::LowDisk, {}, {}, freeGB}; }
    [[nodiscard]] static Failure createFailed(const QString& detail) { return {Kind::CreateFailed, detail, {}, 0}; }
    [[nodiscard]] static Failure conflict(const QStringList& paths) { return {Kind::Conflict, {}, paths, 0}; }
    [[nodiscard]] static Failure targetDirty(const QString& branch) { return {Kind::TargetDirty, branch, {}, 0}; }
    [[nodiscard]] static Failure targetElsewhere(const QString& folder) { return {Kind::TargetElsewhere, folder, {}, 0}; }
    [[nodiscard]] static Failure gitFailed(const QString& text) { return {Kind::GitFailed, text, {}, 0}; }
    [[nodiscard]] static Failure notARepository() { return {Kind::NotARepository, {}, {}, 0}; }
    [[nodiscard]] static Failure notOurs() { return {Kind::NotOurs, {}, {}, 0}; }
    [[nodiscard]] static Failure targetMoved() { return {Kind::TargetMoved, {}, {}, 0}; }
    [[nodiscard]] static Failure nothingToMerge() { return {Kind::NothingToMerge, {}, {}, 0}; }
    [[nodiscard]] static Failure untrackedInTheWay(const QStringList& paths) { return {Kind::UntrackedInTheWay, {}, paths, 0}; }

    bool operator==(const Failure&) const = default;
};

// A value or the failure that stopped it; `Done` for operations that answer nothing on success.
template <typename T>
using Outcome = std::expected<T, Failure>;
struct Done {
    bool operator==(const Done&) const = default;
};

// The user's text for a failure, in the interface language; numbers in `locale`.
[[nodiscard]] QString copyErrorText(const Failure& failure, const QLocale& locale = QLocale());

// What a failed git command said: its combined output trimmed at both ends, then its last
// 600 characters.
[[nodiscard]] QString gitText(const CommandResult& result);
inline constexpr qsizetype kGitTextLimit = 600;

} // namespace orvane::WorkCopies
