/*
 * Follows the ids stored on a chat to its run, that run's automation and its work copy, and
 * derives from them what a session is given. The unfiltered run lookup is the base: copies are
 * found through it, while the session variables go through the narrower lookup that admits job
 * runs alone. A record missing along the way gives an empty answer, not an error. Nothing is
 * cached here, so a later call may answer differently once the stores change.
 */
#include "chat/sessions/ChatRunLookup.h"

#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

namespace orvane {

ChatRunLookup::ChatRunLookup(const AutomationStore& automations, const ProductsStore& products,
                             const ProjectsStore& projects, RunBrief runBrief)
    : m_automations(automations)
    , m_products(products)
    , m_projects(projects)
    , m_runBrief(std::move(runBrief))
{
}

std::optional<ChatRunLookup::RunOfChat> ChatRunLookup::automationRunOfChat(const Chat& chat) const
{
    auto owned = anyRunOfChat(chat);
    // An unset job flag counts as false, so such a run is treated like a run on a copy.
    if (!owned || !owned->run.job.value_or(false))
        return std::nullopt;
    return owned;
}

std::optional<ChatRunLookup::RunOfChat> ChatRunLookup::anyRunOfChat(const Chat& chat) const
{
    if (!chat.automationRunID)
        return std::nullopt;
    const std::optional<AutomationRun> run = m_automations.run(*chat.automationRunID);
    if (!run)
        return std::nullopt;
    // A run whose automation is gone counts as no run, so copyForChat does not find that run's
    // copy either.
    const std::optional<Automation> automation = m_automations.automation(run->automationID);
    if (!automation)
        return std::nullopt;
    return RunOfChat{*run, *automation};
}

std::optional<WorkCopy> ChatRunLookup::copyForChat(const Chat& chat) const
{
    // The chat's own copy id settles the matter: if it leads to no record, the run's copy is not
    // tried instead.
    if (chat.workCopyID)
        return m_automations.workCopy(*chat.workCopyID);
    // automationRunOfChat would not do here, since it drops the runs that are not job runs.
    if (const auto owned = anyRunOfChat(chat)) {
        if (owned->run.workspaceID)
            return m_automations.workCopy(*owned->run.workspaceID);
    }
    return std::nullopt;
}

QStringList ChatRunLookup::runFolderPolicy(const Automation& automation) const
{
    QStringList folders;
    QSet<QString> seen;
    const auto add = [&](const QString& folder) {
        if (folder.trimmed().isEmpty())
            return;
        // The canonical form serves for comparison only. If two spellings lead to one folder, the
        // first is kept as it was written.
        const QString canonical = CanonicalPaths::canonicalPath(folder);
        if (seen.contains(canonical))
            return;
        seen.insert(canonical);
        folders.append(folder);
    };
    if (const std::optional<Product> product = m_products.product(automation.productID)) {
        for (const QUuid& projectID : product->projectIDs()) {
            if (const std::optional<Project> project = m_projects.project(projectID))
                add(project->path);
        }
    }
    for (const QString& folder : automation.readFolders.value_or(QStringList()))
        add(folder);
    return folders;
}

std::map<QString, QString> ChatRunLookup::runEnvironment(const Chat& chat) const
{
    const auto owned = automationRunOfChat(chat);
    if (!owned)
        return {};
    std::map<QString, QString> variables{{QStringLiteral("SUPERVISOR_PLAIN_FOLDER"), QStringLiteral("1")}};
    QStringList tools;
    // Names are trimmed and blank ones dropped, so " a ", "" and "b" give "a,b". When none remain,
    // the variable is left out rather than set to an empty list.
    for (const QString& tool : owned->automation.allowedTools.value_or(QStringList())) {
        if (!tool.trimmed().isEmpty())
            tools.append(tool.trimmed());
    }
    if (!tools.isEmpty())
        variables[QStringLiteral("SUPERVISOR_ALLOW_TOOLS")] = tools.join(QLatin1Char(','));
    return variables;
}

QString ChatRunLookup::runBriefContext(const Chat& chat, const std::optional<WorkCopy>& copy) const
{
    // Calling an empty std::function would throw, hence the test.
    return m_runBrief ? m_runBrief(chat, copy) : QString();
}

} // namespace orvane
