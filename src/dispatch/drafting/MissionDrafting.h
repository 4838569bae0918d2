#pragma once

#include "model/product/Project.h"
#include "model/work/SubtaskDraft.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class DraftingNeighbours;
class ProjectsStore;

// One-shot agent drafting: a raw note becomes a mission with checkable acceptance criteria,
// and a director's message becomes a plan of steps that can each be accepted on its own (or
// an agreed plan is rebuilt after a clarification). The prompts ask for exactly one JSON
// value; the answer is read tolerantly, each missing or malformed value taking a fixed
// fallback. Nothing is reported: no answer gives no draft, and the caller keeps what it had.
//
// The drafting calls are asynchronous and main thread only; the readers and prompts are pure.
class MissionDrafting final {
public:
    struct Drafted {
        QString mission;
        std::vector<QString> acceptance;
        bool operator==(const Drafted&) const = default;
    };
    using MissionDone = std::function<void(const std::optional<Drafted>&)>;
    using PlanDone = std::function<void(const std::vector<SubtaskDraft>&)>;

    // Both outlive this object. An answer that arrives after it is gone is dropped.
    MissionDrafting(const ProjectsStore& projects, DraftingNeighbours& neighbours);

    // The note drafted by Codex in the project's folder; none when the agent gave no answer.
    void draftMission(const QString& note, const std::optional<QString>& projectName,
                      const std::optional<QString>& projectFolder, MissionDone done);
    // The message split into steps, or with an agreed plan, that plan rebuilt after the
    // clarification. Without candidates, every registered project is one. Empty when nothing
    // usable came back; always delivered later, never within the call.
    void draftPlan(const QString& message, const std::optional<QUuid>& defaultProjectID, bool visualDefault,
                   const std::optional<std::vector<Project>>& candidates, const std::vector<SubtaskDraft>& agreed,
                   const QString& clarification, PlanDone done);

    // The line that stands for a step of an agreed plan: "3. Login [site] (після 1)".
    [[nodiscard]] static QString planStepLine(int position, const SubtaskDraft& step);

    [[nodiscard]] static QString missionPrompt(const QString& note, const std::optional<QString>& projectName);
    // The JSON object between the first "{" and the last "}"; any other answer is the mission
    // as a whole.
    [[nodiscard]] static Drafted readMission(const QString& answer);

    [[nodiscard]] static QString planPrompt(const QString& message, const std::vector<Project>& candidates,
                                            const std::optional<Project>& defaultProject,
                                            const std::vector<SubtaskDraft>& agreed, const QString& clarification);
    // The JSON array between the first "[" and the last "]": 1 to 12 objects, each with a
    // title. Anything else gives no steps.
    [[nodiscard]] static std::vector<SubtaskDraft> readPlan(const QString& answer, const std::vector<Project>& candidates,
                                                            const std::optional<Project>& defaultProject,
                                                            bool visualDefault);

private:
    const ProjectsStore& m_projects;
    DraftingNeighbours& m_neighbours;
    // The context of every agent call: answers for a drafting that is gone are dropped.
    QObject m_calls;
};

} // namespace orvane
