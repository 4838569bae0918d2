#pragma once

#include "phonelink/FileDTO.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// The small answers of the phone operations. Every member is always written and every member
// is required when read back.

// "chat.history": one page of a chat's entries (the entry records as the projection made them).
struct HistoryPageDTO {
    QList<QJsonObject> entries;
    bool hasEarlier = false;

    [[nodiscard]] static std::optional<HistoryPageDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const HistoryPageDTO&) const = default;
};

// "chat.send": the entry the message became; duplicate when it had been sent already.
struct SentDTO {
    QString entryID;
    bool duplicate = false;

    [[nodiscard]] static std::optional<SentDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const SentDTO&) const = default;
};

// "entry.takeBack": the message's text and attachments, for the phone's composer.
struct TakenBackDTO {
    QString text;
    QList<FileDTO> attachments;

    [[nodiscard]] static std::optional<TakenBackDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const TakenBackDTO&) const = default;
};

// "upload.begin".
struct UploadStartedDTO {
    QString uploadID;
    qint64 chunkSize = 0;

    [[nodiscard]] static std::optional<UploadStartedDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const UploadStartedDTO&) const = default;
};

// "upload.chunk": bytes received so far.
struct UploadProgressDTO {
    qint64 received = 0;

    [[nodiscard]] static std::optional<UploadProgressDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const UploadProgressDTO&) const = default;
};

// "product.add": duplicate when nothing was added because the product existed already.
struct ProductAddedDTO {
    QString productID;
    QString name;
    bool duplicate = false;

    [[nodiscard]] static std::optional<ProductAddedDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ProductAddedDTO&) const = default;
};

} // namespace orvane
