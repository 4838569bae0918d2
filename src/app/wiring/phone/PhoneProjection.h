#pragma once

#include "phonelink/HomeDTO.h"

#include <QList>

namespace orvane {
class AppModel;
class LinkProjection;
class LinkSession;
class MobileLink;
struct LinkDesktop;
} // namespace orvane

namespace orvane::app::phone {

// Each fills its own part of what one ready phone session is shown now, from the model's
// current state; the ids they hand out enter the projection's tables. Main thread only.
void projectHome(AppModel& model, MobileLink& link, const LinkSession& session, const LinkDesktop& desktop,
                 LinkProjection& into);
// Only the home's list of what waits, newest first, as projectHome lists it: for a reader that
// wants nothing else of the home.
[[nodiscard]] QList<AttentionDTO> projectAttention(AppModel& model, MobileLink& link, LinkProjection& into);
void projectChats(AppModel& model, MobileLink& link, const LinkSession& session, LinkProjection& into);

// The whole projection of one session: the home, then its open chats.
[[nodiscard]] LinkProjection project(AppModel& model, MobileLink& link, const LinkSession& session,
                                     const LinkDesktop& desktop);

} // namespace orvane::app::phone
