#include "model/work/WorkItem.h"

#include "model/work/RequestWords.h"

#include <algorithm>
#include <array>
#include <span>

namespace orvane {

namespace {

using Ending = RequestWords::Ending;

struct Term {
    const char16_t* text;
    Ending ending;
};

constexpr Term kUrgent[] = {
    {u"срочно", Ending::Stem},       {u"срочна", Ending::Stem},        {u"термінов", Ending::Stem},
    {u"терминов", Ending::Stem},     {u"asap", Ending::Whole},         {u"urgent", Ending::Stem},
    {u"негайно", Ending::Stem},      {u"зараз же", Ending::Whole},     {u"перш за все", Ending::Whole},
    {u"важніше за все", Ending::Whole}, {u"важнее всего", Ending::Whole}, {u"в першу чергу", Ending::Whole},
    {u"в первую очередь", Ending::Whole}, {u"critical", Ending::Stem},
};

// Written as one word, "не" negates the urgency stem ("несрочно", "нетерміново").
constexpr Term kFusedNotUrgent[] = {
    {u"несрочн", Ending::Stem},
    {u"нетермінов", Ending::Stem},
    {u"нетерминов", Ending::Stem},
};

constexpr Term kWhenFree[] = {
    {u"коли освободишся", Ending::Whole}, {u"коли буде час", Ending::Whole},  {u"когда освободишься", Ending::Whole},
    {u"когда будет время", Ending::Whole}, {u"не спіши", Ending::Stem},      {u"не спеши", Ending::Stem},
    {u"колись", Ending::Whole},           {u"when you have time", Ending::Whole}, {u"no rush", Ending::Whole},
    {u"low priority", Ending::Whole},
};

constexpr Term kToday[] = {{u"сьогодні", Ending::Stem}, {u"сегодня", Ending::Stem}, {u"today", Ending::Stem}};
constexpr Term kTomorrow[] = {{u"завтра", Ending::Stem}, {u"tomorrow", Ending::Stem}};
// "after tomorrow" is not tomorrow.
constexpr std::array kAfterWords{u"after", u"після", u"после"};

struct WeekdayRow {
    std::array<const char16_t*, 4> stems; // unused slots are null
    int qtWeekday;                        // Monday 1 ... Sunday 7
};

constexpr WeekdayRow kWeekdays[] = {
    {{u"понеділ", u"понедельник", u"monday", nullptr}, 1},
    {{u"вівтор", u"вторник", u"tuesday", nullptr}, 2},
    {{u"серед", u"среду", u"среда", u"wednesday"}, 3},
    {{u"четвер", u"четверг", u"thursday", nullptr}, 4},
    {{u"\u043f\u02bc\u044f\u0442\u043d\u0438\u0446", u"п'ятниц", u"пятниц", u"friday"}, 5},
    {{u"субот", u"суббот", u"saturday", nullptr}, 6},
    {{u"неділ", u"воскресен", u"sunday", nullptr}, 7},
};

// Words that begin like a day but are not one: "серед" is "among", "середина" "middle",
// "середній" "average", "середовище" "environment", "четвертий" "fourth", "завтрак" "breakfast".
constexpr std::array kNotADayWhole{u"серед"};
constexpr std::array kNotADayStart{u"середин", u"середн", u"середов", u"четверт", u"завтрак"};

// English words whole: "optional", "ideal" and "conceptual" are no variants.
constexpr Term kVariantWords[] = {
    {u"варіант", Ending::Stem}, {u"вариант", Ending::Stem}, {u"variant", Ending::Stem}, {u"прототип", Ending::Stem},
    {u"prototype", Ending::Stem}, {u"версі", Ending::Stem}, {u"версия", Ending::Stem}, {u"напрям", Ending::Stem},
    {u"направлен", Ending::Stem}, {u"option", Ending::Whole}, {u"options", Ending::Whole}, {u"concept", Ending::Whole},
    {u"concepts", Ending::Whole}, {u"ідей", Ending::Stem}, {u"идей", Ending::Stem}, {u"idea", Ending::Whole},
    {u"ideas", Ending::Whole},
};

// Words that may stand between a count and its variant word ("3 different options").
constexpr std::array kBetweenCountAndVariants{
    u"different", u"distinct", u"separate", u"alternative", u"more", u"різні", u"різних", u"окремі",
    u"окремих",   u"інші",     u"інших",    u"разные",      u"разных", u"отдельных", u"других",
};

struct NumberWord {
    const char16_t* word;
    int value;
};

constexpr NumberWord kNumberWords[] = {
    {u"два", 2},    {u"двi", 2},    {u"дві", 2},     {u"две", 2},     {u"two", 2},
    {u"три", 3},    {u"three", 3},  {u"чотири", 4},  {u"четыре", 4},  {u"four", 4},
    {u"\u043f\u02bc\u044f\u0442\u044c", 5}, {u"п'ять", 5}, {u"пять", 5}, {u"five", 5},
    {u"шість", 6},  {u"шесть", 6},  {u"six", 6},     {u"сім", 7},     {u"семь", 7},
    {u"seven", 7},  {u"вісім", 8},  {u"восемь", 8},  {u"eight", 8},   {u"\u0434\u0435\u0432\u02bc\u044f\u0442\u044c", 9},
    {u"девять", 9}, {u"nine", 9},   {u"десять", 10}, {u"ten", 10},
};

template <std::size_t N>
bool listed(const std::array<const char16_t*, N>& list, QStringView word)
{
    for (const char16_t* entry : list) {
        if (word == QStringView(entry))
            return true;
    }
    return false;
}

// Whether a term occurs, and whether at least once negated / not negated.
struct Occurrence {
    bool plain = false;
    bool negated = false;
};

Occurrence occurrence(const RequestWords& words, std::span<const Term> terms)
{
    Occurrence found;
    for (const Term& term : terms) {
        for (qsizetype index : words.find(term.text, term.ending)) {
            if (words.negatedAt(index))
                found.negated = true;
            else
                found.plain = true;
        }
    }
    return found;
}

bool notADay(const QString& word)
{
    if (listed(kNotADayWhole, word))
        return true;
    for (const char16_t* start : kNotADayStart) {
        if (word.startsWith(QStringView(start)))
            return true;
    }
    return false;
}

// A day word that is not negated and is not a look-alike.
bool namesDay(const RequestWords& words, std::span<const Term> terms, bool checkAfter = false)
{
    for (const Term& term : terms) {
        for (qsizetype index : words.find(term.text, term.ending)) {
            if (words.negatedAt(index) || notADay(words.words().at(index)))
                continue;
            if (checkAfter && index > 0 && listed(kAfterWords, words.words().at(index - 1)))
                continue;
            return true;
        }
    }
    return false;
}

bool onlySpaces(QStringView gap)
{
    return std::all_of(gap.begin(), gap.end(), [](QChar c) { return c.isSpace(); });
}

// The count that word `index` gives the variant word at `variant`: a number word, or digits
// from 2 to 24 standing alone, so never part of a time ("10:30"), a version ("1.2", "v2") or
// an issue number ("#7"), with nothing but spaces up to the variant word.
std::optional<int> countAt(const RequestWords& words, qsizetype index, qsizetype variant)
{
    for (qsizetype i = index + 1; i <= variant; ++i) {
        if (!onlySpaces(words.gapBefore(i)))
            return std::nullopt;
    }
    const QString& word = words.words().at(index);
    for (const NumberWord& number : kNumberWords) {
        if (word == QStringView(number.word))
            return number.value;
    }
    const bool digits = std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits || word.size() > 2)
        return std::nullopt;
    // Glued to what stands before it: "10:30", "#7", "3-4".
    const QStringView before = words.gapBefore(index);
    if (!before.isEmpty() && !before.back().isSpace() && !QStringView(u"([{\"\u00ab\u201c'").contains(before.back()))
        return std::nullopt;
    const int value = word.toInt();
    if (value < 2 || value > 24)
        return std::nullopt;
    return value;
}

std::optional<QDateTime> endOfDay(const QDate& day, const QTimeZone& zone)
{
    const QTime at(23, 59, 0);
    const QDateTime moment(day, at, zone);
    // A day whose 23:59 falls in a time-zone gap has no such moment.
    if (!moment.isValid() || moment.time() != at || moment.date() != day)
        return std::nullopt;
    return moment;
}

} // namespace

