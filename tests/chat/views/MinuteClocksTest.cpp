#include "chat/views/conversation/MinuteClocks.h"

#include "persistence/TimeWords.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace orvane {
namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// A kept clock is the one the formatter gives, in zones whose offsets change (summer time)
// and in those whose offsets once held seconds; only a new minute is formatted again.
TEST(MinuteClocks, KeptTextsAreTheFormattersOwnAndEachMinuteIsFormattedOnce)
{
    struct Case {
        const char* zone;
        std::vector<QDateTime> moments;
        int formats;
    };
    const Case cases[] = {
        // Three moments of one minute, then the next minute.
        {"Europe/London",
         {utc(2026, 12, 1, 9, 0, 0), utc(2026, 12, 1, 9, 0, 20), utc(2026, 12, 1, 9, 0, 59), utc(2026, 12, 1, 9, 1, 0)},
         2},
        // Summer time starts at 01:00 UTC: the clock jumps from 00:59 to 02:00 there.
        {"Europe/London",
         {utc(2026, 3, 29, 0, 59, 10), utc(2026, 3, 29, 0, 59, 50), utc(2026, 3, 29, 1, 0, 10),
          utc(2026, 3, 29, 1, 0, 40)},
         2},
        // Monrovia was 44 min 30 s behind UTC until 1972: every moment then is formatted.
        {"Africa/Monrovia",
         {utc(1971, 6, 1, 12, 0, 10), utc(1971, 6, 1, 12, 0, 40), utc(1971, 6, 1, 12, 0, 40)},
         3},
        {"Africa/Monrovia", {QDateTime(), QDateTime()}, 2},
    };
    for (const Case& c : cases) {
        const TimeWords words(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone(c.zone));
        int formats = 0;
        MinuteClocks clocks([&](const QDateTime& moment) {
            ++formats;
            return words.time(moment);
        });
        for (const QDateTime& moment : c.moments)
            EXPECT_EQ(clocks.text(moment), words.time(moment)) << c.zone << ' ' << moment.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(formats, c.formats) << c.zone;
    }
}

TEST(MinuteClocks, AFullMemoStartsAgainAndStillAnswersRight)
{
    int formats = 0;
    MinuteClocks clocks([&](const QDateTime& moment) {
        ++formats;
        return moment.toString(QStringLiteral("H:mm"));
    });
    const QDateTime start = utc(2026, 12, 1, 0, 0, 0);
    for (qsizetype i = 0; i <= MinuteClocks::kKept; ++i)
        (void)clocks.text(start.addSecs(60 * i));
    EXPECT_EQ(formats, MinuteClocks::kKept + 1);
    EXPECT_EQ(clocks.text(start.addSecs(60 * MinuteClocks::kKept)), QStringLiteral("10:08"));
    EXPECT_EQ(formats, MinuteClocks::kKept + 1);
    EXPECT_EQ(clocks.text(start), QStringLiteral("0:00"));
    EXPECT_EQ(formats, MinuteClocks::kKept + 2);
}

} // namespace
} // namespace orvane
