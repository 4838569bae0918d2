/*
 * Keeps three independent tables keyed by task id and emits `changed` when an entry is added,
 * replaced by a setter or removed, so listeners can read the new value from within the signal.
 */
#include "dispatch/review/ReviewRecords.h"

namespace orvane {

ReviewRecords::ReviewRecords(QObject* parent)
    : QObject(parent)
{
}

void ReviewRecords::beginVerifying(const QUuid& taskID)
{
    if (m_verifying.contains(taskID))
        return;
    m_verifying.insert(taskID);
    emit changed(taskID);
}

void ReviewRecords::endVerifying(const QUuid& taskID)
{
    if (m_verifying.remove(taskID))
        emit changed(taskID);
}

std::optional<Evidence> ReviewRecords::verifiedEvidence(const QUuid& taskID) const
{
    const auto it = m_evidence.constFind(taskID);
    if (it == m_evidence.constEnd())
        return std::nullopt;
    return *it;
}

void ReviewRecords::recordEvidence(const QUuid& taskID, const Evidence& evidence)
{
    m_evidence.insert(taskID, evidence);
    emit changed(taskID);
}

std::optional<QString> ReviewRecords::reportPath(const QUuid& taskID) const
{
    const auto it = m_reportPaths.constFind(taskID);
    if (it == m_reportPaths.constEnd())
        return std::nullopt;
    return *it;
}

void ReviewRecords::rememberReportPath(const QUuid& taskID, const QString& path)
{
    // `value` gives an empty string for an unknown task, so `contains` is needed to tell that from
    // a remembered empty path.
    if (m_reportPaths.value(taskID) == path && m_reportPaths.contains(taskID))
        return;
    m_reportPaths.insert(taskID, path);
    emit changed(taskID);
}

void ReviewRecords::forgetTask(const QUuid& taskID)
{
    // Adding the two results, unlike `||`, runs both removals, and the signal goes out once even
    // when both tables held the task.
    const bool had = m_evidence.remove(taskID) + m_reportPaths.remove(taskID) > 0;
    if (had)
        emit changed(taskID);
}

} // namespace orvane
