/*
 * Decides whether an attachment record may be kept. The shown name is cleaned first, and a stored
 * path must then pass the plain name test before AttachmentFiles resolves it against the folder.
 */
#include "chat/composer/AttachmentSafety.h"

#include "chat/composer/AttachmentNames.h"
#include "persistence/AttachmentFiles.h"

namespace orvane {

bool AttachmentSafety::isSingleFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')))
        return false;
    return AttachmentNames::withoutControlCharacters(name) == name;
}

std::optional<Attachment> AttachmentSafety::checked(Attachment attachment, const QString& attachmentsFolder)
{
    attachment.filename = AttachmentNames::withoutControlCharacters(attachment.filename);
    // Without a stored path there is no file to check, so the record passes with its cleaned name.
    if (!attachment.relativePath)
        return attachment;
    if (!isSingleFileName(*attachment.relativePath))
        return std::nullopt;
    if (!AttachmentFiles::fileURL(attachment, attachmentsFolder))
        return std::nullopt;
    return attachment;
}

} // namespace orvane
