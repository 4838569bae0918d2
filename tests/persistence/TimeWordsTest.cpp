/*
 * Pins the exact text TimeWords gives for durations, moments and day labels in English, Ukrainian
 * and Russian. Most cases hang on one fixed clock and zone: wordsFor builds an instance whose
 * present is kKyivNow in kKyiv, so the results do not move with the machine's time. The language
 * comes from two separate places, the QLocale handed to the formatter and the translation table
 * that InterfaceLanguage installs in the application for a scope. Unit texts are expected from the
 * locale alone, while words such as the day names need the table too. Tests that expect English
 * words therefore run with no InterfaceLanguage alive.
 */
#include "persistence/TimeWords.h"

#include <QCoreApplication>
#include <QThread>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace orvane;

namespace {

// The length is found from the terminating zero, so a literal with a zero unit inside would be cut
// there.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The interface table of one language, installed while it lives.
class InterfaceLanguage final {
public:
    explicit InterfaceLanguage(const QString& language)
    {
        // A failed load installs nothing, and the words then come out as their English keys. Tests
        // can assert loaded() to tell that apart from a wrong translation.
        m_loaded = m_translator.load(QStringLiteral(":/i18n/persistence_%1.qm").arg(language));
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    ~InterfaceLanguage()
    {
        // Without the removal the language would reach the next scope or test, and those that
        // expect plain keys would fail.
        if (m_loaded)
            QCoreApplication::removeTranslator(&m_translator);
    }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    // Lets a test ask the table directly, without the application's fallback to the key.
    [[nodiscard]] const QTranslator& translator() const { return m_translator; }

private:
    // The application keeps a pointer to this object, not a copy, so it must live for as long as
    // it is installed.
    QTranslator m_translator;
    bool m_loaded = false;
};

// Stays above kKyivNow, which is built from it: objects in one file are initialised in the order
// they are written.
const QTimeZone kKyiv(QByteArrayLiteral("Europe/Kyiv"));
// Monday 10 March 2025, 10:00 in Kyiv (UTC+2).
const QDateTime kKyivNow = QDateTime(QDate(2025, 3, 10), QTime(10, 0), kKyiv);

std::unique_ptr<TimeWords> wordsFor(const char* locale)
{
    // The callback takes the place of the clock. dayLabel and resetsIn receive no present moment
    // as an argument, so their expected texts rest on it.
    return std::make_unique<TimeWords>(QLocale(QString::fromLatin1(locale)), kKyiv, [] { return kKyivNow; });
}

QDateTime kyiv(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kKyiv);
}

} // namespace

