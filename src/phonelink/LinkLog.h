#pragma once

#include <QLoggingCategory>

namespace orvane {

// The phone link's log; its lines begin "phone link".
Q_DECLARE_LOGGING_CATEGORY(lcMobileLink)

} // namespace orvane
