/*
 * Builds the two names of an attachment: a readable one for the user and an id-based one for the
 * stored copy. Shown names lose their control characters, gain an image extension where needed and
 * are numbered when taken. Stored names use nothing from the source but its extension, and that
 * only when it passes a strict check.
 */
#include "chat/composer/AttachmentNames.h"

#include "base/Blanks.h"
#include "model/chat/Attachment.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"
#include "persistence/AttachmentFiles.h"

#include <QLocale>

namespace orvane {

QString AttachmentNames::pasteStamp(const QDateTime& now)
{
    return QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
}

QString AttachmentNames::imageAttachmentName(const std::optional<QString>& suggestedName, ImageType type,
                                             const QDateTime& now)
{
    // Cleaned before the emptiness test, so a suggestion made only of control characters or blanks
    // falls back to the stamped name.
    QString base = suggestedName ? Blanks::trimmed(withoutControlCharacters(*suggestedName)) : QString();
    if (base.isEmpty())
        base = uiText("Pasted image") + QLatin1Char(' ') + pasteStamp(now);
    // A non-image extension stays as part of the name: "notes.txt" with a type that has no
    // preferred extension becomes "notes.txt.png".
    if (!AttachmentFiles::pathExtension(base).isEmpty() && AttachmentFiles::kindForFile(base) == AttachmentKind::Image)
        return base;
    return base + QLatin1Char('.') + preferredExtension(type).value_or(QStringLiteral("png"));
}

QString AttachmentNames::uniqueAttachmentName(const QString& name, const QStringList& existing)
{
    if (!existing.contains(name))
        return name;
    const QString ext = AttachmentFiles::pathExtension(name);
    // The extra 1 is the dot: "shot.png" has 8 characters, 8 - 3 - 1 leaves "shot", and the first
    // candidate is "shot 2.png".
    const QString stem = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    // Ends after at most one try more than `existing` has entries, since each candidate differs.
    for (qint64 n = 2;; ++n) {
        QString candidate = stem + QLatin1Char(' ') + QString::number(n);
        if (!ext.isEmpty())
            candidate += QLatin1Char('.') + ext;
        if (!existing.contains(candidate))
            return candidate;
    }
}

QString AttachmentNames::withoutControlCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const auto category = c.category();
        // Line feeds and tabs are control characters; U+2028 and U+2029 have categories of their
        // own and also break lines, so they are tested separately.
        if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            continue;
        kept.append(c);
    }
    return kept;
}

bool AttachmentNames::isStorableExtension(const QString& extension)
{
    if (extension.isEmpty() || extension.size() > 16)
        return false;
    for (const QChar c : extension) {
        const char16_t u = c.unicode();
        // Spelled out as ranges because QChar's letter and digit tests also accept other scripts.
        const bool ascii = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!ascii)
            return false;
    }
    return true;
}

QString AttachmentNames::storedName(const QUuid& id, const QString& extension)
{
    const QString name = json::uuidText(id);
    return isStorableExtension(extension) ? name + QLatin1Char('.') + extension : name;
}

} // namespace orvane
