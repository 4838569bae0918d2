#include "phonelink/FileDTO.h"

#include "phonelink/LinkFields.h"

#include <algorithm>

namespace orvane {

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
