#pragma once

#include "foreman/readiness/PlanReadiness.h"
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

    // What a plan's steps carry into their runs from the readiness facts, applied in this
    // order (defined in foreman/plans/PlanShapingSteps.cpp).
    // Each step in a folder whose look found likely files is told of them, as a hint.
    [[nodiscard]] static std::vector<SubtaskDraft> addReconnaissance(std::vector<SubtaskDraft> steps,
                                                                     const std::vector<ResourceFacts>& facts);
    // Every step carries what the director agreed about the gaps, when anything was.
    [[nodiscard]] static std::vector<SubtaskDraft> addAgreedContract(std::vector<SubtaskDraft> steps,
                                                                     const std::vector<ReadinessGap>& gaps);
    // Each step's holds become the plan's holds on its folder or its resource; unchanged
    // when the plan has none.
    [[nodiscard]] static std::vector<SubtaskDraft> attachHolds(std::vector<SubtaskDraft> steps,
                                                               const std::vector<ReadinessGap>& gaps,
                                                               const std::vector<ResourceFacts>& facts);
    // The readiness paragraphs for the proposal ("\n\n" first), empty when there is nothing
    // to say. A message that already speaks of commits or branches drops the uncommitted
    // changes gap.
    [[nodiscard]] static QString readinessNote(const std::vector<ResourceFacts>& facts,
                                               const std::vector<PlanReadiness::MovedStep>& moved,
                                               const QString& message);
    // The steps in exactly this folder, in order.
    [[nodiscard]] static std::vector<SubtaskDraft> stepsIn(const QString& projectPath,
                                                           const std::vector<SubtaskDraft>& steps);
};

} // namespace orvane