std::optional<WorkPriority> WorkItem::detectPriority(const QString& text)
{
    const RequestWords words(text);
    const Occurrence urgent = occurrence(words, kUrgent);
    if (urgent.negated || occurrence(words, kFusedNotUrgent).plain)
        return WorkPriority::WhenFree;
    if (urgent.plain)
        return WorkPriority::Urgent;
    if (occurrence(words, kWhenFree).plain)
        return WorkPriority::WhenFree;
    return std::nullopt;
}

std::optional<QDateTime> WorkItem::detectDueDate(const QString& text, const QDateTime& now, const QTimeZone& zone)
{
    const RequestWords words(text);
    const QDate today = now.toTimeZone(zone).date();
    if (namesDay(words, kToday))
        return endOfDay(today, zone);
    if (namesDay(words, kTomorrow, true))
        return endOfDay(today.addDays(1), zone);
    for (const WeekdayRow& row : kWeekdays) {
        std::vector<Term> terms;
        for (const char16_t* stem : row.stems) {
            if (stem)
                terms.push_back({stem, Ending::Stem});
        }
        if (!namesDay(words, terms))
            continue;
        // The first day with that weekday that begins after now: naming today's weekday means next week.
        for (int ahead = 1; ahead <= 7; ++ahead) {
            const QDate day = today.addDays(ahead);
            if (day.dayOfWeek() == row.qtWeekday)
                return endOfDay(day, zone);
        }
    }
    return std::nullopt;
}

std::optional<int> WorkItem::detectVariantCount(const QString& text)
{
    const RequestWords words(text);
    const QStringList& list = words.words();
    for (const Term& term : kVariantWords) {
        for (qsizetype index : words.find(term.text, term.ending)) {
            qsizetype count = index - 1;
            if (count >= 0 && listed(kBetweenCountAndVariants, list.at(count)))
                --count;
            if (count < 0 || !words.sameClause(count, index) || words.negatedAt(count))
                continue;
            if (const auto value = countAt(words, count, index))
                return value;
        }
    }
    return std::nullopt;
}

} // namespace orvane
