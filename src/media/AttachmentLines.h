#pragma once

#include "model/chat/Attachment.h"

#include <QString>

#include <optional>

namespace orvane::media {

// The texts an attachment tile shows.
namespace AttachmentLines {

// The name's extension upper-cased and the file's size ("PDF · 1.2 MB"); "file" when neither
// is known. `file` is the attachment's stored file, none without a stored path.
[[nodiscard]] QString detailLine(const Attachment& attachment, const std::optional<QString>& file);
// "m:ss", whole seconds rounded half away from zero; a value that is no finite
// non-negative number of sane size shows as "0:00".
[[nodiscard]] QString durationText(double seconds);

} // namespace AttachmentLines

} // namespace orvane::media
