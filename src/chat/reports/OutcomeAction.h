#pragma once

#include <QString>

namespace orvane {

// A result action a chat offers: merge its work copy (into a branch), mark an automation
// run's result done or reviewed, discard the work, create a report, open the newest report,
// or the state of a report being written (no action).
struct OutcomeAction {
    enum class Kind { Merge, MarkDone, Discard, MarkReviewed, CreateReport, OpenReport, WritingReport };

    Kind kind = Kind::CreateReport;
    // Merge: the branch merged into; OpenReport: the report's path; empty otherwise.
    QString payload;

    [[nodiscard]] static OutcomeAction of(Kind kind) { return {kind, {}}; }
    [[nodiscard]] static OutcomeAction merge(QString into) { return {Kind::Merge, std::move(into)}; }
    [[nodiscard]] static OutcomeAction openReport(QString path) { return {Kind::OpenReport, std::move(path)}; }

    bool operator==(const OutcomeAction&) const = default;
};

} // namespace orvane
