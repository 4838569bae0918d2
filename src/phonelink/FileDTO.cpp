/*
 * Describes files to the phone by reference instead of by path, and reads a file in base64 chunks.
 * The factories give a reference a prefix for its kind ("att:", "lnk:", "art:" or "icon:"), and a
 * chunk repeats the reference it was asked for. Reading checks the opened file first, then the
 * offset, and only then allocates a buffer, whose size is bounded by the chunk limit and by what
 * is left of the file. The remaining functions convert these records to and from JSON.
 */
#include "phonelink/FileDTO.h"

#include "base/FilePaths.h"
#include "model/chat/ArtifactRef.h"
#include "model/chat/Attachment.h"
#include "model/common/RawEnum.h"
#include "phone/LinkFields.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

// An attachment that is not stored gets neither a reference nor a size, even if the caller passes
// a size. Its name, kind and link address are filled in either way.
FileDTO FileDTO::ofAttachment(const Attachment& attachment, bool stored, std::optional<qint64> size)
{
    FileDTO file;
    file.name = attachment.filename;
    switch (attachment.kind) {
    case AttachmentKind::Image: file.kind = QStringLiteral("image"); break;
    case AttachmentKind::Audio: file.kind = QStringLiteral("audio"); break;
    case AttachmentKind::File: file.kind = QStringLiteral("document"); break;
    case AttachmentKind::Link: file.kind = QStringLiteral("link"); break;
    }
    // The phone matches references as text, so the id has one spelling: upper case.
    if (stored) {
        file.ref = QStringLiteral("att:") + attachment.id.toString(QUuid::WithoutBraces).toUpper();
        file.size = size;
    }
    file.url = attachment.urlString;
    return file;
}

// The reference carries a digest of the path, from which the path cannot be recovered, so whoever
// resolves it needs its own record of the paths handed out.
FileDTO FileDTO::linkedFile(const QUuid& chatID, const QString& path, bool folder, std::optional<qint64> size)
{
    // Ten bytes of the SHA-256 make 20 hex digits. The path is hashed as given, before slashes are
    // trimmed, so "/a/b" and "/a/b/" get different references.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).left(10).toHex();
    // Trailing slashes go first so that a last component is left to name: "/a/b//" becomes "/a/b"
    // and the name "b", shown as "b/" for a folder. The length test keeps "/" from becoming empty.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QString name = FilePaths::lastComponent(trimmed);
    return {QStringLiteral("lnk:") + chatID.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char(':') +
                QString::fromLatin1(digest),
            folder ? name + QLatin1Char('/') : name,
            folder ? QStringLiteral("document") : enumRaw(ArtifactRef::kindForPath(name)), size, std::nullopt};
}

FileDTO FileDTO::artifact(const ArtifactRef& artifact)
{
    return {QStringLiteral("art:") + artifact.id(), artifact.displayName, enumRaw(artifact.kind), artifact.byteSize,
            std::nullopt};
}

// The picture's key is part of the reference, so a changed key gives a new reference for the same
// product. The file name is fixed.
FileDTO FileDTO::productIcon(const QString& productID, const QString& pictureKey, std::optional<qint64> size)
{
    return {QStringLiteral("icon:") + productID + QLatin1Char(':') + pictureKey, QStringLiteral("icon.png"),
            QStringLiteral("image"), size, std::nullopt};
}

// Name and kind are required; a file without a reference, such as an attachment that is not
// stored, still decodes.
std::optional<FileDTO> FileDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    FileDTO file;
    file.ref = f.optionalText("ref");
    file.name = f.text("name");
    file.kind = f.text("kind");
    file.size = f.optionalInteger("size");
    file.url = f.optionalText("url");
    if (!f.ok())
        return std::nullopt;
    return file;
}

QJsonObject FileDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("name"), name}, {QStringLiteral("kind"), kind}};
    LinkFields::put(o, "ref", ref);
    LinkFields::put(o, "size", size);
    LinkFields::put(o, "url", url);
    return o;
}

std::optional<FileOpenDTO> FileOpenDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    FileOpenDTO open{f.text("url"), f.text("title"), f.text("scope")};
    if (!f.ok())
        return std::nullopt;
    return open;
}

QJsonObject FileOpenDTO::toJson() const
{
    return {{QStringLiteral("url"), url}, {QStringLiteral("title"), title}, {QStringLiteral("scope"), scope}};
}

