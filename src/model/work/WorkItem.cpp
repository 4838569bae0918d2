/*
 * Reads work items and their streams from JSON, writes them back, and works out which streams may
 * start. Each object goes through one reader; what it could not hold lands in `unread`, and toJson
 * restores that on top of the known fields, so loading and saving an item keeps it. The queries
 * below only look at the item's own fields and the sets passed in, so the caller asks again
 * whenever a stream starts or settles.
 */
#include "model/work/WorkItem.h"

#include <algorithm>

namespace orvane {

std::expected<WorkItem::Stream, json::DecodeError> WorkItem::Stream::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    Stream stream;
    stream.id = r.required<QUuid>(QStringLiteral("id"));
    stream.title = r.lenient<QString>(QStringLiteral("title"));
    stream.projectName = r.lenient<QString>(QStringLiteral("projectName"));
    // One unreadable id costs only itself, not the stream's other dependencies.
    stream.dependsOn = r.keptList<QUuid>(QStringLiteral("dependsOn"));
    stream.variantNumber = r.lenientOptional<int>(QStringLiteral("variantNumber"));
    // Taken after the last field is read, so that it covers all of them.
    stream.unread = r.unread();
    return r.finish(std::move(stream));
}

QJsonObject WorkItem::Stream::toJson() const
{
    return unread.restore(json::ObjectWriter()
                              .set(QStringLiteral("id"), id)
                              .set(QStringLiteral("title"), title)
                              .set(QStringLiteral("projectName"), projectName)
                              .set(QStringLiteral("dependsOn"), dependsOn)
                              .set(QStringLiteral("variantNumber"), variantNumber));
}

std::expected<WorkItem, json::DecodeError> WorkItem::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    WorkItem item;
    item.id = r.required<QUuid>(QStringLiteral("id"));
    item.productID = r.required<QUuid>(QStringLiteral("productID"));
    // Only the two ids can fail the item. They are checked here, before the lenient reads, which
    // is why the end returns the item without asking the reader again.
    if (!r.ok())
        return std::unexpected(r.error());
    item.chatID = r.lenientOptional<QUuid>(QStringLiteral("chatID"));
    item.title = r.lenient<QString>(QStringLiteral("title"));
    item.createdAt = r.lenient<QDateTime>(QStringLiteral("createdAt"), now);
    // Without a kind the item is a job, and pendingVariantCount then gives 0 even when
    // requestedVariants is set.
    item.kind = r.lenient<Kind>(QStringLiteral("kind"), Kind::Job);
    item.priority = r.lenient<WorkPriority>(QStringLiteral("priority"), WorkPriority::Normal);
    item.dueBy = r.lenientOptional<QDateTime>(QStringLiteral("dueBy"));
    item.streams = r.keptList<Stream>(QStringLiteral("streams"));
    item.preemptedStreamIDs = r.keptList<QUuid>(QStringLiteral("preemptedStreamIDs"));
    item.requestedVariants = r.lenientOptional<int>(QStringLiteral("requestedVariants"));
    item.reportAnnouncedAt = r.lenientOptional<QDateTime>(QStringLiteral("reportAnnouncedAt"));
    item.unread = r.unread();
    return item;
}

std::expected<WorkItem, json::DecodeError> WorkItem::fromJson(const QJsonValue& value)
{
    // The present only matters for an item without "createdAt"; a caller that needs the same
    // result on each read passes its own time instead.
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

QJsonObject WorkItem::toJson() const
{
    QJsonObject object = json::ObjectWriter()
                             .set(QStringLiteral("id"), id)
                             .set(QStringLiteral("productID"), productID)
                             .set(QStringLiteral("chatID"), chatID)
                             .set(QStringLiteral("title"), title)
                             .set(QStringLiteral("createdAt"), createdAt)
                             .set(QStringLiteral("kind"), kind)
                             .set(QStringLiteral("priority"), priority)
                             .set(QStringLiteral("dueBy"), dueBy)
                             .set(QStringLiteral("preemptedStreamIDs"), preemptedStreamIDs)
                             .set(QStringLiteral("requestedVariants"), requestedVariants)
                             .set(QStringLiteral("reportAnnouncedAt"), reportAnnouncedAt)
                             .set(QStringLiteral("streams"), streams);
    return unread.restore(object);
}

std::vector<QUuid> WorkItem::streamIDs() const
{
    std::vector<QUuid> ids;
    ids.reserve(streams.size());
    for (const Stream& s : streams)
        ids.push_back(s.id);
    return ids;
}

// Gives a copy, so changing it does not change the item. If two streams share an id, the first one
// is found.
std::optional<WorkItem::Stream> WorkItem::stream(const QUuid& streamID) const
{
    for (const Stream& s : streams) {
        if (s.id == streamID)
            return s;
    }
    return std::nullopt;
}

int WorkItem::pendingVariantCount() const
{
    if (kind != Kind::Variants || !requestedVariants)
        return 0;
    // Signed 64-bit on both sides: size() is unsigned, and a plain subtraction would wrap when
    // there are more streams than requested. 4 requested with 1 stream leaves 3; 2 requested with
    // 3 streams gives -1, returned as 0.
    const qint64 owed = qint64(*requestedVariants) - qint64(streams.size());
    return owed > 0 ? int(owed) : 0;
}

std::vector<WorkItem::Stream> WorkItem::readyStreams(const QSet<QUuid>& settled, const QSet<QUuid>& inFlight) const
{
    // All ids are gathered before any stream is judged, because a stream may depend on one that
    // comes later in the list.
    QSet<QUuid> own;
    for (const Stream& s : streams)
        own.insert(s.id);
    std::vector<Stream> ready;
    for (const Stream& s : streams) {
        if (settled.contains(s.id) || inFlight.contains(s.id))
            continue;
        const bool blocked = std::any_of(s.dependsOn.begin(), s.dependsOn.end(), [&](const QUuid& dependency) {
            // Only settling lifts a dependency; one that is in flight still blocks. With A
            // settled, B depending on A, and C depending on B and on an id outside the item, B is
            // ready and C waits for B alone. A stream without dependencies is never blocked.
            return own.contains(dependency) && !settled.contains(dependency);
        });
        if (!blocked)
            ready.push_back(s);
    }
    return ready;
}

} // namespace orvane
