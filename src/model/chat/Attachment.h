#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>

namespace orvane {

enum class AttachmentKind { Image, Audio, File, Link };

template <>
struct EnumTraits<AttachmentKind> {
    static constexpr std::array table{
        EnumEntry<AttachmentKind>{AttachmentKind::Image, "image"},
        EnumEntry<AttachmentKind>{AttachmentKind::Audio, "audio"},
        EnumEntry<AttachmentKind>{AttachmentKind::File, "file"},
        EnumEntry<AttachmentKind>{AttachmentKind::Link, "link"},
    };
};

// A file or link attached to a message, task or captured item. Read strictly: a missing
// required key or any value of the wrong type makes the attachment unreadable.
struct Attachment {
    QUuid id;
    AttachmentKind kind = AttachmentKind::File;
    QString filename;
    // Relative to the state folder's "attachments" folder; absent for a link.
    std::optional<QString> relativePath;
    std::optional<QString> urlString;
    std::optional<double> durationSeconds;

    [[nodiscard]] static std::expected<Attachment, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const Attachment&) const = default;
};

} // namespace orvane
