/*
 * Deletes an automation in two phases: first every ground for refusal is checked, then the stores
 * and folders are changed. A refused deletion therefore leaves everything as it was. The order
 * within the second phase matters too, because the record and the old artifacts path are both read
 * before the steps that remove or move them.
 */
#include "automations/changes/AutomationDeletion.h"

#include "engine/files/JobFolders.h"
#include "model/common/UiText.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace orvane {

QString AutomationDeletion::stillGoingText()
{
    return uiText("A run is still going. Stop it first.");
}

QString AutomationDeletion::changesWaitingText()
{
    return uiText("A run's changes are still waiting. Merge or discard them first.");
}

std::optional<QString> AutomationDeletion::deleteAutomation(AutomationStore& store, ConversationStore& conversations,
                                                            const QUuid& automationID, const Neighbours& neighbours)
{
    // The automation's runs are copied out once, and the checks and the later steps all work on
    // this same list.
    std::vector<AutomationRun> runs;
    for (const AutomationRun& run : store.runs()) {
        if (run.automationID == automationID)
            runs.push_back(run);
    }
    // Asked for runs in any state, since a chat can be busy again after its run has finished.
    // Without the callback no chat counts as busy.
    for (const AutomationRun& run : runs) {
        if (run.chatID && neighbours.chatBusy && neighbours.chatBusy(*run.chatID))
            return stillGoingText();
    }
    for (const AutomationRun& run : runs) {
        switch (run.state) {
        case AutomationRun::State::AwaitingApproval:
        case AutomationRun::State::AwaitingAway:
        case AutomationRun::State::Preparing:
        case AutomationRun::State::Running:
            return stillGoingText();
        default:
            break;
        }
    }
    // All three conditions must hold; a finished run whose changes are no longer waiting does not
    // block.
    for (const AutomationRun& run : runs) {
        if (run.state == AutomationRun::State::Finished && run.result == AutomationRun::Result::Changes
            && run.handoff == AutomationRun::Handoff::Waiting)
            return changesWaitingText();
    }

    for (const AutomationRun& run : runs) {
        if (run.chatID)
            conversations.detachRunChat(*run.chatID);
    }
    // Read before the record is removed, as it tells the work mode. If the record is already
    // missing, one run marked as a job is enough.
    const std::optional<Automation> automation = store.automation(automationID);
    const bool job = automation ? automation->workMode == AutomationWorkMode::Job
                                : std::any_of(runs.begin(), runs.end(), [](const AutomationRun& r) { return r.job.value_or(false); });
    store.removeAutomation(automationID);

    if (job) {
        const auto jobFolder = neighbours.jobFolder ? neighbours.jobFolder(automationID) : JobFolders::jobFolder(automationID);
        if (jobFolder) {
            // Resolved before the artifacts are moved, while the path still exists. The closing
            // slash keeps a neighbour such as `artifacts-old` from matching.
            const QString oldPrefix = CanonicalPaths::canonicalPath(QDir(*jobFolder).filePath(QStringLiteral("artifacts")))
                                      + QLatin1Char('/');
            if (neighbours.removePlainFolderMark)
                neighbours.removePlainFolderMark(*jobFolder);
            const auto kept =
                neighbours.keepArtifacts ? neighbours.keepArtifacts(automationID) : JobFolders::keepArtifacts(automationID);
            // If nothing was kept, the report links stay as they are and the deletion still counts
            // as done.
            if (kept)
                moveReportPaths(conversations, oldPrefix, *kept + QLatin1Char('/'));
        }
    }
    if (neighbours.deleted)
        neighbours.deleted(automationID);
    return std::nullopt;
}

void AutomationDeletion::moveReportPaths(ConversationStore& conversations, const QString& oldPrefix,
                                         const QString& newPrefix)
{
    for (const Chat& chat : conversations.chats()) {
        if (!chat.session)
            continue;
        const auto& paths = chat.session->reportPaths;
        // Looks first, so that a chat without a matching path is not updated at all.
        const bool any = std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
            return CanonicalPaths::canonicalPath(path).startsWith(oldPrefix);
        });
        if (!any)
            continue;
        conversations.updateSession(chat.id, [&](ChatSessionBinding& binding) {
            for (QString& path : binding.reportPaths) {
                const QString canonical = CanonicalPaths::canonicalPath(path);
                // With `/j/artifacts/` as the old prefix and `/k/` as the new one,
                // `/j/artifacts/a/r.md` becomes `/k/a/r.md`.
                if (canonical.startsWith(oldPrefix))
                    path = newPrefix + canonical.mid(oldPrefix.size());
            }
        });
    }
}

} // namespace orvane