TEST(TimeWords, CompactDurationIsFixed)
{
    struct Case {
        double seconds;
        const char* expected;
    };
    // Seconds are cut, not rounded (59.9 gives 59s), and a negative value or NaN counts as zero.
    // An hour keeps its zero minutes here, 3'600 giving "1h 0m", where duration() gives "1h".
    // 90'000 is 25 × 3'600 and stays in hours.
    const Case cases[] = {
        {0, "0s"},      {0.4, "0s"},     {-10, "0s"},       {std::nan(""), "0s"}, {59.9, "59s"}, {60, "1m"},
        {3'599, "59m"}, {3'600, "1h 0m"}, {7'260, "2h 1m"}, {90'000, "25h 0m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeWords::compactDuration(c.seconds), QString::fromLatin1(c.expected)) << c.seconds;
    // Converting an infinite double to an integer is undefined in C++, so it needs handling before
    // any such cast. No particular text is required, only that there is one.
    EXPECT_FALSE(TimeWords::compactDuration(std::numeric_limits<double>::infinity()).isEmpty());
}

TEST(TimeWords, DurationInThreeLanguages)
{
    struct Case {
        double seconds;
        const char16_t* en;
        const char16_t* uk;
        const char16_t* ru;
    };
    // A zero minute part and leftover seconds are dropped: 7'259 seconds read as 2h, while 3'900
    // is 3'600 + 5 × 60 and reads as 1h 5m. The last row is 176'400 seconds, which is 49 × 3'600.
    const Case cases[] = {
        {-5, u"0s", u"0 с", u"0 с"},
        {std::nan(""), u"0s", u"0 с", u"0 с"},
        {45, u"45s", u"45 с", u"45 с"},
        {59.9, u"59s", u"59 с", u"59 с"},
        {60, u"1m", u"1 хв", u"1 мин"},
        {3'599, u"59m", u"59 хв", u"59 мин"},
        {3'600, u"1h", u"1 год", u"1 ч"},
        {3'900, u"1h 5m", u"1 год 5 хв", u"1 ч 5 мин"},
        {7'200 + 59, u"2h", u"2 год", u"2 ч"},
        // Days are never used.
        {2 * 86'400 + 3'600, u"49h", u"49 год", u"49 ч"},
    };
    // No table is installed in this test, so the unit names can only follow from each instance's
    // locale.
    const auto en = wordsFor("en_GB");
    const auto uk = wordsFor("uk_UA");
    const auto ru = wordsFor("ru_RU");
    for (const Case& c : cases) {
        EXPECT_EQ(en->duration(c.seconds), s(c.en)) << c.seconds;
        EXPECT_EQ(uk->duration(c.seconds), s(c.uk)) << c.seconds;
        EXPECT_EQ(ru->duration(c.seconds), s(c.ru)) << c.seconds;
    }
}

TEST(TimeWords, TimeUntilChoosesUnitsBySize)
{
    struct Case {
        qint64 ahead;
        const char16_t* en;
        const char16_t* uk;
        const char16_t* ru;
    };
    // At most two neighbouring units appear and the rest is cut: 3 days, 5 hours and 59 minutes
    // give "3d 5h". A second unit of zero is left out, so two hours and 30 seconds give "2h".
    const Case cases[] = {
        // Minutes only under an hour, even when that is zero minutes.
        {10, u"0m", u"0 хв", u"0 мин"},
        {59 * 60 + 59, u"59m", u"59 хв", u"59 мин"},
        {90 * 60, u"1h 30m", u"1 год 30 хв", u"1 ч 30 мин"},
        {2 * 3'600 + 30, u"2h", u"2 год", u"2 ч"},
        {3 * 86'400, u"3d", u"3 дн.", u"3 дн."},
        {3 * 86'400 + 5 * 3'600 + 59 * 60, u"3d 5h", u"3 дн. 5 год", u"3 дн. 5 ч"},
    };
    for (const Case& c : cases) {
        const QDateTime moment = kKyivNow.addSecs(c.ahead);
        EXPECT_EQ(TimeWords::timeUntil(moment, kKyivNow, QLocale(QStringLiteral("en_GB"))), s(c.en)) << c.ahead;
        EXPECT_EQ(TimeWords::timeUntil(moment, kKyivNow, QLocale(QStringLiteral("uk_UA"))), s(c.uk)) << c.ahead;
        EXPECT_EQ(TimeWords::timeUntil(moment, kKyivNow, QLocale(QStringLiteral("ru_RU"))), s(c.ru)) << c.ahead;
    }
    // No moment gives no text at all, which a caller can tell apart from "now", the answer for a
    // moment that is present or already past.
    EXPECT_EQ(TimeWords::timeUntil(std::nullopt, kKyivNow, QLocale(QStringLiteral("en_GB"))), std::nullopt);
    EXPECT_EQ(TimeWords::timeUntil(kKyivNow, kKyivNow, QLocale(QStringLiteral("en_GB"))), QStringLiteral("now"));
    EXPECT_EQ(TimeWords::timeUntil(kKyivNow.addSecs(-90), kKyivNow, QLocale(QStringLiteral("en_GB"))), QStringLiteral("now"));
}

TEST(TimeWords, DayLabels)
{
    struct Case {
        QDateTime moment;
        const char16_t* en;
        const char16_t* uk;
        const char16_t* ru;
    };
    // Calendar days decide, not elapsed hours: 23:59 and 00:00 on 9 March lie 10 h 1 min and 34 h
    // before kKyivNow, and both are Yesterday. The year appears only when it differs from the
    // clock's 2025, whether earlier or later.
    const Case cases[] = {
        {kKyivNow.addSecs(-5 * 60), u"Today", u"Сьогодні", u"Сегодня"},
        // 00:30 in Kyiv is still the evening before in UTC: the day is the local one.
        {kyiv(2025, 3, 10, 0, 30), u"Today", u"Сьогодні", u"Сегодня"},
        {kyiv(2025, 3, 9, 23, 59), u"Yesterday", u"Учора", u"Вчера"},
        {kyiv(2025, 3, 9, 0, 0), u"Yesterday", u"Учора", u"Вчера"},
        {kyiv(2025, 3, 8, 23, 59), u"8 March", u"8 березня", u"8 марта"},
        // No word for tomorrow.
        {kyiv(2025, 3, 11, 9, 0), u"11 March", u"11 березня", u"11 марта"},
        // (ICU puts a narrow no-break space before the year's abbreviation.)
    {kyiv(2024, 12, 31, 12, 0), u"31 December 2024", u"31 грудня 2024\u202Fр.", u"31 декабря 2024\u202Fг."},
        {kyiv(2026, 1, 2, 12, 0), u"2 January 2026", u"2 січня 2026\u202Fр.", u"2 января 2026\u202Fг."},
    };
    const auto en = wordsFor("en_GB");
    // Built before any table is installed, yet expected to answer in Ukrainian below: the words
    // are looked up when dayLabel is called, not when the instance is made.
    const auto uk = wordsFor("uk_UA");
    const auto ru = wordsFor("ru_RU");
    for (const Case& c : cases)
        EXPECT_EQ(en->dayLabel(c.moment), s(c.en)) << c.moment.toString(Qt::ISODate).toStdString();
    {
        InterfaceLanguage language(QStringLiteral("uk"));
        // Stops here when the table is missing, since the loop would otherwise report each day
        // name as a mismatch.
        ASSERT_TRUE(language.loaded());
        for (const Case& c : cases)
            EXPECT_EQ(uk->dayLabel(c.moment), s(c.uk)) << c.moment.toString(Qt::ISODate).toStdString();
    }
    {
        // The block above has ended, so the Ukrainian table is already gone and cannot answer for
        // a key the Russian one lacks.
        InterfaceLanguage language(QStringLiteral("ru"));
        ASSERT_TRUE(language.loaded());
        for (const Case& c : cases)
            EXPECT_EQ(ru->dayLabel(c.moment), s(c.ru)) << c.moment.toString(Qt::ISODate).toStdString();
    }
}

TEST(TimeWords, DayAndTimeUseTheLocaleClock)
{
    const QDateTime morning = kyiv(2025, 3, 10, 9, 15);
    const QDateTime afternoon = kyiv(2025, 3, 10, 14, 5);
    EXPECT_EQ(wordsFor("en_GB")->dayAndTime(afternoon), QStringLiteral("Today, 14:05"));
    // The 12-hour clock of American English (ICU puts a narrow no-break space before AM).
    EXPECT_EQ(wordsFor("en_US")->dayAndTime(morning), s(u"Today, 9:15\u202FAM"));
    {
        InterfaceLanguage language(QStringLiteral("uk"));
        EXPECT_EQ(wordsFor("uk_UA")->dayAndTime(morning), s(u"Сьогодні, 09:15"));
        // Older than yesterday, so the date takes the place of the day word in front of the time.
        EXPECT_EQ(wordsFor("uk_UA")->dayAndTime(kyiv(2025, 3, 1, 18, 40)), s(u"1 березня, 18:40"));
    }
    {
        InterfaceLanguage language(QStringLiteral("ru"));
        EXPECT_EQ(wordsFor("ru_RU")->dayAndTime(kyiv(2025, 3, 9, 23, 59)), s(u"Вчера, 23:59"));
    }
    // In a pattern skeleton j asks for the hour in the locale's own cycle. American English turns
    // it into h with the day period a, Ukrainian into HH with none. The order of day and month
    // follows the locale in the same way.
    EXPECT_EQ(TimeWords::bestPattern(QStringLiteral("j:mm"), QLocale(QStringLiteral("en_US"))), s(u"h:mm\u202Fa"));
    EXPECT_EQ(TimeWords::bestPattern(QStringLiteral("j:mm"), QLocale(QStringLiteral("uk_UA"))), QStringLiteral("HH:mm"));
    EXPECT_EQ(TimeWords::bestPattern(QStringLiteral("d MMMM"), QLocale(QStringLiteral("en_US"))), QStringLiteral("MMMM d"));
}

TEST(TimeWords, ResetsIn)
{
    const auto en = wordsFor("en_GB");
    EXPECT_EQ(en->resetsIn(std::nullopt), std::nullopt);
    // The boundary belongs to the past: a moment equal to the present already reads as resetting.
    EXPECT_EQ(en->resetsIn(kKyivNow), s(u"resetting\u2026"));
    EXPECT_EQ(en->resetsIn(kKyivNow.addSecs(-1)), s(u"resetting\u2026"));
    EXPECT_EQ(en->resetsIn(kKyivNow.addSecs(2 * 3'600 + 10 * 60)), QStringLiteral("resets in 2h 10m"));
    // Under a minute the seconds are shown, where timeUntil would give "0m".
    EXPECT_EQ(en->resetsIn(kKyivNow.addSecs(30)), QStringLiteral("resets in 30s"));
    {
        InterfaceLanguage language(QStringLiteral("uk"));
        const auto uk = wordsFor("uk_UA");
        // Needs both sources at once: the sentence comes from the installed table, the units
        // inside it from the instance's locale.
        EXPECT_EQ(uk->resetsIn(kKyivNow.addSecs(2 * 3'600 + 10 * 60)), s(u"оновиться через 2 год 10 хв"));
        EXPECT_EQ(uk->resetsIn(kKyivNow), s(u"оновлюється…"));
    }
    {
        InterfaceLanguage language(QStringLiteral("ru"));
        const auto ru = wordsFor("ru_RU");
        EXPECT_EQ(ru->resetsIn(kKyivNow.addSecs(45 * 60)), s(u"обновится через 45 мин"));
        EXPECT_EQ(ru->resetsIn(kKyivNow.addSecs(-60)), s(u"обновляется…"));
    }
}

TEST(TimeWords, RelativeMoments)
{
    struct Case {
        qint64 offset;
        const char16_t* en;
        const char16_t* uk;
    };
    // The largest unit that fits is used alone and its count is cut: 2 h 59 min ahead is "in 2
    // hr.", not 3. Fifteen days pass two weeks, 70 days pass two months and 800 days pass two
    // years, while three days are too few for a week. The sign of the offset picks the past or the
    // future form.
    const Case cases[] = {
        {-20, u"20 sec. ago", u"20 с тому"},
        {2 * 3'600 + 59 * 60, u"in 2 hr.", u"через 2 год"},
        {-5 * 60, u"5 min. ago", u"5 хв тому"},
        {-3 * 86'400, u"3 days ago", u"3 дн. тому"},
        {15 * 86'400, u"in 2 wk.", u"через 2 тиж."},
        {-70 * 86'400, u"2 mo. ago", u"2 міс. тому"},
        {800 * 86'400, u"in 2 yr.", u"через 2 р."},
    };
    const auto en = wordsFor("en_US");
    const auto uk = wordsFor("uk_UA");
    for (const Case& c : cases) {
        EXPECT_EQ(en->relative(kKyivNow.addSecs(c.offset), kKyivNow), s(c.en)) << c.offset;
        EXPECT_EQ(uk->relative(kKyivNow.addSecs(c.offset), kKyivNow), s(c.uk)) << c.offset;
    }
}

TEST(TimeWords, UntranslatedKeysReadInEnglish)
{
    // No table installed: every text is its own key, whatever the formatting locale.
    const auto uk = wordsFor("uk_UA");
    EXPECT_EQ(uk->dayLabel(kKyivNow), QStringLiteral("Today"));
    EXPECT_EQ(uk->dayLabel(kKyivNow.addDays(-1)), QStringLiteral("Yesterday"));
    EXPECT_EQ(TimeWords::timeUntil(kKyivNow, kKyivNow, QLocale(QStringLiteral("uk_UA"))), QStringLiteral("now"));
    // A key that no table holds comes back unchanged, so a forgotten translation shows as readable
    // English and not as an empty label.
    EXPECT_EQ(TimeWords::localized("A text nobody translated"), QStringLiteral("A text nobody translated"));
}

TEST(TimeWords, LanguageTablesHoldEveryKey)
{
    // A list kept by hand: a new key used by TimeWords is checked only once it is added here.
    const char* keys[] = {"Today", "Yesterday", "now", "resetting\u2026", "resets in %@"};
    for (const char* language : {"uk", "ru"}) {
        InterfaceLanguage table(QString::fromLatin1(language));
        ASSERT_TRUE(table.loaded()) << language;
        for (const char* key : keys) {
            // QTranslator gives an empty string for a key it lacks, while
            // QCoreApplication::translate would hand back the key and hide the gap. The context
            // has to be the one the table was made with.
            const QString translated = table.translator().translate("orvane", key);
            EXPECT_FALSE(translated.isEmpty()) << language << ": " << key;
            // The placeholder marks where the duration goes; a translation without it would lose
            // the time.
            if (QString::fromUtf8(key).contains(QStringLiteral("%@")))
                EXPECT_TRUE(translated.contains(QStringLiteral("%@"))) << language << ": " << key;
        }
    }
}

TEST(TimeWords, SharedFormattersFromManyThreads)
{
    const TimeWords& words = TimeWords::shared();
    // Taken on this thread before the others start, so the workers compare against values made
    // without contention.
    const QString expectedDuration = words.duration(3'900);
    const QString expectedDay = words.dayMonthYear(kKyivNow);
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        // The caller owns what QThread::create returns, hence the unique_ptr. The lambda holds
        // references to locals of this test, so the threads must end before it returns.
        threads.emplace_back(QThread::create([&] {
            for (int i = 0; i < 300; ++i) {
                if (words.duration(3'900) != expectedDuration || words.dayMonthYear(kKyivNow) != expectedDay)
                    ++mismatches;
            }
        }));
        threads.back()->start();
    }
    // Destroying a QThread that still runs aborts the program, and the count is final only once
    // all four have ended.
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(&TimeWords::shared(), &words);
}
