/*
 * Checks the wording, the rounding and the day series of the autonomy, outcomes, receipt, rhythm
 * and volume faces. The main test of each face compares it whole, in English and Ukrainian,
 * starting from an empty Monday morning and a Wednesday with data that a helper fills in. The
 * smaller tests set a few raw numbers and pin down one limit or rounding rule. A sum and a day
 * series can differ on purpose: the autonomy hours take in raw days after today, while the series
 * is null there.
 */
#include "WeekPresenterFixture.h"

#include <QJsonDocument>

#include <optional>

namespace orvane::test::weekfaces {

using namespace Qt::StringLiterals;

// Faces are compared as their JSON in the week file, so a failure shows the words.
template <class Face>
std::string faceJson(const Face& face)
{
    // The face goes into an otherwise empty snapshot and is taken back out of its JSON by key. The
    // key has to be the one toJson() writes: a missing key gives an empty object on both sides,
    // and these compare equal whatever the faces hold.
    WeekSnapshot s;
    QString key;
    if constexpr (std::is_same_v<Face, AutonomyFace>) {
        s.autonomy = face;
        key = u"autonomy"_s;
    } else if constexpr (std::is_same_v<Face, OutcomesFace>) {
        s.outcomes = face;
        key = u"outcomes"_s;
    } else if constexpr (std::is_same_v<Face, ReceiptFace>) {
        s.receipt = face;
        key = u"receipt"_s;
    } else if constexpr (std::is_same_v<Face, RhythmFace>) {
        s.rhythm = face;
        key = u"rhythm"_s;
    } else {
        // Any other type lands here and has to be assignable to volume, so a new kind of face
        // needs a branch of its own.
        s.volume = face;
        key = u"volume"_s;
    }
    return QJsonDocument(s.toJson().value(key).toObject()).toJson(QJsonDocument::Indented).toStdString();
}

// Monday 21 December 2026: today is day 0.
QDateTime mondayMorning()
{
    return QDateTime(QDate(2026, 12, 21), QTime(10, 0), kyiv());
}

// T is named at each call because it cannot be deduced from a braced list. values holds one
// element for each day up to today, Monday first, and resize() adds nulls for the rest: {60, 30,
// 1} becomes 60, 30, 1 and four nulls.
template <class T>
DaySeries<T> upToDay(std::vector<T> values)
{
    DaySeries<T> out(values.begin(), values.end());
    out.resize(7);
    return out;
}

const QString kDash = u"\u2014"_s;

// ---- autonomy ----

WeekPresenter wednesdayWithWork(const char* language)
{
    WeekPresenter p = presenterIn(language);
    // 5459.5 s in all is 1.52 h, shown as 1.5. Wednesday's 59.5 s round to 1 in the series of
    // minutes, although the day does not count as active.
    p.raw.agentSec = {3600, 1800, 59.5, 0, 0, 0, 0};
    // 4200 s is 1.17 h, shown as 1.2 h by the clock; it is summed apart from the agents' own
    // hours.
    p.raw.wallSec = {3000, 1200, 0, 0, 0, 0, 0};
    p.raw.prompts = {2, 1, 0, 0, 0, 0, 0};
    p.raw.longestSec = 3900;
    p.raw.peakParallel = 3;
    return p;
}

TEST(WeekPresenterFaces, AutonomySetsTheAgentsHoursAgainstTheUsersMessages)
{
    struct Case {
        const char* language;
        WeekPresenter presenter;
        AutonomyFace face;
    };
    // The last two members of each face are empty and spoken: without work both carry the same
    // sentence, with work empty is unset.
    const Case cases[] = {
        {"en", presenterIn("en", mondayMorning()),
         {u"Without you"_s, u"0"_s, u"h"_s, {}, upToDay<qint64>({0}),
          {{u"Longest run"_s, kDash}, {u"Agents at once"_s, kDash}, {u"Active days"_s, u"0 of 1"_s}},
          u"The agents have not worked this week yet"_s, u"The agents have not worked this week yet"_s}},
        {"uk", presenterIn("uk", mondayMorning()),
         {u"Без вас"_s, u"0"_s, u"год"_s, {}, upToDay<qint64>({0}),
          {{u"Найдовший запуск"_s, kDash}, {u"Агентів одночасно"_s, kDash}, {u"Дні з роботою"_s, u"0 з 1"_s}},
          u"Цього тижня агенти ще не працювали"_s, u"Цього тижня агенти ще не працювали"_s}},
        // 5459.5 agent-seconds over 3 messages: half an hour each. 59.5 s is no active day.
        {"en", wednesdayWithWork("en"),
         {u"Without you"_s, u"1.5"_s, u"h"_s,
          {{u"30m"_s, u"of work for each of your messages"_s},
           {std::nullopt, u"3 messages from you"_s},
           {std::nullopt, u"1.2 h by the clock"_s}},
          upToDay<qint64>({60, 30, 1}),
          {{u"Longest run"_s, u"1h 5m"_s}, {u"Agents at once"_s, u"up to 3"_s}, {u"Active days"_s, u"2 of 3"_s}},
          std::nullopt, u"1.5 agent-hours this week, 30m of work for each of your messages"_s}},
        {"uk", wednesdayWithWork("uk"),
         {u"Без вас"_s, u"1,5"_s, u"год"_s,
          {{u"30 хв"_s, u"роботи на кожне твоє повідомлення"_s},
           {std::nullopt, u"3 повідомлення від вас"_s},
           {std::nullopt, u"1,2 год за годинником"_s}},
          upToDay<qint64>({60, 30, 1}),
          {{u"Найдовший запуск"_s, u"1 год 5 хв"_s}, {u"Агентів одночасно"_s, u"до 3"_s}, {u"Дні з роботою"_s, u"2 з 3"_s}},
          std::nullopt, u"1,5 агент-годин цього тижня, 30 хв роботи на кожне твоє повідомлення"_s}},
    };
    for (const Case& c : cases) {
        // Made anew for each case and kept in a named local, so it lives until both faces have
        // been turned into JSON.
        const WeekTable table(c.language);
        EXPECT_EQ(faceJson(c.presenter.autonomyFace()), faceJson(c.face)) << c.language;
    }
}

TEST(WeekPresenterFaces, AutonomyShowsWorkFromAMinuteOnAndRoundsTheTimePerMessageUpToOne)
{
    struct Case {
        const char* name;
        double agentToday;
        qint64 prompts;
        bool lines;
        const char* hero;
        const char* strong;
        const char* spoken;
        const char* messages;
    };
    // Below 60 s the face is empty; from 60 s on it has its three lines, even while the hours
    // still round to 0. 60 s over 3 messages is 20 s each, raised to 1m. Hours keep a decimal at
    // 19.5 but are whole at 20.5, shown as 21, and an even 2 is written without one. With no
    // messages there is nothing to divide by, so strong is unset and the spoken text has a dash.
    const Case cases[] = {
        {"59 s", 59, 0, false, "0", nullptr, "The agents have not worked this week yet", nullptr},
        {"a minute", 60, 0, true, "0", nullptr, "0 agent-hours this week, \u2014 of work for each of your messages",
         "0 messages from you"},
        {"20 s a message", 60, 3, true, "0", "1m", "0 agent-hours this week, 1m of work for each of your messages",
         "3 messages from you"},
        {"65 min a message", 3900, 1, true, "1.1", "1h 5m",
         "1.1 agent-hours this week, 1h 5m of work for each of your messages", "1 message from you"},
        {"an hour a message", 7200, 2, true, "2", "1h", "2 agent-hours this week, 1h of work for each of your messages",
         "2 messages from you"},
        {"19.5 h", 70200, 1, true, "19.5", "19h 30m",
         "19.5 agent-hours this week, 19h 30m of work for each of your messages", "1 message from you"},
        {"20.5 h", 73800, 1, true, "21", "20h 30m", "21 agent-hours this week, 20h 30m of work for each of your messages",
         "1 message from you"},
    };
    const WeekTable table("en");
    for (const Case& c : cases) {
        WeekPresenter p = presenterIn("en");
        // The work is Wednesday's and the messages are Tuesday's: the time per message divides the
        // sums of the week, not those of one day.
        p.raw.agentSec[2] = c.agentToday;
        p.raw.prompts[1] = c.prompts;
        const AutonomyFace face = p.autonomyFace();
        EXPECT_EQ(str(face.hero), c.hero) << c.name;
        EXPECT_EQ(str(face.spoken), c.spoken) << c.name;
        ASSERT_EQ(face.lines.size(), c.lines ? 3U : 0U) << c.name;
        EXPECT_EQ(face.empty.has_value(), !c.lines) << c.name;
        if (!c.lines)
            continue;
        // Both sides become optional strings, so an unset strong equals only a null in the table
        // and a failure still prints the text.
        EXPECT_EQ(face.lines[0].strong ? std::optional(str(*face.lines[0].strong)) : std::nullopt,
                  c.strong ? std::optional<std::string>(c.strong) : std::nullopt)
            << c.name;
        EXPECT_EQ(str(face.lines[0].text),
                  c.prompts > 0 ? "of work for each of your messages" : "and not a single message from you")
            << c.name;
        EXPECT_EQ(str(face.lines[1].text), c.messages) << c.name;
    }
}

// Days after today show nothing and count for no active day, though the week's sums hold them.
TEST(WeekPresenterFaces, DaysAfterTodayAreNullInEveryFaceAndNoActiveDay)
{
    const WeekTable table("en");
    WeekPresenter p = presenterIn("en");
    // Indexes 3 to 6 are Thursday to Sunday, all of them past today, which is day 2.
    p.raw.agentSec[5] = 7200;
    p.raw.passed[6] = 2;
    p.raw.added[4] = 10;
    p.raw.costPerDay[3] = 4;
    p.raw.heatSec[5][20] = 7200;
    // 59 s is too short to be shown as a longest run, so the first fact is a dash.
    p.raw.longestSec = 59;
    const AutonomyFace autonomy = p.autonomyFace();
    EXPECT_EQ(autonomy.perDay, upToDay<qint64>({0, 0, 0}));
    EXPECT_EQ(str(autonomy.facts.at(0).value), str(kDash));
    EXPECT_EQ(str(autonomy.facts.at(2).value), "0 of 3");
    // Saturday's 7200 s are in the hours of the week all the same, next to 0 active days.
    EXPECT_EQ(str(autonomy.hero), "2");
    EXPECT_EQ(p.outcomesFace().perDay, upToDay<std::vector<qint64>>({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(p.volumeFace().perDay, upToDay<std::vector<qint64>>({{0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(p.receiptFace().perDay, upToDay<double>({0, 0, 0}));
    const RhythmFace rhythm = p.rhythmFace();
    EXPECT_EQ(rhythm.heat, upToDay<std::vector<qint64>>({std::vector<qint64>(24, 0), std::vector<qint64>(24, 0),
                                                         std::vector<qint64>(24, 0)}));
    // Saturday's hour 20 would be the peak if the days after today took part.
    EXPECT_EQ(str(rhythm.peak), str(kDash));
    EXPECT_EQ(str(rhythm.active), "0");
}

// ---- outcomes ----

WeekPresenter wednesdayWithRuns(const char* language)
{
    WeekPresenter p = presenterIn(language);
    // Accepted is passed plus debt, 3 + 1 = 4; a run that waited is kept apart. The three arrays
    // become the triples of the day series in the order passed, debt, waiting, so Tuesday is {1,
    // 1, 0}.
    p.raw.passed = {2, 1, 0, 0, 0, 0, 0};
    p.raw.debt = {0, 1, 0, 0, 0, 0, 0};
    p.raw.waiting = {0, 0, 1, 0, 0, 0, 0};
    p.raw.tasksGiven = 6;
    p.raw.codexConsults = 2;
    // Large enough to show the grouping of thousands: a comma in English, a no-break space in
    // Ukrainian.
    p.raw.questions = 1234;
    p.raw.commits = 4;
    return p;
}

TEST(WeekPresenterFaces, OutcomesCountTheAcceptedRunsAndThoseThatWaited)
{
    struct Case {
        const char* language;
        WeekPresenter presenter;
        OutcomesFace face;
    };
    const Case cases[] = {
        {"en", presenterIn("en", mondayMorning()),
         {u"How runs ended"_s, u"0"_s, u"accepted"_s,
          {{u"passed"_s, u"0 without remarks"_s}, {u"debt"_s, u"0 with remarks"_s}, {u"waiting"_s, u"0 waited for you"_s}},
          upToDay<std::vector<qint64>>({{0, 0, 0}}),
          {},
          {{u"Tasks given to agents"_s, u"0"_s}, {u"Advice from Codex"_s, u"0"_s}, {u"Questions to you"_s, u"0"_s},
           {u"Commits"_s, u"0"_s}},
          u"No run has ended this week yet"_s, u"No run has ended this week yet"_s}},
        {"en", wednesdayWithRuns("en"),
         {u"How runs ended"_s, u"4"_s, u"accepted"_s,
          {{u"passed"_s, u"3 without remarks"_s}, {u"debt"_s, u"1 with remarks"_s}, {u"waiting"_s, u"1 waited for you"_s}},
          upToDay<std::vector<qint64>>({{2, 0, 0}, {1, 1, 0}, {0, 0, 1}}),
          {{std::nullopt, u"of them 1 with remarks"_s}, {std::nullopt, u"1 waited for you"_s}},
          {{u"Tasks given to agents"_s, u"6"_s}, {u"Advice from Codex"_s, u"2"_s}, {u"Questions to you"_s, u"1,234"_s},
           {u"Commits"_s, u"4"_s}},
          std::nullopt, u"4 accepted, 1 of them with remarks, 1 waited for you"_s}},
        {"uk", wednesdayWithRuns("uk"),
         {u"Чим завершилися запуски"_s, u"4"_s, u"прийняті"_s,
          {{u"passed"_s, u"3 без зауважень"_s}, {u"debt"_s, u"1 із зауваженнями"_s}, {u"waiting"_s, u"1 чекав на вас"_s}},
          upToDay<std::vector<qint64>>({{2, 0, 0}, {1, 1, 0}, {0, 0, 1}}),
          {{std::nullopt, u"з них 1 із зауваженнями"_s}, {std::nullopt, u"1 чекав на вас"_s}},
          {{u"Задач доручено агентам"_s, u"6"_s}, {u"Порад від Codex"_s, u"2"_s}, {u"Питань до вас"_s, u"1\u00a0234"_s},
           {u"Коміти"_s, u"4"_s}},
          std::nullopt, u"Прийнято: 4, з них 1 із зауваженнями, 1 чекали на вас"_s}},
    };
    for (const Case& c : cases) {
        const WeekTable table(c.language);
        EXPECT_EQ(faceJson(c.presenter.outcomesFace()), faceJson(c.face)) << c.language;
    }
}

// Runs that only waited for the user have ended too: the face is not empty.
TEST(WeekPresenterFaces, OutcomesOfRunsThatOnlyWaitedAreNotEmpty)
{
    const WeekTable table("uk");
    WeekPresenter p = presenterIn("uk");
    p.raw.waiting[0] = 5;
    const OutcomesFace face = p.outcomesFace();
    EXPECT_EQ(str(face.hero), "0");
    // The Ukrainian unit changes its form with the number: 0 takes this one, while 4 accepted runs
    // take the form in the test above.
    EXPECT_EQ(str(face.unit), str(u"прийнятих"_s));
    EXPECT_FALSE(face.empty.has_value());
    ASSERT_EQ(face.lines.size(), 2U);
    EXPECT_EQ(str(face.lines[1].text), str(u"5 чекали на вас"_s));
    EXPECT_EQ(str(face.spoken), str(u"Прийнято: 0, з них 0 із зауваженнями, 5 чекали на вас"_s));
}

// ---- receipt ----

WeekPresenter wednesdayWithTokens(const char* language)
{
    WeekPresenter p = presenterIn(language);
    // 0.25 + 0.25 = 0.5, which rounds up to $1, while the day series keeps the quarters.
    p.raw.costPerDay = {0.25, 0.25, 0, 0, 0, 0, 0};
    p.raw.tokensIn = 99;
    // Large counts are shortened to at most one decimal and a unit: 1,234,567 is 1.2M, 1500 is
    // 1.5K and 5000 is 5K. 999 is too small for a unit and stays in full.
    p.raw.tokensOut = 1'234'567;
    p.raw.cacheRead = 5000;
    p.raw.cacheWrite = 999;
    p.raw.codexTokens = 1500;
    // One model without a price is enough to add the remark about unpriced models to the note; its
    // name does not appear on the face.
    p.raw.unpriced = {u"glm-4"_s};
    p.capacity.claude.present = true;
    // Shown with a capital, as Max. Without a plan the line ends in a dash.
    p.capacity.claude.plan = u"max"_s;
    return p;
}

TEST(WeekPresenterFaces, TheReceiptPricesTheWeeksTokensAsAnEstimate)
{
    struct Case {
        const char* language;
        WeekPresenter presenter;
        ReceiptFace face;
    };
    const Case cases[] = {
        {"en", presenterIn("en", mondayMorning()),
         {u"Receipt"_s, u"Receipt of the week"_s, u"at API prices"_s, u"\u2248 $0"_s,
          {{u"Agents' answers"_s, u"0"_s}, {u"Read from cache"_s, u"0"_s}, {u"Written to cache"_s, u"0"_s},
           {u"Codex, tokens"_s, u"0"_s}},
          {u"Total, estimate"_s, u"\u2248 $0"_s}, u"an estimate, not spending"_s, u"No tokens spent yet"_s,
          upToDay<double>({0}), u"API prices · not spending · plan \u2014"_s, u"About $0 at API prices, an estimate"_s}},
        {"en", wednesdayWithTokens("en"),
         {u"Receipt"_s, u"Receipt of the week"_s, u"at API prices"_s, u"\u2248 $1"_s,
          {{u"Agents' answers"_s, u"1.2M"_s}, {u"Read from cache"_s, u"5K"_s}, {u"Written to cache"_s, u"999"_s},
           {u"Codex, tokens"_s, u"1.5K"_s}},
          {u"Total, estimate"_s, u"\u2248 $1"_s}, u"an estimate, not spending; some models unpriced"_s, u"1.2M tokens"_s,
          upToDay<double>({0.25, 0.25, 0}), u"API prices · not spending · plan Max"_s,
          u"About $1 at API prices, an estimate"_s}},
        {"uk", wednesdayWithTokens("uk"),
         {u"Чек"_s, u"Чек тижня"_s, u"за цінами API"_s, u"\u2248 $1"_s,
          {{u"Відповіді агентів"_s, u"1,2\u00a0млн"_s}, {u"Прочитано з кешу"_s, u"5\u00a0тис."_s},
           {u"Записано в кеш"_s, u"999"_s}, {u"Codex, токени"_s, u"1,5\u00a0тис."_s}},
          {u"Разом, оцінка"_s, u"\u2248 $1"_s}, u"оцінка, а не витрати; деякі моделі без ціни"_s,
          u"Токенів: 1,2\u00a0млн"_s, upToDay<double>({0.25, 0.25, 0}), u"ціни API · не витрати · план Max"_s,
          u"Близько $1 за цінами API, це оцінка"_s}},
    };
    for (const Case& c : cases) {
        const WeekTable table(c.language);
        EXPECT_EQ(faceJson(c.presenter.receiptFace()), faceJson(c.face)) << c.language;
    }
}

TEST(WeekPresenterFaces, TheReceiptRoundsTheDollarsButNotTheDays)
{
    struct Case {
        std::array<double, 3> days;
        const char* hero;
    };
    // The sum is rounded and not each day: 0.2 + 0.29 = 0.49 gives 0, and 1.5 + 0.5 + 0.5 = 2.5
    // gives 3, where days rounded first would add up to 4. The amounts in the two cases that end
    // on a half are exact in binary, so no floating-point error tips them.
    const Case cases[] = {{{0.2, 0.29, 0}, "\u2248 $0"}, {{0.25, 0.25, 0}, "\u2248 $1"}, {{1.5, 0.5, 0.5}, "\u2248 $3"}};
    for (const Case& c : cases) {
        WeekPresenter p = presenterIn("en");
        std::copy(c.days.begin(), c.days.end(), p.raw.costPerDay.begin());
        const ReceiptFace face = p.receiptFace();
        EXPECT_EQ(str(face.hero), c.hero);
        EXPECT_EQ(str(face.total.value), c.hero);
        EXPECT_EQ(face.perDay, upToDay<double>({c.days[0], c.days[1], c.days[2]}));
    }
    // Reads from the cache without a single answer token: the rows count them, the tokens line
    // says nothing was spent.
    WeekPresenter cacheOnly = presenterIn("en");
    cacheOnly.raw.cacheRead = 9000;
    const ReceiptFace face = cacheOnly.receiptFace();
    EXPECT_EQ(str(face.rows.at(1).value), "9K");
    EXPECT_EQ(str(face.tokens), "No tokens spent yet");
}

// ---- rhythm ----

WeekPresenter wednesdayWithHours(const char* language)
{
    WeekPresenter p = presenterIn(language);
    // Agrees with the hours below for the days so far: Tuesday is 1800 + 30.
    p.raw.agentSec = {1800, 1830, 0, 0, 0, 0, 0};
    p.raw.heatSec[0][9] = 1800;
    p.raw.heatSec[1][14] = 1800;
    p.raw.heatSec[1][3] = 30;
    // After today: moves no peak.
    p.raw.heatSec[4][20] = 9000;
    return p;
}

// Takes only the hours with work, as pairs of hour and minutes, and leaves the others 0. at()
// throws on an hour past 23 instead of writing outside the row.
std::vector<qint64> hourRow(std::initializer_list<std::pair<int, qint64>> minutes)
{
    std::vector<qint64> row(24, 0);
    for (const auto& [hour, m] : minutes)
        row.at(hour) = m;
    return row;
}

// The peak is written the way of the language: 9:00 and AM joined by a narrow no-break space in
// English, 09:00 in Ukrainian. An ordinary space typed in its place would not compare equal.
TEST(WeekPresenterFaces, TheRhythmFindsTheBusiestHourOfTheDaysSoFar)
{
    struct Case {
        const char* language;
        WeekPresenter presenter;
        RhythmFace face;
    };
    // The raw seconds in whole minutes: 1800 s is 30, and the 30 s in hour 3 of Tuesday round up
    // to 1.
    const auto hours = upToDay<std::vector<qint64>>({hourRow({{9, 30}}), hourRow({{3, 1}, {14, 30}}), hourRow({})});
    const Case cases[] = {
        {"en", presenterIn("en", mondayMorning()),
         {u"Rhythm"_s, u"Rhythm of the week"_s, upToDay<std::vector<qint64>>({hourRow({})}), u"peak"_s, kDash,
          u"days with work"_s, u"0"_s, u"/1"_s, u"The agents have not worked this week yet"_s,
          u"The agents have not worked this week yet"_s}},
        // Hours 9 and 14 tie: the earlier is the peak.
        {"en", wednesdayWithHours("en"),
         {u"Rhythm"_s, u"Rhythm of the week"_s, hours, u"peak"_s, u"9:00\u202fAM"_s, u"days with work"_s, u"2"_s, u"/3"_s,
          u"peak 9:00\u202fAM · active days 2/3"_s, u"Busiest at 9:00\u202fAM, 2 active days of 3"_s}},
        {"uk", wednesdayWithHours("uk"),
         {u"Ритм"_s, u"Ритм тижня"_s, hours, u"пік"_s, u"09:00"_s, u"дні з роботою"_s, u"2"_s, u"/3"_s,
          u"пік 09:00 · дні з роботою 2/3"_s, u"Найбільше роботи о 09:00, днів з роботою: 2 з 3"_s}},
    };
    for (const Case& c : cases) {
        const WeekTable table(c.language);
        EXPECT_EQ(faceJson(c.presenter.rhythmFace()), faceJson(c.face)) << c.language;
    }
}

// The peak needs a minute in one hour summed over the days so far, whatever the week's total.
TEST(WeekPresenterFaces, TheRhythmHasNoPeakBelowAMinuteInOneHour)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, double>> heat;
        const char16_t* peak;
    };
    // The seconds of an hour are added over the days before the limit is applied. 59 s in three
    // different hours make 177 s but no peak, while 30 s on Monday and 30 s on Wednesday in hour
    // 10 reach 60 and give one. In the last case 61 beats 60: the earlier hour wins only a tie.
    const Case cases[] = {
        {"59 s", {{0, 10, 59}}, u"\u2014"},
        {"59 s in many hours", {{0, 10, 59}, {1, 11, 59}, {2, 12, 59}}, u"\u2014"},
        {"a minute over two days", {{0, 10, 30}, {2, 10, 30}}, u"10:00\u202fAM"},
        {"later hour larger", {{0, 8, 60}, {1, 22, 61}}, u"10:00\u202fPM"},
    };
    for (const Case& c : cases) {
        WeekPresenter p = presenterIn("en");
        // agentSec stays 0 here, so the peak is found from heatSec alone.
        for (const auto& [day, hour, seconds] : c.heat)
            p.raw.heatSec.at(day).at(hour) = seconds;
        EXPECT_EQ(str(p.rhythmFace().peak), str(u16(c.peak))) << c.name;
    }
}

// ---- volume ----

WeekPresenter wednesdayWithChanges(const char* language, qint64 files, qint64 commits)
{
    WeekPresenter p = presenterIn(language);
    // 1234 added lines are shortened to 1.2K on the face but spoken in full; the 250 removed are
    // few enough to read the same in both.
    p.raw.added = {1000, 234, 0, 0, 0, 0, 0};
    p.raw.removed = {200, 0, 50, 0, 0, 0, 0};
    // Files and commits are plain totals of the week and have no part in the day series. The
    // values 1, 3 and 5 used below bring out different word forms.
    p.raw.files = files;
    p.raw.commits = commits;
    return p;
}

// The signs belong to the text: the removed count starts with U+2212, the minus sign, and not with
// a hyphen, even when it is 0.
TEST(WeekPresenterFaces, TheVolumeCountsLinesFilesAndCommits)
{
    struct Case {
        const char* language;
        WeekPresenter presenter;
        VolumeFace face;
    };
    // Pairs of added and removed lines. A day with only one of the two still gets both numbers, so
    // Wednesday is {0, 50}.
    const auto days = upToDay<std::vector<qint64>>({{1000, 200}, {234, 0}, {0, 50}});
    const Case cases[] = {
        {"en", presenterIn("en", mondayMorning()),
         {u"Changes"_s, u"Code changes"_s, u"+0"_s, u"\u22120"_s, u"lines · 0 files"_s, u"0 files · 0 commits"_s,
          upToDay<std::vector<qint64>>({{0, 0}}), u"0 lines added, 0 removed, 0 files"_s}},
        {"en", wednesdayWithChanges("en", 1, 3),
         {u"Changes"_s, u"Code changes"_s, u"+1.2K"_s, u"\u2212250"_s, u"lines · 1 file"_s, u"1 file · 3 commits"_s, days,
          u"1,234 lines added, 250 removed, 1 file"_s}},
        {"uk", wednesdayWithChanges("uk", 5, 1),
         {u"Зміни"_s, u"Зміни в коді"_s, u"+1,2\u00a0тис."_s, u"\u2212250"_s, u"рядків · 5 файлів"_s,
          u"5 файлів · 1 коміт"_s, days, u"Рядків додано: 1\u00a0234, видалено: 250, 5 файлів"_s}},
    };
    for (const Case& c : cases) {
        const WeekTable table(c.language);
        EXPECT_EQ(faceJson(c.presenter.volumeFace()), faceJson(c.face)) << c.language;
    }
}

} // namespace orvane::test::weekfaces
