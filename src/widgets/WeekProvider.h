#pragma once

#include "week/WeekSnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// One moment of a widget's timeline: the face drawn from `date` on, with `date` as its now.
// No snapshot when the week file is missing, unreadable or not sound.
struct WeekEntry {
    QDateTime date;
    std::optional<WeekSnapshot> snapshot;
};

struct WeekTimeline {
    // One or two entries, in date order.
    std::vector<WeekEntry> entries;
    QDateTime reloadAfter;
};

// Reads the week file anew for every request and keeps nothing between them. The file is
// replaced whole by the application, so no lock is taken. Each call blocks on the file:
// call it off the GUI thread.
struct WeekProvider {
    // The second entry comes one second after the moment the face starts counting the
    // numbers as stale, so the mark appears on time.
    static constexpr qint64 staleOffsetMs = 10801 * 1000;
    static constexpr qint64 reloadSeconds = 900;
    // A week file is a few kilobytes; anything larger is not one.
    static constexpr qint64 maxFileBytes = 1 << 20;

    // The file the provider reads.
    QString path = WeekSnapshot::filePath();

    // Dated now, without a snapshot; touches no file.
    [[nodiscard]] static WeekEntry placeholder(const QDateTime& now);
    // One entry dated `now` with what the file holds.
    [[nodiscard]] WeekEntry snapshotEntry(const QDateTime& now) const;
    [[nodiscard]] WeekTimeline timeline(const QDateTime& now) const;

    // The snapshot when the bytes are a sound week file; none otherwise.
    [[nodiscard]] static std::optional<WeekSnapshot> decodeIfValid(const QByteArray& bytes);
    // The file's snapshot: none when it is not a regular file, is too large, cannot be read or
    // is not sound.
    [[nodiscard]] std::optional<WeekSnapshot> read() const;
};

} // namespace orvane
