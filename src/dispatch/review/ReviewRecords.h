#pragma once

#include "model/work/Evidence.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// What review keeps about tasks between its operations: the tasks being verified, the
// evidence each verification recorded and the report files already found. Owned by whoever
// wires the dispatch area; the launch forgets a task's entries when it starts the task anew.
// Main thread only.
class ReviewRecords final : public QObject {
    Q_OBJECT

public:
    explicit ReviewRecords(QObject* parent = nullptr);

    [[nodiscard]] bool verifying(const QUuid& taskID) const { return m_verifying.contains(taskID); }
    // Not counted: of two verifications of one task, the first to end takes the mark away.
    void beginVerifying(const QUuid& taskID);
    void endVerifying(const QUuid& taskID);

    [[nodiscard]] std::optional<Evidence> verifiedEvidence(const QUuid& taskID) const;
    void recordEvidence(const QUuid& taskID, const Evidence& evidence);

    [[nodiscard]] std::optional<QString> reportPath(const QUuid& taskID) const;
    void rememberReportPath(const QUuid& taskID, const QString& path);

    // A new launch of the task: its verified evidence and known report path no longer hold.
    void forgetTask(const QUuid& taskID);

signals:
    void changed(const QUuid& taskID);

private:
    QSet<QUuid> m_verifying;
    QHash<QUuid, Evidence> m_evidence;
    QHash<QUuid, QString> m_reportPaths;
};

} // namespace orvane
