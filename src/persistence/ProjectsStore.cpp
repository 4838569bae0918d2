/*
 * Keeps the projects in memory and in one JSON file, and works out a live status for each from
 * supervisor snapshots. An edit copies the list, changes the copy and passes it to setProjects,
 * which stores and signals only a real difference; the save comes after. Searches by folder put
 * both sides through canonicalPath, so they compare one form of a path with the same form. The
 * live status stays apart in m_live, is rebuilt whole at each refresh and is not part of what save
 * writes.
 */
#include "persistence/ProjectsStore.h"

#include "model/common/Json.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/StoreList.h"
#include "persistence/StoreRevision.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

namespace orvane {

ProjectsStore::ProjectsStore(const QString& path, InstanceNamer instanceName, Options options, QObject* parent)
    : QObject(parent)
    , m_writer(options.writer ? options.writer : &CoalescedWrites::shared())
    , m_clock(std::move(options.now))
    , m_instanceName(std::move(instanceName))
    , m_detectKind(std::move(options.detectKind))
    , m_file(path, *m_writer)
{
    // Only an object can hold a date to trim; other values go to Project::fromJson as they are, to
    // be judged there.
    StoreList<Project> list = loadStoreList<Project>(*m_writer, m_file.path(), [](const QJsonValue& v) {
        return Project::fromJson(v.isObject() ? QJsonValue(storelist::wholeSecondDates(v.toObject(), {QStringLiteral("addedAt")}))
                                              : v);
    });
    m_projects = std::move(list.items);
    m_revision = nextStoreRevision();
    m_unreadable = std::move(list.unreadable);
    m_loadStatus = list.status;
}

ProjectsStore::ProjectsStore(const QString& path, InstanceNamer instanceName, QObject* parent)
    : ProjectsStore(path, std::move(instanceName), Options{}, parent)
{
}

QDateTime ProjectsStore::now() const
{
    return json::wholeSeconds(timeNow(m_clock));
}

void ProjectsStore::setProjects(std::vector<Project> projects)
{
    // An equal list keeps its revision and sends nothing. Otherwise the revision is renewed before
    // the signal, so listeners read a list and a number that belong together.
    if (projects == m_projects)
        return;
    m_projects = std::move(projects);
    m_revision = nextStoreRevision();
    emit projectsChanged();
}

void ProjectsStore::save() const
{
    // The elements that could not be read are written along with the projects, or a save would
    // lose them.
    m_file.save(storeListJson(m_projects, m_unreadable));
}

std::optional<Project> ProjectsStore::project(const QUuid& id) const
{
    const auto it = std::find_if(m_projects.begin(), m_projects.end(), [&id](const Project& p) { return p.id == id; });
    if (it == m_projects.end())
        return std::nullopt;
    return *it;
}

QStringList ProjectsStore::folders(const std::vector<QUuid>& ids) const
{
    QStringList out;
    for (const QUuid& id : ids) {
        // An unknown id is passed over, so the result can be shorter than ids and positions need
        // not line up. An id given twice yields its folder twice.
        const auto it = std::find_if(m_projects.begin(), m_projects.end(), [&id](const Project& p) { return p.id == id; });
        if (it != m_projects.end())
            out.append(it->path);
    }
    return out;
}

std::optional<Project> ProjectsStore::projectAtPath(const QString& path) const
{
    const QString canonical = CanonicalPaths::canonicalPath(path);
    const auto it = std::find_if(m_projects.begin(), m_projects.end(), [&canonical](const Project& p) {
        // Stored paths are converted too, since one read from the file may be in another form than
        // the ones addProject stores.
        return CanonicalPaths::canonicalPath(p.path) == canonical;
    });
    if (it == m_projects.end())
        return std::nullopt;
    return *it;
}

std::vector<Project> ProjectsStore::sortedProjects() const
{
    QCollator collator; // the user's locale
    // Names that differ only in case compare as equal and keep their stored order. A pinned "zeta"
    // still comes before an unpinned "Alpha", as the pin is compared first.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Project> sorted = m_projects;
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const Project& a, const Project& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return collator.compare(a.name, b.name) < 0;
    });
    return sorted;
}

std::vector<Project> ProjectsStore::projectsWithoutDefaultBranch() const
{
    std::vector<Project> out;
    std::copy_if(m_projects.begin(), m_projects.end(), std::back_inserter(out),
                 [](const Project& p) { return !p.defaultBranch; });
    return out;
}

