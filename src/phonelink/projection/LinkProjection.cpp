/*
 * Keeps the tables that lead from ids shown on the phone back to handlers, local paths and
 * reports. Buttons and files are entered while their records are being built, so an id without an
 * entry leads nowhere. File records get their reference and their table row together, which keeps
 * local lookups on this side.
 */
#include "phonelink/projection/LinkProjection.h"

#include "model/chat/ArtifactRef.h"
#include "model/common/UiText.h"
#include "phone/ActionDTO.h"

#include <QFileInfo>
#include <QJsonArray>

namespace orvane {

LinkError LinkProjection::stale()
{
    return LinkError{QStringLiteral("stale"), uiText("This was already handled on your Mac.")};
}

void LinkProjection::offer(const ActionDTO& action, Handler handler)
{
    if (action.disabledReason)
        return;
    actions.insert(action.id, std::move(handler));
}

void LinkProjection::merge(const LinkProjection& later)
{
    // Inserting under an existing key replaces the value, which is what lets the later part win.
    // Only the three tables are merged; the home, the chats and the visible entries stay as they
    // were.
    for (auto it = later.actions.constBegin(); it != later.actions.constEnd(); ++it)
        actions.insert(it.key(), it.value());
    for (auto it = later.files.constBegin(); it != later.files.constEnd(); ++it)
        files.insert(it.key(), it.value());
    for (auto it = later.reports.constBegin(); it != later.reports.constEnd(); ++it)
        reports.insert(it.key(), it.value());
}

bool LinkProjection::hasActiveChat() const
{
    for (const QJsonObject& chat : chats) {
        // A record lacking the status or the flag reads as false, because missing JSON values
        // convert to an empty object and to false.
        if (chat.value(QStringLiteral("status")).toObject().value(QStringLiteral("active")).toBool())
            return true;
    }
    return false;
}

FileDTO LinkProjection::linkFileDTO(const QString& path, const QUuid& chatID)
{
    const QFileInfo info(path);
    const bool folder = info.isDir();
    std::optional<qint64> size;
    // Folders and paths that do not exist get no size, but still get a record.
    if (!folder && info.exists())
        size = info.size();
    FileDTO file = FileDTO::linkedFile(chatID, path, folder, size);
    if (file.ref)
        files.insert(*file.ref, path);
    return file;
}

FileDTO LinkProjection::artifactFileDTO(const ArtifactRef& artifact, const QString& reportsRoot)
{
    FileDTO file = FileDTO::artifact(artifact);
    const std::optional<QString> resolved = artifact.fileURL(reportsRoot);
    if (!resolved) {
        // Clears whatever reference the record came with, so an unresolved artifact is still
        // listed but has no row in the file table.
        file.ref.reset();
        return file;
    }
    // Run "r1" with the relative path "out/a.txt" gives "art:r1/out/a.txt".
    file.ref = QStringLiteral("art:") + artifact.runID + QLatin1Char('/') + artifact.relativePath;
    files.insert(*file.ref, *resolved);
    // A size the artifact already carries is kept; the disk is asked only when there is none.
    if (!file.size) {
        const QFileInfo info(*resolved);
        if (info.exists())
            file.size = info.size();
    }
    return file;
}

} // namespace orvane
