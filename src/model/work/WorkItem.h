#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"
#include "model/work/WorkPriority.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// One piece of work the user asked the foreman for: a job split into streams, or a set of
// variants (one stream each). Every stream is carried by the backlog task with the same id.
struct WorkItem {
    enum class Kind { Job, Variants };

    struct Stream {
        QUuid id;
        QString title{};
        QString projectName{};
        std::vector<QUuid> dependsOn{};
        std::optional<int> variantNumber{};
        // What was read but could not be held, written back unchanged.
        json::Unread unread{};

        // Fails only without a readable "id".
        [[nodiscard]] static std::expected<Stream, json::DecodeError> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Stream&) const = default;
    };

    QUuid id;
    QUuid productID;
    std::optional<QUuid> chatID;
    QString title;
    QDateTime createdAt;
    Kind kind = Kind::Job;
    WorkPriority priority = WorkPriority::Normal;
    std::optional<QDateTime> dueBy;
    std::vector<Stream> streams;
    std::vector<QUuid> preemptedStreamIDs;
    std::optional<int> requestedVariants;
    std::optional<QDateTime> reportAnnouncedAt;

    // What was read but could not be held (unreadable streams), written back unchanged:
    // dropping a stream would cut the link between the item and the tasks that carry it.
    json::Unread unread;

    // Fails only without a readable "id" or "productID". `now` stands in for a missing "createdAt".
    [[nodiscard]] static std::expected<WorkItem, json::DecodeError> fromJson(const QJsonValue& value, const QDateTime& now);
    [[nodiscard]] static std::expected<WorkItem, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::vector<QUuid> streamIDs() const;
    [[nodiscard]] std::optional<Stream> stream(const QUuid& streamID) const;
    // Requested variants that have no stream yet; never negative, 0 for a job.
    [[nodiscard]] int pendingVariantCount() const;
    // The streams that may start now, in order: neither settled nor in flight, and every
    // dependency on a stream of this item settled (ids outside the item hold nothing back).
    [[nodiscard]] std::vector<Stream> readyStreams(const QSet<QUuid>& settled, const QSet<QUuid>& inFlight) const;

    // Readers of a request's words (Ukrainian, Russian, English). Words and stems count only
    // at the start of a word, and a word after a negation ("не", "not", ...) is read as negated.
    // `Urgent`, `WhenFree` or nothing.
    [[nodiscard]] static std::optional<WorkPriority> detectPriority(const QString& text);
    // 23:59:00 of the named day in `zone`: today, tomorrow or the next named weekday after `now`.
    [[nodiscard]] static std::optional<QDateTime> detectDueDate(const QString& text, const QDateTime& now, const QTimeZone& zone);
    // A number of variants from 2 to 24, when the request speaks of variants.
    [[nodiscard]] static std::optional<int> detectVariantCount(const QString& text);

    bool operator==(const WorkItem&) const = default;
};

template <>
struct EnumTraits<WorkItem::Kind> {
    static constexpr std::array table{
        EnumEntry<WorkItem::Kind>{WorkItem::Kind::Job, "job"},
        EnumEntry<WorkItem::Kind>{WorkItem::Kind::Variants, "variants"},
    };
};

} // namespace orvane
