#pragma once

#include "model/chat/Attachment.h"

#include <QString>

#include <optional>

namespace orvane {

// The copies of attached files that the application keeps in the state folder's
// "attachments" folder: importing a file, classifying it, and finding a copy again.
class AttachmentFiles final {
public:
    // image, audio or file, from the file name's last extension alone (the shared MIME
    // database decides); an unknown or missing extension gives file, never link.
    [[nodiscard]] static AttachmentKind kindForFile(const QString& path);

    // The last extension as a file name shows it, case kept: "Report.PDF" gives "PDF",
    // "Makefile" and ".profile" give nothing.
    [[nodiscard]] static QString pathExtension(const QString& fileName);

    // Copies the file into `folder` under the new id's upper-case text plus the extension,
    // readable by the owner only. Nothing when an old file at that name cannot be removed
    // or the copy fails; no half record is given.
    [[nodiscard]] static std::optional<Attachment> importFile(const QString& source, const QString& folder);

    // The copy of an imported attachment, only when it is a regular file that really lies
    // inside `folder`: a stored path that is absolute, has a ".." piece, or leads out
    // through a symbolic link gives nothing, so a damaged or hostile record can never
    // serve another file. Nothing for a link attachment.
    [[nodiscard]] static std::optional<QString> fileURL(const Attachment& attachment, const QString& folder);
};

} // namespace orvane
