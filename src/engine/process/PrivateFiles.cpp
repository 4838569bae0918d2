/*
 * Writes the bytes to a temporary file and gives it its final name only once they are complete.
 */
#include "engine/process/PrivateFiles.h"

#include "persistence/PrivateTempFolder.h"
#include "model/common/Json.h"

#include <QTemporaryFile>
#include <QUuid>

namespace orvane {

std::expected<QString, QString> PrivateFiles::write(const QString& prefix, const QString& suffix, const QByteArray& bytes)
{
    const auto folder = PrivateTempFolder::path();
    if (!folder)
        return std::unexpected(QStringLiteral("no private temporary folder"));
    const QString dir = *folder;
    const QString path = dir + QLatin1Char('/') + prefix + json::uuidText(QUuid::createUuid()) + suffix;
    // QTemporaryFile creates its file with mode 0600 before anything is written.
    QTemporaryFile aside(dir + QStringLiteral("/.writing-XXXXXX"));
    if (!aside.open())
        return std::unexpected(aside.errorString());
    // Flushing before the rename brings out errors still hidden by buffering, such as a full disk.
    if (aside.write(bytes) != bytes.size() || !aside.flush())
        return std::unexpected(aside.errorString());
    if (!aside.rename(path))
        return std::unexpected(aside.errorString());
    // The object would otherwise delete the renamed file on return. The failure paths above leave
    // removal on, so no partial file stays behind.
    aside.setAutoRemove(false);
    return path;
}

} // namespace orvane
