#pragma once

#include "chat/composer/ImageType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

// The names of attachments: the name shown to the user and the name of the stored copy.
// Pure functions.
class AttachmentNames final {
public:
    // "yyyy-MM-dd 'at' HH.mm.ss" in local time, with POSIX digits and no locale wording.
    [[nodiscard]] static QString pasteStamp(const QDateTime& now);

    // The name shown for image bytes: the suggested name (control characters removed, spaces
    // and tabs trimmed), else "Pasted image" and the stamp; an image extension is kept,
    // anything else gets the type's extension (".png" when it has none) behind the whole text.
    [[nodiscard]] static QString imageAttachmentName(const std::optional<QString>& suggestedName, ImageType type,
                                                     const QDateTime& now);

    // The name itself when no waiting attachment has it (exact comparison); else the first
    // free "stem 2.ext", "stem 3.ext", ...
    [[nodiscard]] static QString uniqueAttachmentName(const QString& name, const QStringList& existing);

    // Names go into the agent's text line by line, so a line break or another control
    // character in a name could forge lines of its own.
    [[nodiscard]] static QString withoutControlCharacters(const QString& text);

    // The stored copy's name: the id's upper-case text, plus "." and the extension when it is
    // 1 to 16 ASCII letters and digits (any other extension is left off).
    [[nodiscard]] static QString storedName(const QUuid& id, const QString& extension);
    [[nodiscard]] static bool isStorableExtension(const QString& extension);
};

} // namespace orvane
