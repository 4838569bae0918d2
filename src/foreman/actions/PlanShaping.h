#pragma once

#include "model/work/SubtaskDraft.h"

#include <QString>

#include <utility>
#include <vector>

namespace orvane {

// The texts a multi-step plan is shown and filed under, and whether its steps are
// independent variants of one idea. Pure.
class PlanShaping final {
public:
    // The proposal's question for the steps (at least one).
    [[nodiscard]] static QString proposalText(const std::vector<SubtaskDraft>& steps);
    // More than two steps, none waiting for another, all placed in one project, and enough
    // titles saying "variant" in one of its words.
    [[nodiscard]] static bool looksLikeVariants(const std::vector<SubtaskDraft>& steps);
    // Project name and step count per placed project, in the order of each project's first step.
    [[nodiscard]] static std::vector<std::pair<QString, int>> projectGroups(const std::vector<SubtaskDraft>& steps);
    // The one title of the work made from the steps (at least one).
    [[nodiscard]] static QString summaryTitle(const std::vector<SubtaskDraft>& steps, bool variants,
                                              const QString& message);
    // The branch of a variant: "variant/<number>-<slug of the title>".
    [[nodiscard]] static QString variantSlug(int number, const QString& title);
};

} // namespace orvane
