/*
 * Has the engine verify one task's folder, then records the evidence and tells the outcome in a
 * toast. verifyTask settles the engine path and the folder first and stops with a notice if either
 * is missing. Otherwise it marks the task as being verified and starts the run, whose answer
 * arrives later in a callback tied to m_context. That callback lifts the mark before anything
 * else, so a run without evidence does not leave the task marked.
 */
#include "dispatch/review/TaskVerification.h"

#include "core/DispatchModel.h"
#include "dispatch/DispatchEngine.h"
#include "dispatch/review/FolderIds.h"
#include "dispatch/review/ReviewRecords.h"
#include "engine/client/EngineReview.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/UiText.h"
#include "model/work/Evidence.h"

namespace orvane {

namespace {

ToastMessage verificationToast(ToastMessage::Kind kind, const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = kind;
    return toast;
}

QString verificationStatusWord(CriterionStatus status)
{
    switch (status) {
    case CriterionStatus::Pass:
        return QStringLiteral("pass");
    case CriterionStatus::Fail:
        return QStringLiteral("fail");
    case CriterionStatus::Inconclusive:
        return QStringLiteral("inconclusive");
    case CriterionStatus::Skipped:
        return QStringLiteral("skipped");
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace

TaskVerification::TaskVerification(DispatchModel& model, ReviewRecords& records)
    : m_model(model)
    , m_records(records)
{
}

QString TaskVerification::runKey(const BacklogTask& task)
{
    // The engine files the evidence under the key: a session id that names no folder is
    // not handed on, and the task is verified under the application's own key.
    if (task.boundSessionID && FolderIds::checked(*task.boundSessionID, "session id"))
        return *task.boundSessionID;
    // An id beginning 3f2a9c1e-… gives "app-verify-3F2A9C1E": the eight characters are the UUID's
    // first group, so no hyphen gets in.
    return QStringLiteral("app-verify-") + task.id.toString(QUuid::WithoutBraces).toUpper().left(8);
}

std::optional<QString> TaskVerification::verifiedFolder(const BacklogTask& task)
{
    // A task without a project folder yields none, even when it has a copy of its own.
    if (!task.projectPath)
        return std::nullopt;
    if (task.worktree && !task.worktree->isEmpty())
        return task.worktree;
    return task.projectPath;
}

void TaskVerification::verifyTask(const BacklogTask& task)
{
    // The path from Settings is only the fallback for when no engine root is found.
    std::optional<QString> engine = SupervisorPaths::engineRoot();
    if (!engine)
        engine = m_model.settings().orchestratorHomePath;
    const auto folder = verifiedFolder(task);
    if (!folder || !engine || engine->isEmpty()) {
        m_model.postToast(verificationToast(ToastMessage::Kind::Info, uiText("Set the engine path in Settings to verify")));
        return;
    }
    // The callback takes the id by value, because the task is a reference that may be gone when
    // the answer comes.
    const QUuid id = task.id;
    m_records.beginVerifying(id);
    DispatchEngine(m_model).review().verifyRun(
        *folder, *engine, runKey(task), &m_context, [this, id](std::optional<Evidence> evidence) {
            m_records.endVerifying(id);
            // No evidence at all is told apart from evidence of a failure: here nothing is
            // recorded.
            if (!evidence) {
                m_model.postToast(verificationToast(ToastMessage::Kind::Error, uiText("The verifier produced no evidence")));
                return;
            }
            m_records.recordEvidence(id, *evidence);
            // Only Pass counts as success; Inconclusive and Skipped are also shown as errors, with
            // their status word.
            if (evidence->overallStatus == CriterionStatus::Pass)
                m_model.postToast(verificationToast(ToastMessage::Kind::Success, uiText("Verified: build and tests pass")));
            else
                m_model.postToast(verificationToast(ToastMessage::Kind::Error,
                                                    uiText("Verify: %@", {verificationStatusWord(evidence->overallStatus)})));
        });
}

} // namespace orvane
