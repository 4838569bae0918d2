#include "decisions/DecisionCenter.h"

#include "core/AppModelParts.h"

#include <QDir>

namespace orvane {

void DecisionCenter::placeIn(AppModelParts& parts, const QString& stateFolder)
{
    auto center = std::make_unique<DecisionCenter>(QDir(stateFolder).filePath(QStringLiteral("decisions")));
    parts.decisions = center.get();
    parts.decisionsService = std::move(center);
}

} // namespace orvane
