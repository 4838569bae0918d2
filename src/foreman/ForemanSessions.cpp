/*
 * Makes the sessions handle and stores it in the model's parts.
 */
#include "foreman/ForemanSessions.h"

#include "core/AppModelParts.h"

namespace orvane {

void ForemanSessions::placeIn(AppModelParts& parts, const QString& stateFolder)
{
    (void)stateFolder;
    auto sessions = std::make_unique<ForemanSessions>();
    // The plain pointer is taken before the move empties `sessions`.
    parts.foremanSessions = sessions.get();
    parts.foremanSessionsPart = std::move(sessions);
}

} // namespace orvane
