#include "widgets/WeekProvider.h"

#include "base/BoundedFile.h"

#include <QTimeZone>

namespace orvane {

WeekEntry WeekProvider::placeholder(const QDateTime& now)
{
    return WeekEntry{now, std::nullopt};
}

std::optional<WeekSnapshot> WeekProvider::decodeIfValid(const QByteArray& bytes)
{
    // The decoder is strict about every key and refuses a version below 1 or other than
    // seven days; the checks here keep that rule whatever the decoder does.
    std::optional<WeekSnapshot> s = WeekSnapshot::decode(bytes);
    if (!s || s->v < 1 || s->days.size() != 7)
        return std::nullopt;
    return s;
}

std::optional<WeekSnapshot> WeekProvider::read() const
{
    // Only a regular file of bounded size, and not through a link: a pipe or a device put in
    // its place cannot block the read, nor a link lead it to another file.
    const std::optional<QByteArray> bytes = BoundedFile::read(path, maxFileBytes);
    if (!bytes)
        return std::nullopt;
    return decodeIfValid(*bytes);
}

WeekEntry WeekProvider::snapshotEntry(const QDateTime& now) const
{
    return WeekEntry{now, read()};
}

WeekTimeline WeekProvider::timeline(const QDateTime& now) const
{
    WeekTimeline t;
    t.entries.push_back(snapshotEntry(now));
    const std::optional<WeekSnapshot>& s = t.entries.front().snapshot;
    if (s) {
        const QDateTime stale = QDateTime::fromMSecsSinceEpoch(s->generatedMs, QTimeZone::utc()).addMSecs(staleOffsetMs);
        if (stale > now)
            t.entries.push_back(WeekEntry{stale, s});
    }
    t.reloadAfter = now.addSecs(reloadSeconds);
    return t;
}

} // namespace orvane
