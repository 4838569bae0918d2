#pragma once

#include "care/reports/IncidentReports.h"
#include "care/reports/OutboxIncidentSink.h"

namespace orvane {

class AppModel;

// The incident reports' neighbours in the running application: the model's settings and
// stores, the system's facts and account.
class ModelIncidentNeighbours final : public IncidentReportsNeighbours {
public:
    explicit ModelIncidentNeighbours(const AppModel& model);
    [[nodiscard]] bool shareErrorReports() const override;
    [[nodiscard]] QStringList privateNames(const std::optional<QUuid>& chatID) const override;
    [[nodiscard]] IncidentFacts facts() const override;
    [[nodiscard]] IncidentRedaction::Account account() const override;

private:
    const AppModel& m_model;
};

// The outbox's neighbours in the running application: the model's current settings and the
// endpoint of the environment or the user's settings domain.
class ModelOutboxNeighbours final : public OutboxSinkNeighbours {
public:
    explicit ModelOutboxNeighbours(const AppModel& model);
    [[nodiscard]] bool shareErrorReports() const override;
    [[nodiscard]] std::optional<QUrl> endpoint() const override;

private:
    const AppModel& m_model;
};

} // namespace orvane
