#pragma once

#include "foreman/readiness/PlanReadiness.h"
#include "model/product/Project.h"
#include "model/work/SubtaskDraft.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ProjectsStore;
class ForemanTurn;
class ForemanTurnNeighbours;

// What drafting a plan asks of the areas around the foreman. Main thread.
class PlanDraftingNeighbours {
public:
    virtual ~PlanDraftingNeighbours() = default;
    using Steps = std::function<void(const std::vector<SubtaskDraft>&)>;
    using Facts = std::function<void(const std::vector<ResourceFacts>&)>;

    // The planning model's steps for the message; with an agreed plan, that plan rebuilt after
    // the clarification. Empty when nothing usable came back; never within the call.
    virtual void planSubtasks(const QString& message, const std::optional<Project>& placed, bool visual,
                              const std::vector<Project>& candidates, const std::vector<SubtaskDraft>& agreed,
                              const QString& clarification, Steps done) = 0;
    // The folders products connect read-only.
    [[nodiscard]] virtual QSet<QString> readOnlySourcePaths() const = 0;
    // Where steps on read-only folders are moved for the product.
    [[nodiscard]] virtual std::optional<PlanReadiness::Host> planHost(const QUuid& productID) const = 0;
    // One record per folder of the steps, always delivered.
    virtual void planFacts(const std::vector<SubtaskDraft>& steps, Facts done) = 0;
};

// New work from the director's message: placed in a project, split into steps by the planning
// model, checked against the folders it touches, enriched with what the check found and kept
// as the product's pending proposal until he confirms it. A pending plan is redrawn from his
// clarification the same way. A result that comes back after a newer message to the same
// product is dropped without a word. Nothing is created here. Main thread only.
class PlanDrafting final {
public:
    static constexpr qsizetype kTitleFromMessage = 90;

    // Everything handed in outlives the drafting; answers that come after it are dropped.
    PlanDrafting(const ProjectsStore& projects, ForemanTurn& turn, ForemanTurnNeighbours& foreman, PlanDraftingNeighbours& plans);

    // The router asked for new work: placed (read-only places excluded), the router's words
    // said, then the plan drafted under the product's current round.
    void startTaskCreation(const QString& text, const std::optional<QString>& target, bool visual, const QString& reply,
                           const QUuid& productID);
    // The message split into steps and proposed, unless the round moved on meanwhile.
    void draftPlan(const QString& message, const std::optional<Project>& placed, bool visual, const QUuid& productID,
                   qint64 round);
    // The agreed plan rebuilt after the clarification and proposed again; the pending one
    // stays when nothing usable comes back.
    void revisePlan(const QString& sourceRequest, const std::vector<SubtaskDraft>& agreed, const QString& clarification,
                    qint64 round, const QUuid& productID);

    [[nodiscard]] static QString nothingToWorkIn();
    [[nodiscard]] static QString revisionFailed();
    // How the clarification changed the plan's step count.
    [[nodiscard]] static QString changeMessage(qsizetype before, qsizetype after);
    // The one step the message makes when the planning model split nothing.
    [[nodiscard]] static SubtaskDraft stepFromMessage(const QString& message, const Project& project, bool visual);
    // What the next request of a clarified plan is: every clarification appended.
    [[nodiscard]] static QString clarifiedSource(const QString& sourceRequest, const QString& clarification);

private:
    // Read-only steps moved, the folders' facts gathered, the steps enriched, then proposed
    // with the readiness note after the plan's text.
    void proposePlan(const std::vector<SubtaskDraft>& steps, const QString& sourceMessage, const QString& leadIn,
                     const QUuid& productID);
    [[nodiscard]] bool stillCurrent(const QUuid& productID, qint64 round) const;
    void askWhere(const QUuid& productID);

    const ProjectsStore& m_projects;
    ForemanTurn& m_turn;
    ForemanTurnNeighbours& m_foreman;
    PlanDraftingNeighbours& m_plans;
    // The context of every answer: what comes back after the drafting is gone is dropped.
    QObject m_context;
};

} // namespace orvane
