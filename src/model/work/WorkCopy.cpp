/*
 * Converts work copies and their owners between JSON and structs, and decides which states count
 * as live. `WorkCopy::fromJson` hands the nested owner to `Owner::fromJson` and puts that error
 * under its own key. What the reader left unread travels in `unread` from loading to `toJson`, so
 * saving a loaded copy puts it back.
 */
#include "model/work/WorkCopy.h"

namespace orvane {

std::expected<WorkCopy::Owner, json::DecodeError> WorkCopy::Owner::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(json::DecodeError{{}, QStringLiteral("not an object")});
    const QJsonObject object = value.toObject();
    std::optional<Kind> found;
    int counted = 0;
    // Counts the known owner kinds present as keys; other keys are ignored. An object with both
    // "run" and "chat" counts 2 and is refused, as is one with neither.
    for (Kind kind : allCases<Kind>()) {
        if (object.contains(enumRaw(kind))) {
            found = kind;
            ++counted;
        }
    }
    if (counted != 1)
        return std::unexpected(json::DecodeError{{}, QStringLiteral("Invalid number of keys found, expected one.")});

    // `found` is certain to hold a value here, because exactly one key was counted.
    const QString key = enumRaw(*found);
    json::ObjectReader inner(object.value(key));
    Owner owner{*found, inner.required<QUuid>(QStringLiteral("_0"))};
    // The kind is put before the inner key, so the error tells under which case the id could not
    // be read.
    if (!inner.ok())
        return std::unexpected(json::DecodeError{key + QLatin1Char('.') + inner.error().key, inner.error().message});
    return owner;
}

QJsonObject WorkCopy::Owner::toJson() const
{
    // Writes a single kind key, which is what the count in `fromJson` demands.
    return QJsonObject{{enumRaw(kind), QJsonObject{{QStringLiteral("_0"), json::uuidText(id)}}}};
}

bool WorkCopy::isLive() const
{
    // The remaining states, Merged, Discarded and Removed, are not live; a new state is not live
    // either until it is added here.
    return state == State::Preparing || state == State::Active || state == State::Waiting;
}

std::expected<WorkCopy, json::DecodeError> WorkCopy::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    WorkCopy c;
    c.id = r.required<QUuid>(QStringLiteral("id"));
    c.path = r.required<QString>(QStringLiteral("path"));
    c.checkoutRoot = r.required<QString>(QStringLiteral("checkoutRoot"));
    c.sourcePath = r.required<QString>(QStringLiteral("sourcePath"));
    c.sourceRoot = r.required<QString>(QStringLiteral("sourceRoot"));
    c.projectID = r.required<QUuid>(QStringLiteral("projectID"));
    c.branch = r.required<QString>(QStringLiteral("branch"));
    c.baseRef = r.required<QString>(QStringLiteral("baseRef"));
    c.baseSHA = r.required<QString>(QStringLiteral("baseSHA"));
    // Skipped once an earlier key has failed, so an owner error cannot take the place of the first
    // one.
    if (r.ok()) {
        // The owner's own error text is kept: its count error is part of the file's contract.
        const auto owner = Owner::fromJson(r.raw(QStringLiteral("owner")));
        // A count error has no key of its own and is reported under "owner"; one keyed "task._0"
        // becomes "owner.task._0".
        if (owner)
            c.owner = *owner;
        else
            r.fail(owner.error().key.isEmpty() ? QStringLiteral("owner")
                                               : QStringLiteral("owner.") + owner.error().key,
                   owner.error().message);
    }
    c.state = r.required<State>(QStringLiteral("state"));
    c.createdAt = r.required<QDateTime>(QStringLiteral("createdAt"));
    c.removedAt = r.optional<QDateTime>(QStringLiteral("removedAt"));
    c.copiedFiles = r.required<std::vector<QString>>(QStringLiteral("copiedFiles"));
    c.mergedSHA = r.optional<QString>(QStringLiteral("mergedSHA"));
    c.note = r.optional<QString>(QStringLiteral("note"));
    c.integrating = r.optional<QDateTime>(QStringLiteral("integrating"));
    // Taken after the last key has been read and before `c` is moved into the result; a key read
    // below this line could be missed.
    c.unread = r.unread();
    return r.finish(std::move(c));
}

QJsonObject WorkCopy::toJson() const
{
    // The known fields are written first, then `restore` adds what loading could not interpret. A
    // field added to the struct needs a line both here and in `fromJson`.
    return unread.restore(json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("path"), path)
        .set(QStringLiteral("checkoutRoot"), checkoutRoot)
        .set(QStringLiteral("sourcePath"), sourcePath)
        .set(QStringLiteral("sourceRoot"), sourceRoot)
        .set(QStringLiteral("projectID"), projectID)
        .set(QStringLiteral("branch"), branch)
        .set(QStringLiteral("baseRef"), baseRef)
        .set(QStringLiteral("baseSHA"), baseSHA)
        .set(QStringLiteral("owner"), owner)
        .set(QStringLiteral("state"), state)
        .set(QStringLiteral("createdAt"), createdAt)
        .set(QStringLiteral("removedAt"), removedAt)
        .set(QStringLiteral("copiedFiles"), copiedFiles)
        .set(QStringLiteral("mergedSHA"), mergedSHA)
        .set(QStringLiteral("note"), note)
        .set(QStringLiteral("integrating"), integrating));
}

} // namespace orvane
