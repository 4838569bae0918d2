#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// What the diagnostics sheet says about one task, as words: the request, the scope the foreman
// chose and the size of the changes. Pure; labels come translated, values as the task holds them.
class TaskDiagnostics final {
public:
    // One line of the scope: a label with its value, or the block of acceptance criteria under
    // its caption (the label), one bullet text per criterion.
    struct ScopeRow {
        enum class Kind { Value, Acceptance };
        Kind kind = Kind::Value;
        QString label;
        QString value;
        QStringList bullets;

        bool operator==(const ScopeRow&) const = default;
    };

    // The task's detail, or its title when the detail holds nothing but blanks.
    [[nodiscard]] static QString askedText(const BacklogTask& task);
    // Mode and verification always; the paths it may change, its acceptance criteria and its
    // branch only when it has them, in that order.
    [[nodiscard]] static std::vector<ScopeRow> scopeRows(const BacklogTask& task);
    // "Broad" when the foreman chose none.
    [[nodiscard]] static QString runModeWord(std::optional<RunMode> mode);
    // "Standard" when the foreman chose none.
    [[nodiscard]] static QString verificationWord(std::optional<VerificationProfile> profile);
    // Files changed, lines added and removed.
    [[nodiscard]] static QString changesSummary(const ReviewPackage& package);
};

} // namespace orvane
