#pragma once

#include "model/work/Evidence.h"
#include "model/work/ReportManifest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace orvane {

struct MergeReadiness;

// One changed file of a reviewed branch; a binary file has no line counts (0 and 0).
struct DiffFile {
    QString path;
    qint64 added = 0;
    qint64 removed = 0;

    [[nodiscard]] const QString& id() const { return path; }
    bool operator==(const DiffFile&) const = default;
};

// What came of merging a reviewed branch into its target.
struct MergeOutcome {
    struct Merged { bool operator==(const Merged&) const = default; };
    struct TargetDirty { bool operator==(const TargetDirty&) const = default; };
    struct Conflicts { bool operator==(const Conflicts&) const = default; };
    struct NoBranch { bool operator==(const NoBranch&) const = default; };
    struct SameBranch { bool operator==(const SameBranch&) const = default; };
    struct NotReached { bool operator==(const NotReached&) const = default; };
    struct Failed {
        QString text;
        bool operator==(const Failed&) const = default;
    };

    std::variant<Merged, TargetDirty, Conflicts, NoBranch, SameBranch, NotReached, Failed> value;

    bool operator==(const MergeOutcome&) const = default;
};

// Everything the review of a finished task needs, gathered anew for each review screen or
// action (starting from `empty`) and thrown away with it.
struct ReviewPackage {
    // The diff is cut at this many UTF-8 bytes.
    static constexpr qsizetype kDiffCutBytes = 80'000;

    QString projectPath;
    QString projectName;
    std::optional<QString> branch;
    std::optional<QString> baseRef;
    std::optional<QString> baseBranch;
    std::optional<QString> mergeTarget;
    std::optional<QString> headSHA;
    std::optional<QString> mismatch;
    std::vector<DiffFile> changedFiles;
    qint64 insertions = 0;
    qint64 deletions = 0;
    std::vector<QString> commits;
    QString diffText;
    bool truncatedDiff = false;
    std::optional<Evidence> evidence;
    std::optional<QString> auditFile;
    std::optional<QString> auditExcerpt;
    std::optional<QString> decisionsExcerpt;
    std::optional<QString> blockedExcerpt;
    std::optional<QString> reviewDebtExcerpt;
    std::optional<QString> reviewState;
    std::optional<QString> reviewVerdict;
    std::optional<QString> disposition;
    std::vector<QString> findings;
    qint64 scopeViolationCount = 0;
    QDateTime loadedAt;
    std::optional<ReportManifest> reportManifest;
    std::optional<QString> reportDirectory;

    bool operator==(const ReviewPackage&) const = default;

    // The package of a project whose facts could not be gathered.
    [[nodiscard]] static ReviewPackage empty(const QString& projectPath,
                                             const QDateTime& now = QDateTime::currentDateTimeUtc());

    // Sets the changed files and the line sums that go with them.
    void setChangedFiles(std::vector<DiffFile> files);
    // Sets the diff from git's output, marked truncated when its writer says it `cut` it or
    // when it is longer than kDiffCutBytes (then cut here). A cut diff never ends inside a
    // character: one the cut went through is left out whole.
    void setDiff(const QByteArray& utf8, bool cut);

    [[nodiscard]] static QString mergeOutcomeText(const MergeOutcome& outcome);
    // The one sentence that stands in the way of accepting the task, or none.
    [[nodiscard]] static std::optional<QString> mergeHint(const MergeReadiness& readiness);
};

} // namespace orvane
