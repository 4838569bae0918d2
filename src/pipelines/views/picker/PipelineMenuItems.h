#pragma once

#include "model/pipeline/PipelineSummary.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;

namespace orvane {

// The library as menu items: a "Built in" section, then "Yours" when it has rows; the item of
// `selected` checked, items that cannot be chosen disabled (their reason after the name
// unless they are the chosen one). Picking one calls `choose` with its id, a turn later, so
// the menu may be rebuilt by the choice. Each action is named "pipeline:<id>".
class PipelineMenuItems final {
public:
    static void addTo(QMenu& menu, const QList<PipelineSummary>& library, const std::optional<QString>& selected,
                      QObject* context, std::function<void(const QString&)> choose);
};

} // namespace orvane
