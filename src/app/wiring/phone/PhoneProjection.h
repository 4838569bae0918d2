#pragma once

#include "phonelink/HomeDTO.h"

#include <QList>
#include <QUuid>

#include <utility>
#include <vector>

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
class ChatTails;
// The same list before its order, in parts: each listed chat's items, in the home's order of
// products and chats, then what waits beyond the chats. A change of one chat's entries changes
// only that chat's part (projectChatAttention makes it again). With `tails`, the chats' entries
// are read from them.
struct AttentionParts {
    std::vector<std::pair<QUuid, QList<AttentionDTO>>> chats;
    QList<AttentionDTO> rest;
};
[[nodiscard]] AttentionParts projectAttentionParts(AppModel& model, MobileLink& link, LinkProjection& into,
                                                   ChatTails* tails = nullptr);
// One chat's part; nothing for a chat gone or archived.
[[nodiscard]] QList<AttentionDTO> projectChatAttention(AppModel& model, MobileLink& link, const QUuid& chatID,
                                                       LinkProjection& into, ChatTails* tails = nullptr);
void projectChats(AppModel& model, MobileLink& link, const LinkSession& session, LinkProjection& into);

// The whole projection of one session: the home, then its open chats.
[[nodiscard]] LinkProjection project(AppModel& model, MobileLink& link, const LinkSession& session,
                                     const LinkDesktop& desktop);

} // namespace orvane::app::phone
