/*
 * Collects what is known about each folder a plan touches and passes one ResourceFacts per folder
 * to `done`. gather first fills in what the model and the neighbours know, then probes the folders
 * in the background, then lets reconnoitre add findings for folders that are readable and will be
 * changed. The facts are moved from stage to stage, and probes and findings are matched to them by
 * index, so their order must not change on the way. readOnlySourcePaths and planHost answer
 * separate questions from the stores alone.
 */
#include "foreman/plans/PlanFacts.h"

#include "core/ForemanModel.h"
#include "engine/process/Background.h"
#include "foreman/actions/PlanShaping.h"
#include "foreman/plans/PlanReconnaissance.h"
#include "foreman/plans/ProjectChecks.h"
#include "model/product/Product.h"
#include "model/product/ProductResource.h"
#include "model/product/Project.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace orvane {

PlanFacts::PlanFacts(const ForemanModel& model, PlanFactsNeighbours& neighbours, PlanReconnaissance& reconnaissance)
    : m_model(model)
    , m_neighbours(neighbours)
    , m_reconnaissance(reconnaissance)
{
}

void PlanFacts::gather(const std::vector<SubtaskDraft>& steps, QObject* context,
                       std::function<void(std::vector<ResourceFacts>)> done)
{
    // Folders in the order of their first step; the last step of a folder speaks for it.
    QStringList folders;
    // Steps in folders A, B, A give the folders [A, B], with A represented by step 2 and B by step
    // 1; a step without a path adds no folder.
    QHash<QString, qsizetype> representative;
    QSet<QString> changed;
    for (qsizetype i = 0; i < qsizetype(steps.size()); ++i) {
        const SubtaskDraft& step = steps[std::size_t(i)];
        if (!step.projectPath)
            continue;
        const QString& path = *step.projectPath;
        if (!representative.contains(path))
            folders << path;
        representative.insert(path, i);
        // One step that writes is enough to mark the folder, whatever its representative step
        // does.
        if (!step.readsOnly)
            changed.insert(path);
    }
    std::vector<ResourceFacts> facts;
    // Done before the background run starts, because modelFacts reads the model and the
    // neighbours, while the worker gets just the list of paths.
    for (const QString& path : folders)
        facts.push_back(modelFacts(path, steps[std::size_t(representative.value(path))], changed.contains(path), steps));

    // One folder after another, off the GUI thread: git may take its time.
    runInBackground(nullptr, context, [folders] {
        std::vector<FolderProbe> probes;
        for (const QString& path : folders)
            probes.push_back(probeFolder(path));
        return probes;
    }, [this, facts = std::move(facts), steps, context, done = std::move(done)](const std::vector<FolderProbe>& probes) mutable {
        for (std::size_t i = 0; i < facts.size() && i < probes.size(); ++i) {
            facts[i].exists = probes[i].exists;
            facts[i].readable = probes[i].readable;
            facts[i].isGitRepo = probes[i].isGitRepo;
            facts[i].hasVerification = probes[i].hasVerification;
            facts[i].hasUncommittedChanges = probes[i].hasUncommittedChanges;
        }
        // Has to follow the loop above: reconnoitre picks its targets by `readable`, which the
        // probes have just set.
        reconnoitre(std::move(facts), steps, context, std::move(done));
    });
}

PlanFacts::FolderProbe PlanFacts::probeFolder(const QString& path)
{
    FolderProbe probe;
    const QFileInfo info(path);
    probe.exists = info.exists() && info.isDir();
    probe.readable = probe.exists && info.isReadable();
    if (!probe.readable)
        return probe;
    // Existence is enough, since .git is a file rather than a folder in a linked worktree or a
    // submodule.
    probe.isGitRepo = QFileInfo::exists(path + QStringLiteral("/.git"));
    probe.hasVerification = ProjectChecks::hasTestSetup(path);
    if (probe.isGitRepo) {
        // The first line says enough: any entry, untracked files included, is a change. A run
        // that fails prints nothing here and counts as clean.
        const CommandResult status =
            WorkCopies::git({QStringLiteral("status"), QStringLiteral("--porcelain")}, path, WorkCopies::GitTime::Query);
        probe.hasUncommittedChanges = !status.stdout.section(u'\n', 0, 0).trimmed().isEmpty();
    }
    return probe;
}

ResourceFacts PlanFacts::modelFacts(const QString& path, const SubtaskDraft& representative, bool changed,
                                    const std::vector<SubtaskDraft>& steps) const
{
    ResourceFacts f;
    f.path = path;
    // Without a project name the last part of the path serves: /work/shop gives shop.
    f.name = representative.projectName.isEmpty() ? QFileInfo(path).fileName() : representative.projectName;
    f.willBeChanged = changed;
    f.writable = writable(representative);
    f.isBusy = busy(path);
    f.missingCapabilities = missingCapabilities(path, representative, steps);
    return f;
}

// Just Source access in the product forbids writing; a step with no project, or a project in no
// product, counts as writable.
bool PlanFacts::writable(const SubtaskDraft& step) const
{
    if (!step.projectID)
        return true;
    const std::optional<Product> product = m_model.products().productForProject(*step.projectID);
    return !product || product->accessForProject(*step.projectID) != ResourceAccess::Source;
}

