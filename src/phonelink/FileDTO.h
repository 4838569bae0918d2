#pragma once

#include "phone/LinkError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace orvane {

struct Attachment;
struct ArtifactRef;

// A file or link the phone can show; "ref" is the handle it passes back to fetch the file.
struct FileDTO {
    std::optional<QString> ref;
    QString name;
    QString kind;
    std::optional<qint64> size;
    std::optional<QString> url;

    // An attachment: "att:" and its id in upper case when it has a stored file, which the
    // caller enters in its file table; `size` is that file's when it could be read.
    [[nodiscard]] static FileDTO ofAttachment(const Attachment& attachment, bool stored, std::optional<qint64> size);
    // A file or folder a chat's text names: "lnk:", the chat, ":" and 20 hex digits of the
    // path's SHA-256, so the path itself never reaches the phone. A folder's name ends in "/".
    [[nodiscard]] static FileDTO linkedFile(const QUuid& chatID, const QString& path, bool folder,
                                            std::optional<qint64> size);
    // A file a run left in the reports folder: "art:", the run and its path inside the run.
    [[nodiscard]] static FileDTO artifact(const ArtifactRef& artifact);
    // A product's icon as prepared for the phone under `pictureKey`.
    [[nodiscard]] static FileDTO productIcon(const QString& productID, const QString& pictureKey,
                                             std::optional<qint64> size);

    [[nodiscard]] static std::optional<FileDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const FileDTO&) const = default;
};

// The answer to "file.open": a share link the phone opens in its browser.
struct FileOpenDTO {
    QString url;
    QString title;
    QString scope; // "file" or "site"

    [[nodiscard]] static std::optional<FileOpenDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const FileOpenDTO&) const = default;
};

// The answer to "file.read": one piece of a file.
struct FileChunkDTO {
    static constexpr qint64 kMaxLength = 524288;

    QString ref;
    qint64 offset = 0;
    qint64 total = 0;
    QString data; // standard Base64; empty at the end of the file
    QString mime;
    QString name;

    // The piece's length for a request: 524,288 without one, else kept inside 1 … 524,288.
    [[nodiscard]] static qint64 lengthFor(std::optional<qint64> requested);
    // The media type of a file name extension, "application/octet-stream" when unknown.
    [[nodiscard]] static QString mimeOf(const QString& extension);
    // One piece of the file at `path`, which the phone knows as `ref`. Only a regular file is
    // read (a pipe or device planted in a report folder would hang or never end): anything
    // else, or a file that cannot be opened, is "not_found" with the ref; an offset below 0
    // or past the end is "bad_request" "offset". Blocks on the disk: not on the GUI thread.
    [[nodiscard]] static std::expected<FileChunkDTO, LinkError> read(const QString& ref, const QString& path,
                                                                     qint64 offset, std::optional<qint64> length);

    [[nodiscard]] static std::optional<FileChunkDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const FileChunkDTO&) const = default;
};

} // namespace orvane
