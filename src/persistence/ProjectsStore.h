#pragma once

#include "base/Clock.h"
#include "model/chat/DeliveryMode.h"
#include "model/common/KeptElements.h"
#include "model/product/Project.h"
#include "model/product/ProjectKind.h"
#include "model/product/ProjectLiveStatus.h"
#include "persistence/JSONFile.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

class CoalescedWrites;
struct SupervisorSnapshot;

// The project folders the user registered ("projects.json", in order of registration), and
// the live status of each, rebuilt from every engine snapshot and never saved. Folders are
// compared in canonical form (CanonicalPaths). Every change is written at once. Main thread
// only.
//
// Nothing read is lost: the file is read project by project, and a project that cannot be
// read is logged and written back exactly as it was found. A file that cannot be read at
// all is set aside by the reader.
class ProjectsStore final : public QObject {
    Q_OBJECT

public:
    // The engine's instance name of a project folder (the engine client's naming).
    using InstanceNamer = std::function<QString(const QString& folderPath)>;
    // The kind of a folder and the stack names found in it.
    using KindDetector = std::function<std::pair<ProjectKind, std::vector<QString>>(const QString& folderPath)>;

    struct Options {
        CoalescedWrites* writer = nullptr; // the shared writer when null
        Clock now;                         // the current time when empty
        KindDetector detectKind;           // `Unknown` and no stacks when empty
    };

    ProjectsStore(const QString& path, InstanceNamer instanceName, Options options, QObject* parent = nullptr);
    ProjectsStore(const QString& path, InstanceNamer instanceName, QObject* parent = nullptr);

    // ---- reading ----
    [[nodiscard]] const std::vector<Project>& projects() const { return m_projects; }
    [[nodiscard]] const QHash<QUuid, ProjectLiveStatus>& live() const { return m_live; }
    [[nodiscard]] LoadStatus loadStatus() const { return m_loadStatus; }
    // New (never seen before in the process) on every change of the list.
    [[nodiscard]] quint64 revision() const { return m_revision; }
    // Elements of projects.json that could not be read; they are written back unchanged.
    [[nodiscard]] qsizetype unreadableCount() const { return static_cast<qsizetype>(m_unreadable.size()); }

    [[nodiscard]] std::optional<Project> project(const QUuid& id) const;
    // The folders of the projects with these ids, in the ids' order; an id of no project
    // gives nothing (a product's folders: `folders(product.projectIDs())`).
    [[nodiscard]] QStringList folders(const std::vector<QUuid>& ids) const;
    // The first project whose canonical path is the canonical form of `path`.
    [[nodiscard]] std::optional<Project> projectAtPath(const QString& path) const;
    // Pinned first, then by name, case-insensitively in the user's locale.
    [[nodiscard]] std::vector<Project> sortedProjects() const;
    // In stored order.
    [[nodiscard]] std::vector<Project> projectsWithoutDefaultBranch() const;

    // ---- changes ----
    // The project already registered for the folder (nothing written), or a new one under the
    // canonical path, appended and written.
    Project addProject(const QString& path);
    // Written only when the remote or the default branch changed.
    void setGitFacts(const QUuid& id, const std::optional<QString>& remote, const std::optional<QString>& defaultBranch);
    // Written even when the mode was already the same.
    void setDelivery(const QUuid& id, const std::optional<DeliveryMode>& mode);
    // The kind of the folders registered from now on (the products area knows how to tell).
    void setKindDetector(KindDetector detectKind);

    // Rebuilds every project's live status; tells observers only when something changed.
    void refreshLiveStatus(const SupervisorSnapshot& snapshot);

signals:
    void projectsChanged();
    void liveChanged();

private:
    [[nodiscard]] QDateTime now() const;
    void setProjects(std::vector<Project> projects);
    void save() const;

    CoalescedWrites* m_writer;
    Clock m_clock;
    InstanceNamer m_instanceName;
    KindDetector m_detectKind;
    JSONFile<QJsonValue> m_file;
    std::vector<Project> m_projects;
    KeptElements m_unreadable;
    LoadStatus m_loadStatus = LoadStatus::Missing;
    quint64 m_revision = 0;
    QHash<QUuid, ProjectLiveStatus> m_live;
};

} // namespace orvane
