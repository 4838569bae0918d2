#pragma once

#include "care/reports/IncidentFacts.h"
#include "care/reports/IncidentRedaction.h"
#include "care/reports/IncidentReport.h"
#include "care/reports/IncidentSink.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

class ConversationStore;
class ProductsStore;
class ProjectsStore;

// One failure as its caller tells it; the raw texts are redacted here.
struct IncidentFailure {
    // A stable key of the failure, e.g. "engine.install_failed".
    QString code = {};
    // The failure text as the user saw it.
    QString text = {};
    std::optional<QUuid> chatID = {};
    QString outcome = QStringLiteral("not_attempted");
    double durationSeconds = 0;
    // Lets one incident's reports share an id (a repair passes its incident id).
    std::optional<QUuid> reportID = {};
    // The repair agent's answer, when one came: its cause word and the defect it saw.
    struct Finding {
        QString cause = {};
        QString productBug = {};
    };
    std::optional<Finding> finding = {};
    // "codex", "claude" or "none".
    QString agent = QStringLiteral("none");
};

class IncidentReportsNeighbours {
public:
    virtual ~IncidentReportsNeighbours() = default;
    // Read before every report: off means nothing is built.
    [[nodiscard]] virtual bool shareErrorReports() const = 0;
    // Names and folders of the user's products, projects and (for a chat) the chat, gathered
    // fresh for each report.
    [[nodiscard]] virtual QStringList privateNames(const std::optional<QUuid>& chatID) const = 0;
    [[nodiscard]] virtual IncidentFacts facts() const = 0;
    [[nodiscard]] virtual IncidentRedaction::Account account() const = 0;
};

// Builds the anonymised report of a failure and files it. Main thread only.
class IncidentReports final {
public:
    IncidentReports(IncidentReportsNeighbours& neighbours, IncidentSink& sink);

    // Nothing happens while the user does not share error reports.
    void report(const IncidentFailure& failure);

    // The report itself, pure: `newID` is used when the failure brings no id.
    [[nodiscard]] static IncidentReport build(const IncidentFailure& failure, const QStringList& names,
                                              const IncidentFacts& facts, const IncidentRedaction::Account& account,
                                              const QUuid& newID);

    // Whole seconds, halves away from zero; negative, not finite or empty gives 0.
    [[nodiscard]] static int wholeSeconds(double seconds);

    // Products in store order with their projects' paths and names, then the chat's title and
    // its session's project folder. May hold empty texts and repeats; redaction drops them.
    [[nodiscard]] static QStringList privateNames(const ProductsStore& products, const ProjectsStore& projects,
                                                  const ConversationStore& conversations,
                                                  const std::optional<QUuid>& chatID);

private:
    IncidentReportsNeighbours& m_neighbours;
    IncidentSink& m_sink;
};

} // namespace orvane
