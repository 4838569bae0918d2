#pragma once

#include "workcopies/ElsewhereChecks.h"
#include "workcopies/UrgentWork.h"

#include <QPointer>

namespace orvane {

class AppModel;

// The run queue's sources, filled from the model: its stores, its last snapshot, its clock and
// the launches that failed of late; nothing is read once the model is gone.
[[nodiscard]] UrgentWorkSources urgentWorkSources(AppModel& model);

// The engine of the model's client: its evidence files read in the background, its checks
// run by its commands, folders compared canonically. Answers nothing once the model is gone.
class ModelElsewhereEngine : public ElsewhereEngineNeighbours {
public:
    explicit ModelElsewhereEngine(AppModel& model);

    void runEvidence(const QString& projectPath, const std::optional<QString>& runID, const std::optional<QString>& key,
                     QObject* context, ElsewhereAnswer<std::optional<DatedEvidence>> done) override;
    void evidenceInFolders(const QStringList& roots, const QString& folder, QObject* context,
                           ElsewhereAnswer<std::optional<DatedEvidence>> done) override;
    void verifyElsewhere(const QString& projectPath, const QString& folder, const std::optional<QString>& runID,
                         QObject* context, ElsewhereAnswer<ElsewhereEvidence> done) override;
    [[nodiscard]] QString canonical(const QString& path) const override;

private:
    QPointer<AppModel> m_model;
};

} // namespace orvane