Project ProjectsStore::addProject(const QString& path)
{
    // A folder that is already listed gives back its existing project, with no signal and no
    // write, so the call can be repeated.
    const QString canonical = CanonicalPaths::canonicalPath(path);
    for (const Project& project : m_projects) {
        if (CanonicalPaths::canonicalPath(project.path) == canonical)
            return project;
    }
    Project project;
    project.id = QUuid::createUuid();
    // The root folder has no last path part and fileName() would be empty, so the path itself
    // becomes the name.
    project.name = canonical == QLatin1String("/") ? canonical : QFileInfo(canonical).fileName();
    project.path = canonical;
    // Without a detector the kind and stacks keep the defaults of Project. A detector set later
    // affects later additions and does not revisit the projects already listed.
    if (m_detectKind)
        std::tie(project.kind, project.stacks) = m_detectKind(canonical);
    project.addedAt = now();
    // Has to follow the detection, because the command is chosen by the detected kind.
    project.buildCommand = defaultBuildCommand(project.kind);

    std::vector<Project> projects = m_projects;
    projects.push_back(project);
    setProjects(std::move(projects));
    save();
    return project;
}

void ProjectsStore::setKindDetector(KindDetector detectKind)
{
    m_detectKind = std::move(detectKind);
}

void ProjectsStore::setGitFacts(const QUuid& id, const std::optional<QString>& remote,
                                const std::optional<QString>& defaultBranch)
{
    const auto it = std::find_if(m_projects.begin(), m_projects.end(), [&id](const Project& p) { return p.id == id; });
    if (it == m_projects.end())
        return;
    // Facts that are already stored cause no write, whereas setDelivery saves whenever the project
    // exists. A difference in either value replaces both, so an empty one clears what was stored.
    if (it->gitRemote == remote && it->defaultBranch == defaultBranch)
        return;
    std::vector<Project> projects = m_projects;
    // The iterator points into m_projects, so its offset is used to reach the same project in the
    // copy.
    Project& project = projects[static_cast<size_t>(it - m_projects.begin())];
    project.gitRemote = remote;
    project.defaultBranch = defaultBranch;
    setProjects(std::move(projects));
    save();
}

void ProjectsStore::setDelivery(const QUuid& id, const std::optional<DeliveryMode>& mode)
{
    const auto it = std::find_if(m_projects.begin(), m_projects.end(), [&id](const Project& p) { return p.id == id; });
    if (it == m_projects.end())
        return;
    std::vector<Project> projects = m_projects;
    projects[static_cast<size_t>(it - m_projects.begin())].delivery = mode;
    setProjects(std::move(projects));
    save();
}

void ProjectsStore::refreshLiveStatus(const SupervisorSnapshot& snapshot)
{
    // One moment for the whole refresh, so the phases of all instances are judged against the same
    // time.
    const QDateTime moment = timeNow(m_clock);
    // Converts the queue paths once up front instead of once per project. The results keep the
    // positions of the queue entries, which the lookup of the last outcome relies on.
    const auto canonicalPaths = [](const auto& entries) {
        std::vector<QString> paths;
        paths.reserve(entries.size());
        for (const auto& entry : entries)
            paths.push_back(CanonicalPaths::canonicalPath(entry.projectPath));
        return paths;
    };
    const std::vector<QString> pending = canonicalPaths(snapshot.queue.pending);
    const std::vector<QString> needsUser = canonicalPaths(snapshot.queue.needsUser);
    const std::vector<QString> done = canonicalPaths(snapshot.queue.done);

    QHash<QUuid, ProjectLiveStatus> live;
    for (const Project& project : m_projects) {
        const QString folder = CanonicalPaths::canonicalPath(project.path);
        const QString name = m_instanceName(project.path);
        const auto instance = std::find_if(snapshot.instances.begin(), snapshot.instances.end(),
                                           [&name](const SupervisorInstance& i) { return i.slug == name; });

        ProjectLiveStatus status;
        if (instance != snapshot.instances.end()) {
            // A live watchdog with no result means supervised and healthy; a result with no
            // watchdog means healthy but not supervised; neither means not healthy.
            status.supervised = instance->watchdogAlive && !instance->doneResult;
            status.phase = instance->phase(moment);
            status.branch = instance->branch;
            // A finished worker is healthy; one whose watchdog vanished without a result is not.
            status.healthy = instance->watchdogAlive || instance->doneResult.has_value();
            // An instance without a result compares as unequal, giving false. The queue check
            // further down can only raise the value to true.
            status.needsAttention = instance->doneResult == QStringLiteral("needs-user");
        }
        status.queuedCount = static_cast<int>(std::count(pending.begin(), pending.end(), folder));
        if (std::find(needsUser.begin(), needsUser.end(), folder) != needsUser.end())
            status.needsAttention = true;
        // Done entries come newest first, so the first match is the latest outcome.
        const auto latest = std::find(done.begin(), done.end(), folder);
        // The position found among the converted paths is also the position of the entry in the
        // snapshot's done list.
        if (latest != done.end())
            status.lastOutcome = snapshot.queue.done[static_cast<size_t>(latest - done.begin())].outcome;
        live.insert(project.id, status);
    }
    // The maps are compared whole, so a refresh sends at most one signal, and none when no status
    // changed.
    if (live == m_live)
        return;
    m_live = std::move(live);
    emit liveChanged();
}

} // namespace orvane
