/*
 * Defines the logging category that the phone link's messages go through.
 */
#include "phonelink/LinkLog.h"

namespace orvane {

Q_LOGGING_CATEGORY(lcMobileLink, "app.orvane.mobile-link")

} // namespace orvane
