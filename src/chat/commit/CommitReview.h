#pragma once

#include "agents/advice/CommitAdvisor.h"
#include "model/product/SettingsChoices.h"
#include "model/work/CommitPreview.h"
#include "model/work/DirtyTree.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace orvane {

// Where the commit sheet's review of the changes stands. The commit waits for the engine's
// preview: only a completed scan that found nothing like a secret lets it through (an advice
// that fails or is late does not hold it back).
struct CommitReview {
    enum class Stage {
        // The engine's preview is on its way: nothing has been checked yet.
        Checking,
        // The preview passed; Claude's advice is on its way.
        Reading,
        Advised,
        Secrets,
        // The preview passed but no advice could be had.
        Unavailable,
        // The preview failed, could not be read, came too late or its scan did not complete.
        Unchecked,
    };

    Stage stage = Stage::Checking;
    // With Advised.
    CommitAdvisor::Advice advice;
    // With Secrets: the paths as the engine names them.
    std::vector<QString> secrets;

    // What the engine's preview (none: failed, unreadable or late) leads to. Reading means
    // Claude is to be asked with the preview.
    [[nodiscard]] static CommitReview afterPreview(const std::optional<CommitPreview>& preview);
    [[nodiscard]] static CommitReview afterAdvice(const std::optional<CommitAdvisor::Advice>& advice);

    // The commit may be made from this review, concerns aside.
    [[nodiscard]] bool clearsCommit() const;
    [[nodiscard]] bool hasConcerns() const { return stage == Stage::Advised && !advice.concerns.empty(); }

    bool operator==(const CommitReview&) const = default;
};

// What the commit button depends on.
struct CommitSheetState {
    bool hasAuthor = false;
    QString message;
    CommitReview review;
    bool concernsAcknowledged = false;
};

[[nodiscard]] bool canCommit(const CommitSheetState& state);

// "English", "Ukrainian" or "Russian": the interface language setting, or for the system
// setting the first two letters of the active interface code.
[[nodiscard]] QString commitAdviceLanguage(AppLanguage interfaceLanguage, const QString& activeLanguageCode);

// Whether the user has typed in the message field, and whether the branch has a commit yet.
enum class CommitMessageField { Untouched, Edited };
enum class CommitBranch { Born, Unborn };
// The message an advice puts in the field: none while the user has typed in it or for a
// first commit (it keeps "Initial commit").
[[nodiscard]] std::optional<QString> messageFromAdvice(const CommitAdvisor::Advice& advice, CommitMessageField field,
                                                       CommitBranch branch);

// The sheet's localized lines for a tree: the count (with the branch when there is one), the
// note on partly staged changes, and the rest the engine did not list.
[[nodiscard]] QString commitFilesLine(const DirtyTree& tree);
[[nodiscard]] std::optional<QString> commitPartlyStagedLine(const DirtyTree& tree);
[[nodiscard]] std::optional<QString> commitUnlistedLine(const DirtyTree& tree);

// The line under the message for a stage without its own box (Checking, Reading, Advised
// without concerns, Unavailable, Unchecked).
[[nodiscard]] QString commitReviewLine(const CommitReview& review);

// How long the sheet waits: the engine's preview, then Claude's advice. Tests shorten them.
struct CommitSheetLimits {
    std::chrono::milliseconds preview{std::chrono::seconds(60)};
    std::chrono::milliseconds advice{std::chrono::seconds(90)};
};

} // namespace orvane
