/*
 * Turns a failure into a redacted report and hands it to the sink. report() checks the sharing
 * setting first, then collects names, facts and account from the neighbours and passes them to
 * build(), which works from its arguments alone. privateNames() gathers from the stores the names
 * that redaction has to hide.
 */
#include "care/reports/IncidentReports.h"

#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <cmath>
#include <limits>

namespace orvane {

IncidentReports::IncidentReports(IncidentReportsNeighbours& neighbours, IncidentSink& sink)
    : m_neighbours(neighbours)
    , m_sink(sink)
{
}

void IncidentReports::report(const IncidentFailure& failure)
{
    if (!m_neighbours.shareErrorReports())
        return;
    m_sink.file(build(failure, m_neighbours.privateNames(failure.chatID), m_neighbours.facts(), m_neighbours.account(),
                      QUuid::createUuid()));
}

int IncidentReports::wholeSeconds(double seconds)
{
    // NaN compares false with everything, so without the finite test it would pass both limits and
    // reach the cast.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const double rounded = std::round(seconds);
    // Clamped before the cast, which would be undefined for a larger value. In the normal range
    // 2.5 gives 3 and 0.4 gives 0.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

IncidentReport IncidentReports::build(const IncidentFailure& failure, const QStringList& names,
                                      const IncidentFacts& facts, const IncidentRedaction::Account& account,
                                      const QUuid& newID)
{
    const QString rawCause = failure.finding ? failure.finding->cause : QStringLiteral("unknown");
    const QString rawBug = failure.finding ? failure.finding->productBug : QString();

    IncidentReport r;
    r.v = 1;
    r.id = failure.reportID.value_or(newID).toString(QUuid::WithoutBraces).toLower();
    r.code = failure.code;
    r.message = IncidentRedaction::scrub(failure.text, names, account);
    // Needs r.message filled first: hashing the scrubbed text keeps one user's names and paths
    // from splitting like failures into different groups.
    r.fingerprint = IncidentRedaction::fingerprint(failure.code, r.message);
    // A word outside the allowed set never enters the report: an unknown outcome counts as
    // "not_fixed", an unknown cause as "unknown".
    r.outcome = IncidentReport::allowedOutcomes().contains(failure.outcome) ? failure.outcome
                                                                             : QStringLiteral("not_fixed");
    r.cause = IncidentReport::allowedCauses().contains(rawCause) ? rawCause : QStringLiteral("unknown");
    r.productBug = rawBug.isEmpty() ? QString() : IncidentRedaction::scrub(rawBug, names, account);
    r.agent = failure.agent;
    r.durationSeconds = wholeSeconds(failure.durationSeconds);
    r.app = facts.app;
    r.engine = facts.engine;
    r.os = facts.os;
    r.channel = facts.channel;
    r.language = facts.language;
    r.arch = facts.arch;
    return r;
}

QStringList IncidentReports::privateNames(const ProductsStore& products, const ProjectsStore& projects,
                                          const ConversationStore& conversations, const std::optional<QUuid>& chatID)
{
    QStringList names;
    for (const Product& product : products.products()) {
        names.append(product.name);
        for (const QUuid& projectID : product.projectIDs()) {
            // A product may list an id for which the store returns no project; it is skipped.
            if (const auto project = projects.project(projectID)) {
                names.append(project->path);
                names.append(project->name);
            }
        }
    }
    // Without a chat id, or with one the store does not find, the list holds only product and
    // project names.
    if (chatID) {
        if (const auto chat = conversations.chat(*chatID)) {
            names.append(chat->title);
            if (chat->session)
                names.append(chat->session->projectPath);
        }
    }
    return names;
}

} // namespace orvane
