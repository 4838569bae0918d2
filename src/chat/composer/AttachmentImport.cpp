#include "chat/composer/AttachmentImport.h"

#include "base/WholeFileWrite.h"
#include "chat/composer/AttachmentNames.h"
#include "model/common/Log.h"
#include "persistence/AttachmentFiles.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

bool attachmentImportRemoveOld(const QString& target)
{
    const QFileInfo existing(target);
    if (!existing.exists() && !existing.isSymLink())
        return true;
    if (existing.isDir() && !existing.isSymLink())
        return QDir(target).removeRecursively();
    return QFile::remove(target);
}

} // namespace

std::optional<Attachment> AttachmentImport::importFile(const QString& source, const QString& folder)
{
    // A pipe or a device has no end to copy to (and opening a pipe waits for a writer).
    if (!QFileInfo(source).isFile())
        return std::nullopt;
    Attachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.kind = AttachmentFiles::kindForFile(source);
    const QString storedName = AttachmentNames::storedName(attachment.id, AttachmentFiles::pathExtension(source));
    const QString target = QDir(folder).filePath(storedName);
    if (!attachmentImportRemoveOld(target))
        return std::nullopt;

    // Whole or not at all: a copy cut short by a full disk is never kept as the attachment.
    if (const auto failure = WholeFileWrite::copyFile(source, target, WholeFileWrite::Mode::OwnerOnly)) {
        qCCritical(lcLifecycle, "could not store the attachment %s: %s", qUtf8Printable(storedName),
                   qUtf8Printable(failure->text));
        return std::nullopt;
    }
    // What users attach may hold anything they pasted, secrets included.
    Persistence::makePrivateFile(target);

    attachment.filename = AttachmentNames::withoutControlCharacters(QFileInfo(source).fileName());
    attachment.relativePath = storedName;
    return attachment;
}

bool AttachmentImport::writeBytes(const QByteArray& bytes, const QString& folder, const QString& storedName)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QString target = QDir(folder).filePath(storedName);
    if (!attachmentImportRemoveOld(target))
        return false;
    if (const auto failure = WholeFileWrite::writeFile(target, bytes, WholeFileWrite::Mode::OwnerOnly)) {
        qCCritical(lcLifecycle, "could not store the attachment %s: %s", qUtf8Printable(storedName),
                   qUtf8Printable(failure->text));
        return false;
    }
    Persistence::makePrivateFile(target);
    return true;
}

} // namespace orvane
