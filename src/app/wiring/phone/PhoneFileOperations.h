#pragma once

#include "model/chat/Attachment.h"
#include "phonelink/FileDTO.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane {
class AppModel;
class LinkProjection;
class MobileLink;
struct ConversationEntry;
} // namespace orvane

namespace orvane::app::phone {

// "file.open" (a share link the phone opens in its browser) and "file.read" (a chunk of the
// file, read off the main thread). Main thread only.
void registerFileOperations(AppModel& model, MobileLink& link);

// The attachment an "att:" reference names: one uploaded and not used yet, else the first of
// that id among the chats' entries (chat by chat, each in its order), so a file of an earlier
// message can be attached again.
[[nodiscard]] std::optional<Attachment> resolveAttachment(const AppModel& model, const MobileLink& link,
                                                          const QString& reference);

// The file records of a message taken back, for the phone's composer: each stored attachment's
// reference enters `into`'s file table so the phone can read it again.
[[nodiscard]] QList<FileDTO> takenBackFiles(const ConversationEntry& entry, LinkProjection& into);

} // namespace orvane::app::phone
