#pragma once

#include "engine/files/LookResult.h"
#include "foreman/readiness/PlanReadiness.h"
#include "model/snapshot/WorkerEnvironment.h"
#include "model/work/SubtaskDraft.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace orvane {

class ProductLookups;
struct Project;

// What a plan's read-only looks ask of the engine client. Main thread.
class ReconnaissanceNeighbours {
public:
    virtual ~ReconnaissanceNeighbours() = default;
    // What the engine recorded of an unattended worker's tools and servers; none when nothing is.
    [[nodiscard]] virtual std::optional<WorkerEnvironment> workerEnvironment() = 0;
    // Claude Code looks into the folder with read-only tools; `done` on `context`'s thread,
    // never once `context` is gone.
    virtual void lookAtProject(const QString& prompt, const QString& folder, std::chrono::seconds idle,
                               std::chrono::seconds timeout, QObject* context,
                               std::function<void(const LookResult&)> done) = 0;
};

// Before a plan is proposed, one short read-only look of Claude Code at each folder the plan
// will change: which files will most likely change, one command that can verify the result
// there, and what an unattended run will lack. A look that fails in any way answers nothing
// for its folder and leaves the others alone. Main thread only.
class PlanReconnaissance final {
public:
    static constexpr std::chrono::seconds kIdle{40};
    static constexpr std::chrono::seconds kLimit{90};
    static constexpr qsizetype kMostFiles = 8;
    static constexpr qsizetype kMostNeeds = 4;
    // Characters of a step's detail the prompt quotes.
    static constexpr qsizetype kDetailShown = 600;

    // What one look found.
    struct Look {
        QStringList writeSet;
        QStringList needs;
        std::optional<QString> verify;
        bool operator==(const Look&) const = default;
    };
    // One folder's look, under the caller's position number.
    struct Finding {
        int index = 0;
        Look look;
        bool operator==(const Finding&) const = default;
    };

    // `neighbours` outlives the reconnaissance.
    explicit PlanReconnaissance(ReconnaissanceNeighbours& neighbours);

    // Looks at every (index, facts) folder at once with the plan's steps in it; `done` on
    // `context`'s thread with one finding per folder, in the order the looks finished.
    void reconnoitre(const std::vector<std::pair<int, ResourceFacts>>& targets, const std::vector<SubtaskDraft>& steps,
                     QObject* context, std::function<void(std::vector<Finding>)> done);
    // One look at the folder with the steps that land in it.
    void lookAt(const std::vector<SubtaskDraft>& steps, const QString& folder, QObject* context,
                std::function<void(Look)> done);

    // The look's question: the plan in this folder, the worker's environment and the JSON
    // answer asked for.
    [[nodiscard]] static QString prompt(const std::vector<SubtaskDraft>& steps, const QString& environmentBlock);
    // The JSON object between the answer's first "{" and last "}"; nothing found for any
    // other ending or shape.
    [[nodiscard]] static Look readAnswer(const LookResult& result);
    // The project delivers to a client, asked as a task in that project would be.
    [[nodiscard]] static bool isClientProject(const ProductLookups& lookups, const Project& project);

private:
    ReconnaissanceNeighbours& m_neighbours;
};

} // namespace orvane
