#include "phonelink/FileDTO.h"

#include "base/FilePaths.h"
#include "model/chat/ArtifactRef.h"
#include "model/chat/Attachment.h"
#include "model/common/RawEnum.h"
#include "phone/LinkFields.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>

namespace orvane {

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

FileDTO FileDTO::linkedFile(const QUuid& chatID, const QString& path, bool folder, std::optional<qint64> size)
{
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).left(10).toHex();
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

FileDTO FileDTO::productIcon(const QString& productID, const QString& pictureKey, std::optional<qint64> size)
{
    return {QStringLiteral("icon:") + productID + QLatin1Char(':') + pictureKey, QStringLiteral("icon.png"),
            QStringLiteral("image"), size, std::nullopt};
}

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

qint64 FileChunkDTO::lengthFor(std::optional<qint64> requested)
{
    return requested ? std::clamp<qint64>(*requested, 1, kMaxLength) : kMaxLength;
}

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
