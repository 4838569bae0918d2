#pragma once

#include "model/pipeline/PipelineChoice.h"
#include "model/pipeline/PipelineSummary.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace orvane::pipelinepicking {

// Whether the pipeline with `id` cannot run as it is: false while the library is not read;
// else true without its row, or when the row is broken, has errors or is switched off.
[[nodiscard]] bool cannotRun(const QList<PipelineSummary>& library, const QString& id);

// The reason in the interface language: "cannot be read", "needs fixing", "switched off".
[[nodiscard]] QString reasonText(pipelinechoice::Unavailable reason);

// The row's guarantees in one line, " · " between them (Ukrainian texts when `ukrainian`);
// empty without guarantees.
[[nodiscard]] QString guaranteeLine(const PipelineSummary& row, bool ukrainian);

// One row of the choice panel: under its name either the reason it cannot be chosen, or its
// guarantee line (only when it can be), or nothing.
struct PanelRow {
    QString id;
    QString name;
    std::optional<QString> reason;
    QString guarantees;
    bool selected = false;
    // The pipeline's description, for assistive technology; empty without one.
    QString description;
    [[nodiscard]] bool enabled() const { return !reason.has_value(); }
    bool operator==(const PanelRow&) const = default;
};

struct PanelGroup {
    QString title;
    std::vector<PanelRow> rows;
    bool operator==(const PanelGroup&) const = default;
};

// "Built in" always, "Yours" only with rows; the row whose id is `selected` is marked.
[[nodiscard]] std::vector<PanelGroup> panelGroups(const QList<PipelineSummary>& library, const QString& selected,
                                                  bool ukrainian);

// A menu item's title: the name; with its reason after " — " when it cannot be chosen and is
// not the chosen one (that one shows its check mark instead).
[[nodiscard]] QString menuItemTitle(const pipelinechoice::MenuItem& item);

// The capsule's tooltip.
[[nodiscard]] QString pickerToolTip(bool cannotRun);

// The panel footer's button naming the pipeline in force.
[[nodiscard]] QString openButtonTitle(const QString& shownName);

} // namespace orvane::pipelinepicking
