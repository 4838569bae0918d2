#include "chat/composer/AttachmentImport.h"

#include "chat/composer/AttachmentNames.h"
#include "persistence/AttachmentFiles.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvane {

namespace {

constexpr qint64 kAttachmentCopyBlock = 1 << 20;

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

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return std::nullopt;
    QByteArray block;
    for (;;) {
        block = in.read(kAttachmentCopyBlock);
        if (block.isEmpty())
            break;
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return std::nullopt;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return std::nullopt;
    }
    if (!out.commit())
        return std::nullopt;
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
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    Persistence::makePrivateFile(target);
    return true;
}

} // namespace orvane
