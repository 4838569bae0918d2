#include "WeekPresenterFixture.h"

#include <functional>

namespace orvane::test::weekfaces {

using namespace Qt::StringLiterals;

// Every format in English and Ukrainian; halves round away from zero throughout, where
// printf's rule would round 4500 s to 1.2 h, 1250 to 1.2K and $2.5 to $2.
TEST(WeekPresenterFormats, WordNumbersAndDurationsTheLocalesWay)
{
    enum class Format { Hours, Compact, Duration, Dollars, Integer };
    struct Case {
        const char* language;
        Format format;
        double value;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"en", Format::Hours, 0, u"0"},
        {"en", Format::Hours, 5400, u"1.5"},
        {"en", Format::Hours, 4500, u"1.3"},
        {"en", Format::Hours, 1260, u"0.4"},
        {"en", Format::Hours, 3600, u"1"},
        {"en", Format::Hours, 70200, u"19.5"},
        {"en", Format::Hours, 71999, u"20"},
        {"en", Format::Hours, 72000, u"20"},
        {"en", Format::Hours, 73800, u"21"},
        {"en", Format::Hours, 360'000'000, u"100,000"},
        {"uk", Format::Hours, 5400, u"1,5"},
        {"uk", Format::Hours, 360'000'000, u"100\u00a0000"},
        {"en", Format::Compact, 0, u"0"},
        {"en", Format::Compact, 999, u"999"},
        {"en", Format::Compact, 1250, u"1.3K"},
        {"en", Format::Compact, 1'234'567, u"1.2M"},
        {"en", Format::Compact, 12'345'678'901, u"12.3B"},
        {"uk", Format::Compact, 1500, u"1,5\u00a0тис."},
        {"uk", Format::Compact, 1'234'567, u"1,2\u00a0млн"},
        {"en", Format::Duration, 59, u""},
        {"en", Format::Duration, 60, u"1m"},
        {"en", Format::Duration, 3599, u"59m"},
        {"en", Format::Duration, 3600, u"1h"},
        {"en", Format::Duration, 3900, u"1h 5m"},
        {"en", Format::Duration, 7500, u"2h 5m"},
        {"en", Format::Duration, 90000, u"25h"},
        {"uk", Format::Duration, 60, u"1 хв"},
        {"uk", Format::Duration, 3600, u"1 год"},
        {"uk", Format::Duration, 3900, u"1 год 5 хв"},
        {"ru", Format::Duration, 3900, u"1 ч 5 мин"},
        {"en", Format::Dollars, 0, u"$0"},
        {"en", Format::Dollars, 0.49, u"$0"},
        {"en", Format::Dollars, 0.5, u"$1"},
        {"en", Format::Dollars, 2.5, u"$3"},
        {"en", Format::Dollars, 1234.5, u"$1,235"},
        {"uk", Format::Dollars, 1234.5, u"$1\u00a0235"},
        {"en", Format::Integer, 1'234'567, u"1,234,567"},
        {"uk", Format::Integer, 1'234'567, u"1\u00a0234\u00a0567"},
    };
    for (const Case& c : cases) {
        const WeekPresenter p = presenterIn(c.language);
        QString got;
        switch (c.format) {
        case Format::Hours: got = p.hours(c.value); break;
        case Format::Compact: got = p.compact(static_cast<qint64>(c.value)); break;
        case Format::Duration: got = p.shortDuration(c.value); break;
        case Format::Dollars: got = p.dollars(c.value); break;
        case Format::Integer: got = p.integer(static_cast<qint64>(c.value)); break;
        }
        EXPECT_EQ(str(got), str(u16(c.expected))) << c.language << " " << static_cast<int>(c.format) << " of " << c.value;
    }
}

// The word after a number shown apart from it takes the form that number needs, also when the
// number is grouped; a translation that puts the number elsewhere is given whole.
TEST(WeekPresenterFormats, TheCountWordAgreesWithItsNumber)
{
    struct Case {
        const char* language;
        const char* text;
        qint64 n;
        const char16_t* word;
        const char16_t* whole;
    };
    const Case cases[] = {
        {"en", "%lld files", 1, u"file", u"1 file"},
        {"en", "%lld files", 0, u"files", u"0 files"},
        {"en", "%lld files", 1234, u"files", u"1,234 files"},
        {"en", "%lld accepted", 7, u"accepted", u"7 accepted"},
        {"uk", "%lld files", 1, u"файл", u"1 файл"},
        {"uk", "%lld files", 3, u"файли", u"3 файли"},
        {"uk", "%lld files", 5, u"файлів", u"5 файлів"},
        {"uk", "%lld files", 11, u"файлів", u"11 файлів"},
        {"uk", "%lld files", 21, u"файл", u"21 файл"},
        {"uk", "%lld files", 1234, u"файли", u"1\u00a0234 файли"},
        {"uk", "%lld accepted", 0, u"прийнятих", u"0 прийнятих"},
        {"ru", "%lld commits", 2, u"коммита", u"2 коммита"},
        {"ru", "%lld messages from you", 25, u"сообщений от тебя", u"25 сообщений от тебя"},
    };
    for (const Case& c : cases) {
        const WeekTable table(c.language);
        const WeekPresenter p = presenterIn(c.language);
        EXPECT_EQ(str(p.countText(c.text, c.n)), str(u16(c.whole))) << c.language << " " << c.text << " " << c.n;
        EXPECT_EQ(str(p.countWord(c.text, c.n)), str(u16(c.word))) << c.language << " " << c.text << " " << c.n;
    }
}

// A table whose count text does not start with the number; its edges are trimmed only of
// spaces, never of line breaks.
class NumberLastTable final : public QTranslator {
public:
    [[nodiscard]] bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        const QByteArray key(source);
        if (key == "%lld files")
            return QStringLiteral("files: %lld");
        if (key == "%lld commits")
            return QStringLiteral("%lld \u00a0commits\t\n");
        return {};
    }
};

