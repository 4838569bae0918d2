#include "automations/session/RunSessionContext.h"

#include "automations/brief/AutomationBrief.h"
#include "automations/copy/OffThread.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/TimeWords.h"
#include "persistence/WorkCopies.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvane {

namespace {

using SessionRunState = AutomationRun::State;

bool endedState(SessionRunState state)
{
    return state == SessionRunState::Finished || state == SessionRunState::Skipped || state == SessionRunState::Failed;
}

QString buildCacheOf(const WorkCopy& copy)
{
    return QDir(WorkCopies::root()).filePath(QStringLiteral("build-cache/") + QFileInfo(copy.checkoutRoot).fileName());
}

const QString kTwoBreaks = QStringLiteral("\n\n");

} // namespace

RunSessionContext::RunSessionContext(const AutomationStore& store, Neighbours neighbours)
    : m_store(store)
    , m_n(std::move(neighbours))
{
}

const TimeWords& RunSessionContext::words() const
{
    return m_n.words ? *m_n.words : TimeWords::shared();
}

std::optional<RunSessionContext::RunOfChat> RunSessionContext::jobRunOfChat(const QUuid& chatID) const
{
    const std::optional<Chat> chat = m_n.chat ? m_n.chat(chatID) : std::nullopt;
    if (!chat || !chat->automationRunID)
        return std::nullopt;
    const std::optional<AutomationRun> run = m_store.run(*chat->automationRunID);
    if (!run || !run->job.value_or(false))
        return std::nullopt;
    const std::optional<Automation> automation = m_store.automation(run->automationID);
    if (!automation)
        return std::nullopt;
    return RunOfChat{*run, *automation};
}

std::vector<AutomationRun> RunSessionContext::pastRuns(const AutomationRun& run) const
{
    std::vector<AutomationRun> past;
    for (const AutomationRun& other : m_store.runs(run.automationID)) {
        if (other.id != run.id && endedState(other.state))
            past.push_back(other);
    }
    return past;
}

QString RunSessionContext::runBriefContext(const QUuid& chatID, const std::optional<WorkCopy>& copy) const
{
    if (!copy) {
        const std::optional<QString> job = jobBriefText(chatID);
        return job ? kTwoBreaks + *job : QString();
    }
    const QString buildCache = buildCacheOf(*copy);
    const std::optional<Chat> chat = m_n.chat ? m_n.chat(chatID) : std::nullopt;
    const std::optional<AutomationRun> run =
        chat && chat->automationRunID ? m_store.run(*chat->automationRunID) : std::nullopt;
    const std::optional<Automation> automation = run ? m_store.automation(run->automationID) : std::nullopt;
    if (!automation)
        return kTwoBreaks + AutomationBrief::copySection(*copy, buildCache, false);

    AutomationBrief::Context context;
    context.automationName = automation->name;
    context.briefRevision = run->briefRevision;
    context.reasonText = AutomationBrief::heading(run->reason, run->createdAt, words());
    context.copy = *copy;
    context.buildCache = buildCache;
    context.pastRuns = pastRuns(*run);
    context.items = run->items;
    context.untrustedPayload = true;
    context.checkOnly = run->checkOnly.value_or(false);
    context.keptFolder = copy->owner.kind == WorkCopy::Owner::Kind::Run && m_store.run(copy->owner.id)
        && CanonicalPaths::canonicalPath(copy->checkoutRoot)
            == CanonicalPaths::canonicalPath(WorkCopies::automationCopyFolder(copy->sourceRoot, run->automationID));
    context.writesReport = run->writesReport;
    return kTwoBreaks + AutomationBrief::text(context);
}

std::optional<QString> RunSessionContext::jobBriefText(const QUuid& chatID) const
{
    const std::optional<RunOfChat> owned = jobRunOfChat(chatID);
    if (!owned)
        return std::nullopt;
    const std::optional<QString> folder = m_n.jobFolder ? m_n.jobFolder(owned->automation.id) : std::nullopt;
    if (!folder)
        return std::nullopt;
    const AutomationRun& run = owned->run;
    const Automation& automation = owned->automation;
    AutomationBrief::JobContext context;
    context.automationName = automation.name;
    context.briefRevision = run.briefRevision;
    context.reasonText = AutomationBrief::heading(run.reason, run.createdAt, words());
    context.folder = *folder;
    context.readFolders = m_n.runFolderPolicy ? m_n.runFolderPolicy(automation) : QStringList();
    context.tools = automation.allowedTools.value_or(QStringList());
    context.writesReport = run.writesReport.value_or(automation.makesReport());
    context.pastRuns = pastRuns(run);
    context.items = run.items;
    return AutomationBrief::jobText(context);
}

