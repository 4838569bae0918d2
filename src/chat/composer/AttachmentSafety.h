#pragma once

#include "model/chat/Attachment.h"

#include <QString>

#include <optional>

namespace orvane {

// Whether an attachment record may wait in a composer. Records come back from taken-back
// messages and from the phone, so their stored path is outside input: it must be one file
// name whose copy, links resolved, is a regular file inside the attachments folder. The
// shown name loses its control characters, since it reaches the agent's text.
class AttachmentSafety final {
public:
    // The record as it may be kept, or none when its stored path is refused.
    [[nodiscard]] static std::optional<Attachment> checked(Attachment attachment, const QString& attachmentsFolder);
    // One plain file name: not empty, no "/", not "." or "..", no control characters.
    [[nodiscard]] static bool isSingleFileName(const QString& name);
};

} // namespace orvane
