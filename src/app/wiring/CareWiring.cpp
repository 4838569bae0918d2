/*
 * Answers what the incident reports and their outbox ask of the application. Both classes keep a
 * reference to the model and read it at each call, so a changed sharing setting counts from the
 * next question on, and the model must outlive them.
 */
#include "app/wiring/CareWiring.h"

#include "care/reports/ReportEndpoint.h"
#include "core/AppModel.h"

namespace orvane {

ModelIncidentNeighbours::ModelIncidentNeighbours(const AppModel& model)
    : m_model(model)
{
}

bool ModelIncidentNeighbours::shareErrorReports() const { return m_model.settings().shareErrorReports; }

QStringList ModelIncidentNeighbours::privateNames(const std::optional<QUuid>& chatID) const
{
    return IncidentReports::privateNames(m_model.products(), m_model.projects(), m_model.conversations(), chatID);
}

IncidentFacts ModelIncidentNeighbours::facts() const { return IncidentFacts::current(); }

IncidentRedaction::Account ModelIncidentNeighbours::account() const { return IncidentRedaction::Account::current(); }

ModelOutboxNeighbours::ModelOutboxNeighbours(const AppModel& model)
    : m_model(model)
{
}

bool ModelOutboxNeighbours::shareErrorReports() const { return m_model.settings().shareErrorReports; }

// Looked up at each call, not remembered.
std::optional<QUrl> ModelOutboxNeighbours::endpoint() const { return ReportEndpoint::current(); }

} // namespace orvane