TEST(WeekPresenterFormats, ACountTextThatDoesNotBeginWithTheNumberIsTheWholeWord)
{
    NumberLastTable table;
    QCoreApplication::installTranslator(&table);
    const WeekPresenter p = presenterIn("en");
    EXPECT_EQ(str(p.countWord("%lld files", 4)), "files: 4");
    EXPECT_EQ(str(p.countWord("%lld commits", 4)), "commits\t\n");
    QCoreApplication::removeTranslator(&table);
}

TEST(WeekPresenterFormats, NamesTheDaysAndTheWeekInTheLocale)
{
    struct Case {
        const char* language;
        std::vector<const char16_t*> days;
        const char16_t* period;
    };
    const Case cases[] = {
        {"en", {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"}, u"Dec 21\u2009\u2013\u200927"},
        {"uk", {u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб", u"Нд"}, u"21\u201327 груд."},
        {"ru", {u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб", u"Вс"}, u"21\u201327 дек."},
        // Short names that end with a dot lose it.
        {"fr", {u"Lun", u"Mar", u"Mer", u"Jeu", u"Ven", u"Sam", u"Dim"}, u"21\u201327 déc."},
    };
    for (const Case& c : cases) {
        const WeekPresenter p = presenterIn(c.language);
        std::vector<std::string> want;
        for (const char16_t* d : c.days)
            want.push_back(str(u16(d)));
        std::vector<std::string> got;
        for (const QString& d : p.dayNames())
            got.push_back(str(d));
        EXPECT_EQ(got, want) << c.language;
        EXPECT_EQ(str(p.period()), str(u16(c.period))) << c.language;
    }
    // A week over the new year names both months, and the years.
    const WeekPresenter turn = presenterIn("en", QDateTime(QDate(2026, 12, 30), QTime(9, 0), kyiv()));
    EXPECT_EQ(str(turn.period()), str(u16(u"Dec 28, 2026\u2009\u2013\u2009Jan 3, 2027")));
}

// Hours on the clock of the week's Monday, in the locale's hour cycle; an hour the clock skips
// that day shows the first that exists after it.
TEST(WeekPresenterFormats, LabelsAnHourOnTheMondaysClock)
{
    struct Case {
        const char* language;
        QDateTime now;
        const char* zone;
        int hour;
        const char16_t* label;
    };
    // Iran's clocks went from 00:00 to 01:00 on Monday 22 March 2021.
    const QTimeZone tehran("Asia/Tehran");
    const QDateTime springInTehran(QDate(2021, 3, 24), QTime(12, 0), tehran);
    const Case cases[] = {
        {"en", wednesdayNoon(), "Europe/Kyiv", 0, u"12:00\u202fAM"},
        {"en", wednesdayNoon(), "Europe/Kyiv", 15, u"3:00\u202fPM"},
        {"uk", wednesdayNoon(), "Europe/Kyiv", 0, u"00:00"},
        {"uk", wednesdayNoon(), "Europe/Kyiv", 15, u"15:00"},
        {"ru", wednesdayNoon(), "Europe/Kyiv", 9, u"09:00"},
        {"uk", springInTehran, "Asia/Tehran", 0, u"01:00"},
        {"uk", springInTehran, "Asia/Tehran", 1, u"01:00"},
        {"uk", springInTehran, "Asia/Tehran", 2, u"02:00"},
        {"en", QDateTime(QDate(2026, 6, 3), QTime(12, 0), QTimeZone("Asia/Kolkata")), "Asia/Kolkata", 23, u"11:00\u202fPM"},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        const WeekPresenter p = presenterIn(c.language, c.now.toTimeZone(zone), zone);
        EXPECT_EQ(str(p.hourLabel(c.hour)), str(u16(c.label))) << c.language << " " << c.zone << " " << c.hour;
    }
}

// A record that carries no day starts is worded in the week of the moment, never read past
// its end.
TEST(WeekPresenterFormats, ARecordWithoutDayStartsTakesTheWeekOfTheMoment)
{
    WeekPresenter p = presenterIn("en");
    p.raw.bounds.clear();
    EXPECT_EQ(str(p.period()), str(u16(u"Dec 21\u2009\u2013\u200927")));
    EXPECT_EQ(str(p.hourLabel(15)), str(u16(u"3:00\u202fPM")));
}

} // namespace orvane::test::weekfaces