bool PlanFacts::busy(const QString& path) const
{
    // Canonical forms are compared, so an instance started through a symbolic link still matches
    // the real folder.
    const QString folder = CanonicalPaths::canonicalPath(path);
    if (m_neighbours.launchingFolders().contains(folder))
        return true;
    // A finished instance still listed keeps its folder: its work may not be merged yet.
    const std::vector<SupervisorInstance>& instances = m_model.snapshot().instances;
    return std::any_of(instances.begin(), instances.end(), [&folder](const SupervisorInstance& instance) {
        return CanonicalPaths::canonicalPath(instance.projectPath) == folder;
    });
}

QStringList PlanFacts::missingCapabilities(const QString& path, const SubtaskDraft& step,
                                           const std::vector<SubtaskDraft>& steps) const
{
    // Before the first readiness check nothing is known, so an empty list here does not mean that
    // everything is present.
    if (!m_model.readinessCheckedAt())
        return {};
    const ReadinessGaps gaps = m_neighbours.readinessGaps();
    // The list grows by case: with one title in each group, a client project without visual steps
    // gets two, and a visual step makes it three.
    QStringList titles = gaps.allWork;
    if (step.projectID) {
        const std::optional<Project> project = m_model.projects().project(*step.projectID);
        if (project && m_neighbours.isClientProject(*project))
            titles += gaps.pullRequests;
    }
    // The folder's steps are all searched, because the visual one may not be the step that
    // represents it.
    const std::vector<SubtaskDraft> here = PlanShaping::stepsIn(path, steps);
    if (std::any_of(here.begin(), here.end(), [](const SubtaskDraft& s) { return s.visual; }))
        titles += gaps.appDriving;
    return titles;
}

void PlanFacts::reconnoitre(std::vector<ResourceFacts> facts, const std::vector<SubtaskDraft>& steps, QObject* context,
                            std::function<void(std::vector<ResourceFacts>)> done)
{
    // Each target carries its place in `facts`: if folder 0 is only read and folder 1 is changed
    // and readable, the single target has index 1, and its finding is matched by that number.
    std::vector<std::pair<int, ResourceFacts>> targets;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (facts[i].readable && facts[i].willBeChanged)
            targets.emplace_back(int(i), facts[i]);
    }
    if (targets.empty()) {
        done(std::move(facts));
        return;
    }
    m_reconnaissance.reconnoitre(targets, steps, context,
        [context, facts = std::move(facts), done = std::move(done)](std::vector<PlanReconnaissance::Finding> findings) mutable {
            // Whether a named command fits its folder reads the folder's files: off the GUI thread.
            struct Check {
                std::size_t index;
                QString folder;
                QString command;
            };
            std::vector<Check> checks;
            for (const PlanReconnaissance::Finding& finding : findings) {
                // The negative test comes before the cast, which would turn -1 into a huge index;
                // a finding outside the list is dropped.
                if (finding.index < 0 || std::size_t(finding.index) >= facts.size())
                    continue;
                ResourceFacts& f = facts[std::size_t(finding.index)];
                f.writeSet = finding.look.writeSet;
                f.needsExternal = finding.look.needs;
                if (finding.look.verify)
                    checks.push_back({std::size_t(finding.index), f.path, *finding.look.verify});
            }
            runInBackground(nullptr, context, [checks] {
                std::vector<std::size_t> fitting;
                for (const Check& check : checks) {
                    if (ProjectChecks::commandFits(check.command, check.folder))
                        fitting.push_back(check.index);
                }
                return fitting;
            }, [facts = std::move(facts), done = std::move(done)](const std::vector<std::size_t>& fitting) mutable {
                // The flag is only raised here: a folder whose test setup the probe found keeps it
                // even when the named command does not fit.
                for (std::size_t index : fitting)
                    facts[index].hasVerification = true;
                done(std::move(facts));
            });
        });
}

QSet<QString> PlanFacts::readOnlySourcePaths() const
{
    QSet<QString> paths;
    for (const Product& product : m_model.products().products()) {
        for (const QUuid& id : product.sourceProjectIDs()) {
            // An ID without a project in the store is skipped, and a folder shared by several
            // products appears once in the set.
            if (const std::optional<Project> project = m_model.projects().project(id))
                paths.insert(project->path);
        }
    }
    return paths;
}

// Any missing link gives no host: no ID, an unknown product, a product without a primary project,
// or a primary project absent from the store.
std::optional<PlanReadiness::Host> PlanFacts::planHost(const std::optional<QUuid>& productID) const
{
    if (!productID)
        return std::nullopt;
    const std::optional<Product> product = m_model.products().product(productID);
    if (!product)
        return std::nullopt;
    const std::optional<QUuid> primary = product->primaryProjectID();
    if (!primary)
        return std::nullopt;
    const std::optional<Project> project = m_model.projects().project(*primary);
    if (!project)
        return std::nullopt;
    return PlanReadiness::Host{project->id, project->path, project->name};
}

} // namespace orvane
