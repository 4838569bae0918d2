/*
 * Reads and writes the records a watch keeps between looks, and holds the list of known ids to a
 * fixed length. Each fromJson pulls its fields through one ObjectReader and lets finish give back
 * either the record or a decode error. Each toJson writes the same keys that its fromJson reads. A
 * state's pending list is made of WatchItem records, so the two formats are nested.
 */
#include "model/run/WatchState.h"

#include <QSet>

namespace orvane {

namespace {

// Reading and writing share these names. They are part of the stored format, so a changed one
// would no longer match records already written.
const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kDetail = QStringLiteral("detail");
const QString kLink = QStringLiteral("link");
const QString kAt = QStringLiteral("at");
const QString kRetried = QStringLiteral("retried");

const QString kCursor = QStringLiteral("cursor");
const QString kSeen = QStringLiteral("seen");
const QString kBaselined = QStringLiteral("baselined");
const QString kLastCheckedAt = QStringLiteral("lastCheckedAt");
const QString kLastSucceededAt = QStringLiteral("lastSucceededAt");
const QString kLastError = QStringLiteral("lastError");
const QString kPending = QStringLiteral("pending");
const QString kPendingSince = QStringLiteral("pendingSince");
const QString kLastFoundAt = QStringLiteral("lastFoundAt");
const QString kLastErrorFix = QStringLiteral("lastErrorFix");

} // namespace

std::expected<WatchItem, json::DecodeError> WatchItem::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    WatchItem item;
    item.id = r.required<QString>(kId);
    item.title = r.required<QString>(kTitle);
    item.detail = r.optional<QString>(kDetail);
    item.link = r.optional<QString>(kLink);
    item.at = r.optional<QDateTime>(kAt);
    // Required, so an item without the flag fails to read rather than passing as a first try;
    // key() depends on it.
    item.retried = r.required<bool>(kRetried);
    return r.finish(std::move(item));
}

QJsonObject WatchItem::toJson() const
{
    return json::ObjectWriter()
        .set(kId, id)
        .set(kTitle, title)
        .set(kDetail, detail)
        .set(kLink, link)
        .set(kAt, at)
        .set(kRetried, retried);
}

void WatchState::rememberSeen(const QStringList& ids)
{
    // The set makes each lookup cheap, while the list alone holds the order.
    QSet<QString> known(seen.cbegin(), seen.cend());
    for (const QString& id : ids) {
        if (known.contains(id))
            continue;
        // Added at once, so an id repeated within ids is appended a single time.
        known.insert(id);
        seen.append(id);
    }
    // The newest ids sit at the end, so the cut comes off the front: 398 known plus 5 new make
    // 403, and the 3 oldest go. A dropped id counts as unseen if it turns up again.
    if (seen.size() > kSeenLimit)
        seen.remove(0, seen.size() - kSeenLimit);
}

std::expected<WatchState, json::DecodeError> WatchState::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    WatchState state;
    state.cursor = r.optional<QString>(kCursor);
    // Read as a std::vector while the field is a QStringList, hence the copy here and the reverse
    // one in toJson. An overlong list is not cut on reading; the next rememberSeen does that, even
    // with no new ids.
    const auto seen = r.required<std::vector<QString>>(kSeen);
    state.seen = QStringList(seen.begin(), seen.end());
    state.baselined = r.required<bool>(kBaselined);
    state.lastCheckedAt = r.optional<QDateTime>(kLastCheckedAt);
    state.lastSucceededAt = r.optional<QDateTime>(kLastSucceededAt);
    state.lastError = r.optional<QString>(kLastError);
    state.pending = r.required<std::vector<WatchItem>>(kPending);
    state.pendingSince = r.optional<QDateTime>(kPendingSince);
    state.lastFoundAt = r.optional<QDateTime>(kLastFoundAt);
    state.lastErrorFix = r.optional<WatchFix>(kLastErrorFix);
    return r.finish(std::move(state));
}

QJsonObject WatchState::toJson() const
{
    return json::ObjectWriter()
        .set(kCursor, cursor)
        .set(kSeen, std::vector<QString>(seen.begin(), seen.end()))
        .set(kBaselined, baselined)
        .set(kLastCheckedAt, lastCheckedAt)
        .set(kLastSucceededAt, lastSucceededAt)
        .set(kLastError, lastError)
        .set(kPending, pending)
        .set(kPendingSince, pendingSince)
        .set(kLastFoundAt, lastFoundAt)
        .set(kLastErrorFix, lastErrorFix);
}

// Both validators may be missing, so an empty object gives a record with neither set.
std::expected<FeedValidators, json::DecodeError> FeedValidators::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    FeedValidators validators;
    validators.etag = r.optional<QString>(QStringLiteral("etag"));
    validators.modified = r.optional<QString>(QStringLiteral("modified"));
    return r.finish(std::move(validators));
}

QJsonObject FeedValidators::toJson() const
{
    return json::ObjectWriter().set(QStringLiteral("etag"), etag).set(QStringLiteral("modified"), modified);
}

} // namespace orvane