bool RunSessionContext::isWorkingRun(const AutomationRun& candidate, const AutomationRun& run) const
{
    if (candidate.id == run.id)
        return false;
    if (candidate.state == SessionRunState::Preparing || candidate.state == SessionRunState::Running)
        return true;
    if (!candidate.chatID)
        return false;
    if (m_n.chatWorking && m_n.chatWorking(*candidate.chatID))
        return true;
    return m_n.chatSending && m_n.chatSending(*candidate.chatID);
}

std::optional<QString> RunSessionContext::newerRunRefusal(const QUuid& chatID) const
{
    const std::optional<RunOfChat> owned = jobRunOfChat(chatID);
    if (!owned)
        return std::nullopt;
    for (const AutomationRun& candidate : m_store.runs(owned->automation.id)) {
        if (isWorkingRun(candidate, owned->run))
            return uiText("A newer run of «%@» is working in its folder now. Send this again once it has finished.",
                          {owned->automation.name});
    }
    return std::nullopt;
}

void RunSessionContext::runFolder(const QUuid& chatID, QObject* context, std::function<void(FolderAnswer)> done) const
{
    const std::optional<Chat> chat = m_n.chat ? m_n.chat(chatID) : std::nullopt;
    if (!chat || !chat->automationRunID) {
        done(std::optional<QString>());
        return;
    }
    const std::optional<AutomationRun> run = m_store.run(*chat->automationRunID);
    const std::optional<QUuid> automationID = run ? std::optional(run->automationID) : std::nullopt;
    const FolderRefusal cleanedUp{uiText("This run's copy has already been cleaned up, so there is nowhere to continue "
                                         "it. Start the automation again for a fresh run."),
                                  true, automationID};
    if (run && run->job.value_or(false)) {
        if (const std::optional<QString> folder = m_n.jobFolder ? m_n.jobFolder(run->automationID) : std::nullopt) {
            done(folder);
            return;
        }
        done(std::unexpected(FolderRefusal{uiText("This run's folder is gone, so there is nowhere to continue it. "
                                                  "Start the automation again for a fresh run."),
                                           true, run->automationID}));
        return;
    }
    // The chat's copy, else (a chat not linked yet) its run's.
    const std::optional<QUuid> copyID = chat->workCopyID ? chat->workCopyID : run ? run->workspaceID : std::nullopt;
    const std::optional<WorkCopy> copy = copyID ? m_store.workCopy(*copyID) : std::nullopt;
    if (!copy) {
        done(std::unexpected(FolderRefusal{uiText("This run has no copy to work in."), false, std::nullopt}));
        return;
    }
    if (m_n.copyBusy && m_n.copyBusy(copy->id)) {
        done(std::unexpected(FolderRefusal{uiText("Its copy is being merged or cleaned up right now. Send again in a "
                                                  "moment."),
                                           true, std::nullopt}));
        return;
    }
    if (!copy->isLive()) {
        done(std::unexpected(cleanedUp));
        return;
    }
    const AutomationStore* store = &m_store;
    const std::function<bool(const QUuid&)> busy = m_n.copyBusy;
    const WorkCopy seen = *copy;
    automations::offThread<bool>(
        context, [seen] { return WorkCopies::copyExistsOnBranch(seen); },
        [store, busy, seen, cleanedUp, done = std::move(done)](bool there) {
            // Read again: it may have been merged or let go meanwhile.
            const std::optional<WorkCopy> now = store->workCopy(seen.id);
            if (!there || !now || !now->isLive() || (busy && busy(seen.id))) {
                done(std::unexpected(cleanedUp));
                return;
            }
            done(std::optional(now->path));
        });
}

QString RunSessionContext::startRefusalNote(int exitStatus, const QString& detail)
{
    QString text;
    switch (exitStatus) {
    case 76:
        text = uiText("It could not start: its folder has no git.");
        break;
    case 77:
        text = uiText("It could not start: its folder has uncommitted changes.");
        break;
    case 78:
        text = uiText("It could not start: the project's MCP servers have not been allowed or refused yet.");
        break;
    default:
        text = uiText("It could not start: the folder is too big for a checkpoint.");
        break;
    }
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    // A line of blanks says nothing either.
    for (const QString& line : detail.split(breaks, Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            return text + u' ' + line.trimmed();
    }
    return text;
}

} // namespace orvane