// A missing length means the largest chunk. A request of 0 or less is raised to 1 and one above
// the limit is cut to it, so a bad length is adjusted rather than refused.
qint64 FileChunkDTO::lengthFor(std::optional<qint64> requested)
{
    return requested ? std::clamp<qint64>(*requested, 1, kMaxLength) : kMaxLength;
}

// Takes the extension without its dot. Unlisted or empty ones fall through to the generic binary
// type.
QString FileChunkDTO::mimeOf(const QString& extension)
{
    struct Row {
        const char* mime;
        std::initializer_list<const char*> extensions;
    };
    static const Row kRows[] = {
        {"image/png", {"png"}},
        {"image/jpeg", {"jpg", "jpeg"}},
        {"image/gif", {"gif"}},
        {"image/heic", {"heic"}},
        {"image/webp", {"webp"}},
        {"image/svg+xml", {"svg"}},
        {"video/mp4", {"mp4", "m4v"}},
        {"video/quicktime", {"mov"}},
        {"audio/mp4", {"m4a"}},
        {"audio/mpeg", {"mp3"}},
        {"audio/wav", {"wav"}},
        {"application/pdf", {"pdf"}},
        {"text/html", {"html", "htm"}},
        {"text/css", {"css"}},
        {"text/javascript", {"js"}},
        {"application/json", {"json"}},
        {"text/plain",
         {"md", "txt", "log", "swift", "kt", "py", "sh", "ts", "go", "yml", "yaml", "diff", "patch"}},
    };
    // The table is in lower case, so "JPG" has to be lowered to match "jpg" and give "image/jpeg".
    const QString lower = extension.toLower();
    for (const Row& row : kRows) {
        for (const char* candidate : row.extensions) {
            if (lower == QLatin1StringView(candidate))
                return QString::fromLatin1(row.mime);
        }
    }
    return QStringLiteral("application/octet-stream");
}

// An offset equal to the file's size is allowed and gives a chunk with empty data; one beyond it
// is a bad request.
std::expected<FileChunkDTO, LinkError> FileChunkDTO::read(const QString& ref, const QString& path, qint64 offset,
                                                          std::optional<qint64> length)
{
    // One error serves for a file that cannot be opened and for something that is not a regular
    // file. It names the reference, not the local path.
    const LinkError missing{QStringLiteral("not_found"), ref};
    // Without blocking, so a pipe cannot hold the reader before it is told apart; a link put
    // in place of the file after its reference was handed out is not followed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(missing);
    // Closes the descriptor on each return below, the early ones included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor, not the path, so the answer is about the very file that will be
    // read. Folders, pipes and devices are turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::unexpected(missing);
    const qint64 total = info.st_size;
    if (offset < 0 || offset > total)
        return std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("offset")});
    // With a total of 1000 and an offset of 900, at most 100 bytes are asked for, whatever the
    // length. The offset check above keeps this difference from being negative.
    QByteArray bytes(std::min(lengthFor(length), total - offset), Qt::Uninitialized);
    qint64 got = 0;
    // A read may return fewer bytes than asked, so the loop goes on at offset + got until the
    // buffer is full. A result of 0 means the file ended early, for instance because it shrank
    // after its size was taken.
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), off_t(offset + got));
        if (n <= 0)
            break;
        got += n;
    }
    // The buffer was not initialised, so the part no read has filled must be cut off before
    // encoding.
    bytes.truncate(got);
    const QString name = FilePaths::lastComponent(path);
    // Only the text after the last dot counts: "a.tar.gz" is looked up as "gz". A name without a
    // dot is looked up as an empty extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return FileChunkDTO{ref, offset, total, QString::fromLatin1(bytes.toBase64()),
                        mimeOf(dot < 0 ? QString() : name.mid(dot + 1)), name};
}

// All six members are required. The data stays base64 text and is not decoded or checked against
// the total here.
std::optional<FileChunkDTO> FileChunkDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    FileChunkDTO chunk;
    chunk.ref = f.text("ref");
    chunk.offset = f.integer("offset");
    chunk.total = f.integer("total");
    chunk.data = f.text("data");
    chunk.mime = f.text("mime");
    chunk.name = f.text("name");
    if (!f.ok())
        return std::nullopt;
    return chunk;
}

QJsonObject FileChunkDTO::toJson() const
{
    return {{QStringLiteral("ref"), ref},   {QStringLiteral("offset"), offset}, {QStringLiteral("total"), total},
            {QStringLiteral("data"), data}, {QStringLiteral("mime"), mime},     {QStringLiteral("name"), name}};
}

} // namespace orvane
