/*
 * Copies attached files into a folder under a fresh name and later turns the stored record back
 * into a path. The extension drives both the kind and the stored name, so file content plays no
 * part in either. No state is kept between calls: the record's relativePath is what links an
 * import to a later lookup, so fileURL must be given the folder that importFile copied into.
 */
#include "persistence/AttachmentFiles.h"

#include "base/FilePaths.h"
#include "base/WholeFileWrite.h"
#include "model/common/Json.h"
#include "model/common/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace orvane {

namespace {

bool conformsTo(const QMimeType& type, QLatin1StringView family)
{
    if (type.name().startsWith(family))
        return true;
    // Ancestors only: aliases are other names of the same type (application/pdf is also
    // known as image/pdf, yet a PDF is a document).
    const QStringList ancestors = type.allAncestors();
    for (const QString& name : ancestors) {
        if (name.startsWith(family))
            return true;
    }
    return false;
}

} // namespace

QString AttachmentFiles::pathExtension(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers two cases: no dot gives -1 ("Makefile") and a leading dot gives 0 (".profile").
    // "a.tar.gz" has its last dot at 5 and yields "gz"; "notes." yields an empty text.
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

AttachmentKind AttachmentFiles::kindForFile(const QString& path)
{
    const QString extension = pathExtension(path);
    if (extension.isEmpty())
        return AttachmentKind::File;
    static const QMimeDatabase database;
    // The made-up base name keeps the rest of the real name from influencing the match, and
    // MatchExtension means no file is opened.
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return AttachmentKind::File;
    if (conformsTo(type, QLatin1StringView("image/")))
        return AttachmentKind::Image;
    if (conformsTo(type, QLatin1StringView("audio/")))
        return AttachmentKind::Audio;
    return AttachmentKind::File;
}

std::optional<Attachment> AttachmentFiles::importFile(const QString& source, const QString& folder)
{
    Attachment attachment;
    attachment.kind = kindForFile(source);
    attachment.id = QUuid::createUuid();
    const QString extension = pathExtension(source);
    const QString storedName = json::uuidText(attachment.id) + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    const QString target = QDir(folder).filePath(storedName);

    const QFileInfo existing(target);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to notice
    // it.
    if (existing.exists() || existing.isSymLink()) {
        // isDir() also follows links. A link to a folder is removed as a link, since removing it
        // recursively would delete the contents of the folder it points to.
        const bool removed = existing.isDir() && !existing.isSymLink() ? QDir(target).removeRecursively() : QFile::remove(target);
        if (!removed)
            return std::nullopt;
    }
    // Whole or not at all, and the user's only: what users attach may hold anything they
    // pasted, secrets included.
    if (const auto failure = WholeFileWrite::copyFile(source, target, WholeFileWrite::Mode::OwnerOnly)) {
        qCCritical(lcLifecycle, "could not store the attachment %s: %s", qUtf8Printable(storedName),
                   qUtf8Printable(failure->text));
        return std::nullopt;
    }

    attachment.filename = QFileInfo(source).fileName();
    attachment.relativePath = storedName;
    return attachment;
}

std::optional<QString> AttachmentFiles::fileURL(const Attachment& attachment, const QString& folder)
{
    if (!attachment.relativePath)
        return std::nullopt;
    const QString& relative = *attachment.relativePath;
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // Whole pieces are compared, so "a..b.png" passes while "x/../y" is refused.
    for (const QString& piece : relative.split(QLatin1Char('/'))) {
        if (piece == QLatin1String(".."))
            return std::nullopt;
    }
    // An empty canonical path means the folder is missing; it must never act as an empty
    // prefix that everything begins with.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    // Links are resolved on both sides before comparing; a missing file gives an empty path here.
    const QString resolved = QFileInfo(folder + QLatin1Char('/') + relative).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    if (!FilePaths::isInside(resolved, root, FilePaths::FolderItself::Outside) || !QFileInfo(resolved).isFile())
        return std::nullopt;
    return resolved;
}

} // namespace orvane
