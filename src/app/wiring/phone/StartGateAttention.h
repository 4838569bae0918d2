#pragma once

#include "phonelink/HomeDTO.h"

#include <QList>

namespace orvane {
class AppModel;
class ChatArea;
class LinkProjection;
} // namespace orvane

namespace orvane::app::phone {

// The tasks held at their start by a question the computer asks (uncommitted changes, tool
// servers, no git), as
// home attention items whose answers enter `into`. Each answer acts only while that very
// question is still open. None before the chats exist.
[[nodiscard]] QList<AttentionDTO> startGateAttention(AppModel& model, ChatArea* chats, LinkProjection& into);

} // namespace orvane::app::phone
