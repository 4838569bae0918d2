/*
 * Feeds parseTimestamp a table of texts and compares each result with the expected instant, or
 * with nullopt where the text must be refused. The accepted shape is a full date, a capital T, a
 * time with seconds, an optional fraction and then a zone, with nothing before or after it.
 */
#include "week/WeekTranscript.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using weekcollector::parseTimestamp;

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    // An impossible date or time would give an invalid QDateTime here, so expected values must be
    // real instants.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(WeekTimestamp, ReadsTheTranscriptsInstantsAndRefusesEveryOtherShape)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // Offsets are subtracted to reach UTC: 03:21:29 at +02:30 is 00:51:29, and 23:00 at -01:00 is
    // midnight of the next day. A refused text differs from an accepted one in one detail where
    // possible, so a failure points at the rule that broke.
    const Case cases[] = {
        {"2025-10-21T03:21:29.990Z", utc(2025, 10, 21, 3, 21, 29, 990)},
        {"2025-10-21T03:21:29Z", utc(2025, 10, 21, 3, 21, 29)},
        {"2025-10-21T03:21:29z", utc(2025, 10, 21, 3, 21, 29)},
        // A fraction is cut to milliseconds, a short one padded.
        {"2025-10-21T03:21:29.9Z", utc(2025, 10, 21, 3, 21, 29, 900)},
        {"2025-10-21T03:21:29.123456789Z", utc(2025, 10, 21, 3, 21, 29, 123)},
        // An offset is taken off; one past the day or the hour is no instant.
        {"2025-10-21T03:21:29+02:30", utc(2025, 10, 21, 0, 51, 29)},
        {"2025-10-21T23:00:00.5-01:00", utc(2025, 10, 22, 0, 0, 0, 500)},
        {"2025-10-21T03:21:29+24:00", std::nullopt},
        {"2025-10-21T03:21:29+02:60", std::nullopt},
        // Calendar and clock are checked.
        {"2025-02-29T03:21:29Z", std::nullopt},
        {"2024-02-29T03:21:29Z", utc(2024, 2, 29, 3, 21, 29)},
        {"2025-10-21T24:00:00Z", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
        // Other shapes.
        {"2025-10-21T03:21:29", std::nullopt},
        {"2025-10-21 03:21:29Z", std::nullopt},
        {"2025-10-21t03:21:29Z", std::nullopt},
        {"2025-10-21T03:21:29.Z", std::nullopt},
        {"2025-10-21T03:21:29ZZ", std::nullopt},
        {"2025-10-21T03:21:29Z ", std::nullopt},
        {" 2025-10-21T03:21:29Z", std::nullopt},
        {"2025-1-21T03:21:29Z", std::nullopt},
        {"20251-10-21T03:21:29Z", std::nullopt},
        {"2025-10-21T03:21:29+0230", std::nullopt},
        {"2025-10-21T03:21:29+02:3", std::nullopt},
        {"2025-10-21T03:21:2xZ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the text in the failure message, since the compared values alone do not show which
        // row failed.
        SCOPED_TRACE(c.text);
        // An empty optional equals only another empty one, so a refusal cannot pass for some
        // default instant.
        EXPECT_EQ(parseTimestamp(QString::fromLatin1(c.text)), c.expected);
    }
    // Digits of other scripts are no digits here.
    EXPECT_EQ(parseTimestamp(QStringLiteral("2025-10-21T03:21:2\u0669Z")), std::nullopt);
}

} // namespace
} // namespace orvane::test
