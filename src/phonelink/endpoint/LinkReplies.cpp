/*
 * Turns the reply records into JSON and back. Apart from the history entries, members are read
 * through LinkFields, and ok() is asked after the reads, so one check covers them together and a
 * half-filled record is dropped instead of returned. Readers and writers spell the same keys
 * separately, so a key changed in one must change in the other.
 */
#include "phonelink/endpoint/LinkReplies.h"

#include "phone/LinkFields.h"

#include <QJsonArray>

namespace orvane {

std::optional<HistoryPageDTO> HistoryPageDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    HistoryPageDTO page;
    // Read without LinkFields, because the entries stay raw objects. A value that is no object
    // turns into an empty one here, and its missing "entries" then fails the array test.
    const QJsonValue entries = value.toObject().value(QStringLiteral("entries"));
    page.hasEarlier = f.flag("hasEarlier");
    if (!f.ok() || !entries.isArray())
        return std::nullopt;
    for (const QJsonValue& entry : entries.toArray()) {
        // One entry that is no object refuses the whole page, so a page does not silently lose
        // entries. An empty array is still a valid page.
        if (!entry.isObject())
            return std::nullopt;
        page.entries.append(entry.toObject());
    }
    return page;
}

QJsonObject HistoryPageDTO::toJson() const
{
    QJsonArray list;
    for (const QJsonObject& entry : entries)
        list.append(entry);
    return {{QStringLiteral("entries"), list}, {QStringLiteral("hasEarlier"), hasEarlier}};
}

std::optional<SentDTO> SentDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    SentDTO sent{f.text("entryID"), f.flag("duplicate")};
    return f.ok() ? std::optional(sent) : std::nullopt;
}

QJsonObject SentDTO::toJson() const
{
    return {{QStringLiteral("entryID"), entryID}, {QStringLiteral("duplicate"), duplicate}};
}

std::optional<TakenBackDTO> TakenBackDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    TakenBackDTO taken;
    taken.text = f.text("text");
    taken.attachments = f.records<FileDTO>("attachments");
    // Asked after the nested files too, so the text is not returned without its attachments when
    // they cannot be read.
    return f.ok() ? std::optional(taken) : std::nullopt;
}

QJsonObject TakenBackDTO::toJson() const
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("attachments"), LinkFields::arrayOf(attachments)}};
}

std::optional<UploadStartedDTO> UploadStartedDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    UploadStartedDTO started{f.text("uploadID"), f.integer("chunkSize")};
    return f.ok() ? std::optional(started) : std::nullopt;
}

QJsonObject UploadStartedDTO::toJson() const
{
    return {{QStringLiteral("uploadID"), uploadID}, {QStringLiteral("chunkSize"), chunkSize}};
}

std::optional<UploadProgressDTO> UploadProgressDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    UploadProgressDTO progress{f.integer("received")};
    return f.ok() ? std::optional(progress) : std::nullopt;
}

QJsonObject UploadProgressDTO::toJson() const
{
    // A count up to LinkUpload::kMaxBytes, 52428800, is far below 2^53, so a reader that holds
    // JSON numbers as doubles keeps it exact.
    return {{QStringLiteral("received"), received}};
}

std::optional<ProductAddedDTO> ProductAddedDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ProductAddedDTO added{f.text("productID"), f.text("name"), f.flag("duplicate")};
    return f.ok() ? std::optional(added) : std::nullopt;
}

QJsonObject ProductAddedDTO::toJson() const
{
    return {{QStringLiteral("productID"), productID}, {QStringLiteral("name"), name},
            {QStringLiteral("duplicate"), duplicate}};
}

} // namespace orvane
