#pragma once

#include "phonelink/ReportDTO.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace orvane {
class DecisionDesk;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

struct PhoneAreaReach;

// "report.decide": the phone's answers go to the same sending the computer's panel uses.
void registerDecisionOperations(MobileLink& link, std::shared_ptr<PhoneAreaReach> reach);

// The decisions a report asks, from the bytes of the "decisions.json" beside it (none: it could
// not be read); nothing when the file is missing or refused.
[[nodiscard]] std::optional<DecisionsDTO> decisionsDTO(DecisionDesk& desk, const QString& reportPath,
                                                       const std::optional<QByteArray>& decisionsBytes);

} // namespace orvane::app::phone
