/*
 * Declares the capture record and the two enums that describe it, together with the tables that
 * tie each enumerator to its stored text. CaptureItem's JSON methods read and write the enums as
 * those texts, so the tables are part of the file format.
 */
#pragma once

#include "model/chat/Attachment.h"
#include "model/common/Json.h"
#include "model/common/RawEnum.h"
#include "model/work/TaskEnums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>
#include <vector>

namespace orvane {

enum class CaptureKind { Note, Voice, Image, Link, File };
enum class CaptureStatus { Inbox, Compiled, Dismissed };

// Enumerators may be renamed or reordered freely, but a changed text makes items stored with the
// old one unreadable, because `kind` is a required field.
template <>
struct EnumTraits<CaptureKind> {
    static constexpr std::array table{
        EnumEntry<CaptureKind>{CaptureKind::Note, "note"},   EnumEntry<CaptureKind>{CaptureKind::Voice, "voice"},
        EnumEntry<CaptureKind>{CaptureKind::Image, "image"}, EnumEntry<CaptureKind>{CaptureKind::Link, "link"},
        EnumEntry<CaptureKind>{CaptureKind::File, "file"},
    };
};

// `status` is required too, so a new state needs its row here before any item is saved with it.
template <>
struct EnumTraits<CaptureStatus> {
    static constexpr std::array table{
        EnumEntry<CaptureStatus>{CaptureStatus::Inbox, "inbox"},
        EnumEntry<CaptureStatus>{CaptureStatus::Compiled, "compiled"},
        EnumEntry<CaptureStatus>{CaptureStatus::Dismissed, "dismissed"},
    };
};

// Something captured for later that waits in the inbox until it becomes a task or is put
// aside. Read strictly, attachments included: one unreadable attachment makes the item
// unreadable.
struct CaptureItem {
    QUuid id;
    QDateTime createdAt;
    QString text;
    CaptureKind kind = CaptureKind::Note;
    std::vector<Attachment> attachments;
    std::optional<QUuid> suggestedProjectID;
    std::optional<TaskType> suggestedType;
    // This default and the two for kind and status serve items built in code; reading demands all
    // three keys.
    Priority suggestedPriority = Priority::P2;
    CaptureStatus status = CaptureStatus::Inbox;
    std::optional<QUuid> linkedTaskID;

    [[nodiscard]] static std::expected<CaptureItem, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const CaptureItem&) const = default;
};

} // namespace orvane
