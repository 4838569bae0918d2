#pragma once

#include "foreman/readiness/PlanReadiness.h"
#include "model/work/SubtaskDraft.h"
#include "readiness/ReadinessRunner.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

class ForemanModel;
class PlanReconnaissance;
struct Project;

// What the plan's facts ask of the areas around the foreman. Main thread.
class PlanFactsNeighbours {
public:
    virtual ~PlanFactsNeighbours() = default;
    // The canonical folders whose tasks are being started right now.
    [[nodiscard]] virtual QSet<QString> launchingFolders() const = 0;
    // The open readiness checks of the last finished run, by the work they hold back.
    [[nodiscard]] virtual ReadinessGaps readinessGaps() const = 0;
    // The project delivers to a client.
    [[nodiscard]] virtual bool isClientProject(const Project& project) const = 0;
};

// What the foreman knows of every folder a plan touches before it proposes the plan: one
// record per folder from the file system, git, the engine snapshot, the readiness checks and
// a read-only look at each folder the plan will change. No step fails the collection: what
// cannot be found out counts as absent, a git run that fails as clean, a look that answers
// nothing as nothing found. Main thread only; git and the file probes run on the pool.
class PlanFacts final {
public:
    // Everything handed in outlives the facts.
    PlanFacts(const ForemanModel& model, PlanFactsNeighbours& neighbours, PlanReconnaissance& reconnaissance);

    // One record per distinct folder of the steps, in the order the folders first appear;
    // `done` on `context`'s thread, never once it is gone. The facts outlive `context`.
    void gather(const std::vector<SubtaskDraft>& steps, QObject* context,
                std::function<void(std::vector<ResourceFacts>)> done);

    // The folders every product connects with source access (read-only), where the project
    // is known.
    [[nodiscard]] QSet<QString> readOnlySourcePaths() const;
    // The product's primary project, where steps on read-only folders are moved; none without
    // a product, a primary project or its record.
    [[nodiscard]] std::optional<PlanReadiness::Host> planHost(const std::optional<QUuid>& productID) const;

    // What the file system and git say of one folder: existence, access, git, a test set-up
    // and uncommitted changes. Blocks on git: any thread but the GUI's.
    struct FolderProbe {
        bool exists = false;
        bool readable = false;
        bool isGitRepo = false;
        bool hasVerification = false;
        bool hasUncommittedChanges = false;
        bool operator==(const FolderProbe&) const = default;
    };
    [[nodiscard]] static FolderProbe probeFolder(const QString& path);

private:
    // The record of one folder as far as the model tells it (name, change, access, busy,
    // capabilities); the file system's part is filled in later.
    [[nodiscard]] ResourceFacts modelFacts(const QString& path, const SubtaskDraft& representative, bool changed,
                                           const std::vector<SubtaskDraft>& steps) const;
    [[nodiscard]] bool writable(const SubtaskDraft& step) const;
    [[nodiscard]] bool busy(const QString& path) const;
    [[nodiscard]] QStringList missingCapabilities(const QString& path, const SubtaskDraft& step,
                                                  const std::vector<SubtaskDraft>& steps) const;
    void reconnoitre(std::vector<ResourceFacts> facts, const std::vector<SubtaskDraft>& steps, QObject* context,
                     std::function<void(std::vector<ResourceFacts>)> done);

    const ForemanModel& m_model;
    PlanFactsNeighbours& m_neighbours;
    PlanReconnaissance& m_reconnaissance;
};

} // namespace orvane
