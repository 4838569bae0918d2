/*
 * Builds an attachment's short texts from its name, its stored file and a duration, keeping
 * nothing between calls.
 */
#include "media/AttachmentLines.h"

#include "model/common/UiText.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace orvane::media::AttachmentLines {

QString detailLine(const Attachment& attachment, const std::optional<QString>& file)
{
    QStringList parts;
    const QString extension = QFileInfo(attachment.filename).suffix().toUpper();
    // A dot at the very start does not count: ".profile" yields no extension although suffix()
    // returns "profile".
    if (!extension.isEmpty() && QFileInfo(attachment.filename).fileName().lastIndexOf(QLatin1Char('.')) > 0)
        parts.append(extension);
    if (file) {
        const QFileInfo info(*file);
        if (info.exists() && info.size() > 0)
            parts.append(QLocale().formattedDataSize(info.size(), 1, QLocale::DataSizeSIFormat));
    }
    if (parts.isEmpty())
        return uiText("file");
    return parts.join(QStringLiteral(" · "));
}

QString durationText(double seconds)
{
    // Ten years of audio is beyond any recording; larger or broken values are no duration.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 315'360'000.0)
        return QStringLiteral("0:00");
    // Rounding before the split carries into the minutes: 59.6 becomes 60 and shows as "1:00", not
    // "0:60". There is no hour part, so 3600 shows as "60:00".
    const long long whole = std::llround(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orvane::media::AttachmentLines
