/*
 * Builds a new projection on each call and passes the same object through home and chats, so the
 * ids of both enter one set of tables.
 */
#include "app/wiring/phone/PhoneProjection.h"

#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"

namespace orvane::app::phone {

LinkProjection project(AppModel& model, MobileLink& link, const LinkSession& session, const LinkDesktop& desktop)
{
    LinkProjection projection;
    projectHome(model, link, session, desktop, projection);
    projectChats(model, link, session, projection);
    return projection;
}

} // namespace orvane::app::phone
