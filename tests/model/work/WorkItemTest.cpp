/*
 * Pins down how a WorkItem is read from JSON, written back and queried, and what its text
 * detectors find in a user's request. The JSON tests run fromJson with a fixed clock and look at
 * both the parsed fields and the output of toJson, so tolerance for bad input and lossless writing
 * are checked together. The query tests build items in memory and vary the streams, the kind and
 * the settled and in-flight sets. The request tests are tables of English, Ukrainian and Russian
 * phrases, where an empty optional means that nothing was detected.
 */
#include "model/common/Json.h"
#include "model/work/WorkItem.h"
#include "support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::kNow;

// Pads the number with zeros to twelve decimal digits, so uuid(11) equals the id ending in
// 000000000011 in the JSON texts below. uuid(0) would be the null id, so fixtures start at 1.
QUuid uuid(int n) { return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QChar(u'0'))); }

using test::parsed;

// Gives a std::string so that gtest prints the JSON readably when a comparison fails.
std::string compactItem(const QJsonValue& v) { return json::write(v).value().toStdString(); }

// Sets the id, title and dependencies; other fields keep their defaults, so a test that needs a
// variantNumber sets it afterwards. StreamQueries relies on the title pattern, for example "stream
// 2" for stream(2).
WorkItem::Stream stream(int n, std::vector<QUuid> dependsOn = {})
{
    WorkItem::Stream s;
    s.id = uuid(n);
    s.title = QStringLiteral("stream %1").arg(n);
    s.dependsOn = std::move(dependsOn);
    return s;
}

// Covers two duties at once: a value that cannot be read takes its fallback in memory, and the
// same raw value must still reach the output.
TEST(WorkItem, MinimalObjectTakesTheFallbacks)
{
    // Four values are present but unreadable: unknown words for kind and priority, a string where
    // a list belongs, and 2.5 where a whole number belongs. createdAt and title are simply absent.
    const auto item = WorkItem::fromJson(parsed(R"({"id":"00000000-0000-0000-0000-000000000001","productID":"00000000-0000-0000-0000-000000000002",
        "kind":"batch","priority":"critical","streams":"none","requestedVariants":2.5})"),
                                         kNow);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->productID, uuid(2));
    EXPECT_EQ(item->kind, WorkItem::Kind::Job);
    EXPECT_EQ(item->priority, WorkPriority::Normal);
    // The missing date comes from the clock handed to fromJson, which keeps the result independent
    // of the real time.
    EXPECT_EQ(item->createdAt, kNow);
    EXPECT_EQ(item->title, QString());
    EXPECT_TRUE(item->streams.empty());
    EXPECT_TRUE(item->preemptedStreamIDs.empty());
    EXPECT_FALSE(item->chatID || item->dueBy || item->requestedVariants || item->reportAnnouncedAt);

    // keys() returns sorted names, so the expected list must stay alphabetical. chatID, dueBy and
    // reportAnnouncedAt were absent and get no key, while requestedVariants is listed although it
    // parsed as empty, because its raw 2.5 is carried along.
    const QJsonObject written = item->toJson();
    EXPECT_EQ(QStringList(written.keys()), (QStringList{"createdAt", "id", "kind", "preemptedStreamIDs", "priority",
                                                        "productID", "requestedVariants", "streams", "title"}));
    // What could not be read goes back as it was.
    for (const char* key : {"kind", "priority", "streams", "requestedVariants"})
        EXPECT_EQ(written.value(QLatin1String(key)), parsed(R"({"kind":"batch","priority":"critical","streams":"none","requestedVariants":2.5})")[QLatin1String(key)]) << key;
}

// The two ids have no fallback, unlike the fields above. The inputs are a missing id, a missing
// product, a product of the wrong type and a root that is an array instead of an object.
TEST(WorkItem, FailsWithoutIdOrProduct)
{
    for (const char* text : {R"({"productID":"00000000-0000-0000-0000-000000000002"})",
                             R"({"id":"00000000-0000-0000-0000-000000000001"})",
                             R"({"id":"00000000-0000-0000-0000-000000000001","productID":7})", R"([])"})
        EXPECT_FALSE(WorkItem::fromJson(parsed(text), kNow).has_value()) << text;
}

TEST(WorkItem, UnreadableStreamIsKeptAndWrittenBack)
{
    // A stream without an id used to empty the whole list, losing every stream's task link.
    const char* text =
        R"({"createdAt":"2025-02-01T09:00:00Z","id":"00000000-0000-0000-0000-000000000001","kind":"variants",)"
        R"("preemptedStreamIDs":["00000000-0000-0000-0000-000000000011"],"priority":"urgent","productID":"00000000-0000-0000-0000-000000000002",)"
        R"("requestedVariants":3,"streams":[{"dependsOn":[],"id":"00000000-0000-0000-0000-000000000011","projectName":"web","title":"A","variantNumber":1},)"
        R"({"title":"no id"},{"dependsOn":["00000000-0000-0000-0000-000000000011"],"id":"00000000-0000-0000-0000-000000000012","projectName":"","title":"B"}],"title":"Two takes"})";
    // The text is already in the exact form that toJson produces, with sorted keys and no spaces,
    // because the last assertion compares it as a string. Reordering keys in the literal would
    // fail the test even though the item stays the same.
    const auto item = WorkItem::fromJson(parsed(text), kNow);
    ASSERT_TRUE(item.has_value());
    // The entry without an id is left out of streams, so index 1 here is the third entry of the
    // JSON list.
    ASSERT_EQ(item->streams.size(), 2u);
    EXPECT_EQ(item->streams[0].variantNumber, 1);
    EXPECT_EQ(item->streams[1].dependsOn, std::vector<QUuid>{uuid(11)});
    // Three variants were requested and two streams could be read, which leaves 3 - 2 = 1. The
    // unreadable entry does not count as a stream.
    EXPECT_EQ(item->pendingVariantCount(), 1);
    // Equality of the whole text also proves that the unreadable entry returns to its old place
    // between the two good ones, not to the end of the list.
    EXPECT_EQ(compactItem(item->toJson()), std::string(text));
}

// Id lists are read element by element: "x" and 5 drop out while their valid neighbour stays. A
// bad dependency does not cost the stream itself, since the stream's own id is readable.
TEST(WorkItem, BadIdsInListsCostOnlyThemselves)
{
    const auto item = WorkItem::fromJson(parsed(R"({"id":"00000000-0000-0000-0000-000000000001","productID":"00000000-0000-0000-0000-000000000002",
        "preemptedStreamIDs":["x","00000000-0000-0000-0000-000000000011"],
        "streams":[{"id":"00000000-0000-0000-0000-000000000012","dependsOn":[5,"00000000-0000-0000-0000-000000000011"]}]})"),
                                         kNow);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->preemptedStreamIDs, std::vector<QUuid>{uuid(11)});
    ASSERT_EQ(item->streams.size(), 1u);
    EXPECT_EQ(item->streams[0].dependsOn, std::vector<QUuid>{uuid(11)});
    EXPECT_EQ(item->streams[0].title, QString());
}

TEST(WorkItem, FullRecordRoundTrips)
{
    WorkItem item;
    item.id = uuid(1);
    item.productID = uuid(2);
    item.chatID = uuid(3);
    item.title = QStringLiteral("Checkout");
    item.createdAt = kNow;
    item.kind = WorkItem::Kind::Variants;
    item.priority = WorkPriority::WhenFree;
    item.dueBy = kNow.addDays(2);
    // uuid(99) names no stream of this item. It must survive the round trip, so dependencies may
    // not be filtered against the streams at hand.
    item.streams = {stream(11), stream(12, {uuid(11), uuid(99)})};
    item.streams[0].variantNumber = 1;
    item.preemptedStreamIDs = {uuid(12)};
    item.requestedVariants = 4;
    item.reportAnnouncedAt = kNow.addDays(3);
    // The fallback clock is a year away from createdAt. If the written date could not be read
    // back, the fallback would differ from the original and the comparison would fail instead of
    // passing by luck.
    const auto back = WorkItem::fromJson(item.toJson(), kNow.addYears(1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, item);
    // Guards the comparison itself: the sole difference is uuid(99) missing from a nested
    // dependency list. If equality did not look that deep, the round trip above could lose data
    // unnoticed.
    WorkItem other = item;
    other.streams[1].dependsOn.pop_back();
    EXPECT_NE(other, item);
}

TEST(WorkItem, StreamQueries)
{
    WorkItem item;
    item.streams = {stream(1), stream(2), stream(3)};
    // The ids come back in list order.
    EXPECT_EQ(item.streamIDs(), (std::vector<QUuid>{uuid(1), uuid(2), uuid(3)}));
    // The lookup goes by id, not by position: uuid(2) sits at index 1. An unknown id gives an
    // empty optional.
    EXPECT_EQ(item.stream(uuid(2))->title, QStringLiteral("stream 2"));
    EXPECT_FALSE(item.stream(uuid(9)).has_value());

    // With three streams in place, a Variants item owes the requested count minus three, but not
    // less than zero: 5 gives 2, 3 gives 0, and 2 gives 0 rather than -1. Without a requested
    // count, or for a Job, nothing is owed.
    struct Case {
        WorkItem::Kind kind;
        std::optional<int> requested;
        int owed;
    } cases[] = {
        {WorkItem::Kind::Variants, 5, 2}, {WorkItem::Kind::Variants, 3, 0}, {WorkItem::Kind::Variants, 2, 0},
        {WorkItem::Kind::Variants, std::nullopt, 0}, {WorkItem::Kind::Job, 5, 0},
    };
    for (const Case& c : cases) {
        item.kind = c.kind;
        item.requestedVariants = c.requested;
        EXPECT_EQ(item.pendingVariantCount(), c.owed);
    }
}

// A stream is ready when it is neither settled nor in flight and its dependencies inside the item
// are settled. The calls below walk the small graph from its start to its last stream.
TEST(WorkItem, ReadyStreams)
{
    WorkItem item;
    // 1 free; 2 waits on 1; 3 waits on an id outside the item; 4 waits on 2 and 3.
    item.streams = {stream(1), stream(2, {uuid(1)}), stream(3, {uuid(77)}), stream(4, {uuid(2), uuid(3)})};
    // Reduces the result to ids but keeps its order, so the expected lists also pin that ready
    // streams follow the item's order.
    auto ids = [&](const QSet<QUuid>& settled, const QSet<QUuid>& inFlight) {
        std::vector<QUuid> out;
        for (const auto& s : item.readyStreams(settled, inFlight))
            out.push_back(s.id);
        return out;
    };
    // Stream 3 is ready at once: uuid(77) is not part of the item, and waiting for it could block
    // the stream forever.
    EXPECT_EQ(ids({}, {}), (std::vector<QUuid>{uuid(1), uuid(3)}));
    // Being in flight takes stream 1 out of the result but does not release stream 2, which needs
    // it settled.
    EXPECT_EQ(ids({}, {uuid(1)}), (std::vector<QUuid>{uuid(3)}));
    EXPECT_EQ(ids({uuid(1)}, {uuid(3)}), (std::vector<QUuid>{uuid(2)}));
    // Nothing is left to start: 1 and 2 are settled, 3 is running, and 4 needs both 2 and 3.
    EXPECT_EQ(ids({uuid(1), uuid(2)}, {uuid(3)}), (std::vector<QUuid>{}));
    EXPECT_EQ(ids({uuid(1), uuid(2), uuid(3)}, {}), (std::vector<QUuid>{uuid(4)}));
}

// Urgent compares lowest, so an ascending sort puts the most pressing work first. Raw names are
// matched with case, which is why "Urgent" is refused while the stored form starts with a small
// letter.
TEST(WorkPriority, OrderAndRawValues)
{
    EXPECT_LT(WorkPriority::Urgent, WorkPriority::Normal);
    EXPECT_LT(WorkPriority::Normal, WorkPriority::WhenFree);
    EXPECT_EQ(allCases<WorkPriority>(), (std::array{WorkPriority::Urgent, WorkPriority::Normal, WorkPriority::WhenFree}));
    EXPECT_EQ(enumFromRaw<WorkPriority>(u"whenFree"), WorkPriority::WhenFree);
    EXPECT_FALSE(enumFromRaw<WorkPriority>(u"Urgent").has_value());
}

// A negated urgent word means WhenFree, not "nothing said"; an empty optional is left for texts
// without a recognised hint. When a text holds both an urgent word and a plea not to hurry, as in
// "Терміново, але не спіши", urgent wins. The reach of a negation also ends at "but", even with no
// punctuation before it.
TEST(WorkItemRequestText, Priority)
{
    struct Case {
        const char* text;
        std::optional<WorkPriority> priority;
    } cases[] = {
        {"Зроби це не терміново", WorkPriority::WhenFree},
        {"Зроби терміново", WorkPriority::Urgent},
        {"ASAP please", WorkPriority::Urgent},
        {"This is urgently needed", WorkPriority::Urgent},
        {"Терміново, але не спіши", WorkPriority::Urgent},
        {"Срочная задача", WorkPriority::Urgent},
        {"В первую очередь почини логин", WorkPriority::Urgent},
        {"зроби зараз же", WorkPriority::Urgent},
        {"Critical bug in checkout", WorkPriority::Urgent},
        // Negation in all three languages.
        {"This is not urgent", WorkPriority::WhenFree},
        {"it's not an urgent fix", WorkPriority::WhenFree},
        {"Not critical at all", WorkPriority::WhenFree},
        {"не срочно", WorkPriority::WhenFree},
        {"Это не так срочно", WorkPriority::WhenFree},
        {"Це не дуже терміново", WorkPriority::WhenFree},
        {"Это несрочно", WorkPriority::WhenFree},
        {"no urgency here", std::nullopt},
        // A negation anywhere earlier in the clause counts...
        {"not really urgent", WorkPriority::WhenFree},
        {"nothing urgent, just tidy up", WorkPriority::WhenFree},
        {"it isn't all that urgent", WorkPriority::WhenFree},
        {"не так уж срочно", WorkPriority::WhenFree},
        {"ничего срочного", WorkPriority::WhenFree},
        {"не то щоб терміново", WorkPriority::WhenFree},
        {"нічого термінового", WorkPriority::WhenFree},
        // ...but never reaches across punctuation into the next clause.
        {"No, this is urgent", WorkPriority::Urgent},
        {"No. Urgent: the login is down", WorkPriority::Urgent},
        {"Ні, це терміново", WorkPriority::Urgent},
        {"Нет, срочно", WorkPriority::Urgent},
        {"Not the header - the footer, urgently", WorkPriority::Urgent},
        {"не хедер, а футер, терміново", WorkPriority::Urgent},
        {"not the header but urgent", WorkPriority::Urgent},
        // Stems count only at the start of a word.
        {"Сдать досрочно", std::nullopt},
        {"the content is fine", std::nullopt},
        {"коли буде час, глянь", WorkPriority::WhenFree},
        {"Не спешите с этим", WorkPriority::WhenFree},
        {"No rush.", WorkPriority::WhenFree},
        {"when you have time", WorkPriority::WhenFree},
        {"LOW PRIORITY", WorkPriority::WhenFree},
        {"колись потім", WorkPriority::WhenFree},
        {"Add a dark theme", std::nullopt},
        {"", std::nullopt},
    };
    // The literals are UTF-8 and must be converted as such; read as Latin-1, a Cyrillic letter
    // would become two wrong characters and match no stem.
    for (const Case& c : cases)
        EXPECT_EQ(WorkItem::detectPriority(QString::fromUtf8(c.text)), c.priority) << c.text;
}

// A weekday name means its next occurrence after today. Said on Monday 3 March, "до понеділка"
// gives 10 March, not the same day. When two days are named without a negation, the table expects
// the first: "Сьогодні або завтра" is due today.
TEST(WorkItemRequestText, DueDay)
{
    const QTimeZone berlin("Europe/Berlin");
    // The zone comes from the system's time zone data. Stopping here gives one clear failure
    // instead of a failure per row when that data is missing.
    ASSERT_TRUE(berlin.isValid());
    const QDateTime mondayAfternoon(QDate(2025, 3, 3), QTime(15, 0), berlin);
    const QDateTime sunday(QDate(2025, 3, 2), QTime(9, 0), berlin);
    // A due day is expressed as its last minute in local time, so at(3, 4) is Tuesday 4 March,
    // 23:59 in Berlin.
    auto at = [&](int month, int day) { return QDateTime(QDate(2025, month, day), QTime(23, 59), berlin); };
    // The current time is part of the row because a weekday depends on it: Tuesday seen from
    // Sunday 2 March is 4 March. The two spellings of Friday differ in their apostrophe character,
    // so do not unify them.
    struct Case {
        const char* text;
        QDateTime now;
        std::optional<QDateTime> due;
    } cases[] = {
        {"Сьогодні або завтра", mondayAfternoon, at(3, 3)},
        {"do it today", mondayAfternoon, at(3, 3)},
        {"Завтра", mondayAfternoon, at(3, 4)},
        {"by tomorrow's standup", mondayAfternoon, at(3, 4)},
        {"до понеділка", mondayAfternoon, at(3, 10)},
        {"у вівторок", sunday, at(3, 4)},
        {"в середу", mondayAfternoon, at(3, 5)},
        {"в среду", mondayAfternoon, at(3, 5)},
        {"у четвер", mondayAfternoon, at(3, 6)},
        {"к четвергу", mondayAfternoon, at(3, 6)},
        {"до п'ятниці", mondayAfternoon, at(3, 7)},
        {"до пʼятниці", mondayAfternoon, at(3, 7)},
        {"by Friday", mondayAfternoon, at(3, 7)},
        {"в субботу", mondayAfternoon, at(3, 8)},
        {"в неділю", mondayAfternoon, at(3, 9)},
        {"до воскресенья", mondayAfternoon, at(3, 9)},
        // Negated days are passed over.
        {"не сьогодні, а завтра", mondayAfternoon, at(3, 4)},
        {"not on Monday, on Friday", mondayAfternoon, at(3, 7)},
        {"I don't need it by Monday", mondayAfternoon, std::nullopt},
        {"не раніше ніж у п'ятницю", mondayAfternoon, std::nullopt},
        {"никак не сегодня", mondayAfternoon, std::nullopt},
        // A standalone "No," answers something else.
        {"No, tomorrow", mondayAfternoon, at(3, 4)},
        {"Ні, завтра", mondayAfternoon, at(3, 4)},
        {"Нет, в пятницу", mondayAfternoon, at(3, 7)},
        // Look-alikes and words inside words are not days.
        {"Післязавтра", mondayAfternoon, std::nullopt},
        {"the day after tomorrow", mondayAfternoon, std::nullopt},
        {"серед інших задач", mondayAfternoon, std::nullopt},
        {"в середині сторінки", mondayAfternoon, std::nullopt},
        {"четвертий пункт", mondayAfternoon, std::nullopt},
        {"после завтрака", mondayAfternoon, std::nullopt},
        {"нічого не горить", mondayAfternoon, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto due = WorkItem::detectDueDate(QString::fromUtf8(c.text), c.now, berlin);
        EXPECT_EQ(due, c.due) << c.text;
    }
}

TEST(WorkItemRequestText, DueDayUsesTheLocalDayAcrossOffsetChanges)
{
    const QTimeZone berlin("Europe/Berlin");
    // 23:30 UTC on Monday is already Tuesday in Berlin.
    const QDateTime lateMonday(QDate(2025, 3, 3), QTime(23, 30), Qt::UTC);
    // Berlin is one hour ahead of UTC on this date, so the local time is 00:30 on 4 March. Taking
    // the day before converting to the zone would give 3 March.
    EXPECT_EQ(WorkItem::detectDueDate(QStringLiteral("today"), lateMonday, berlin),
              QDateTime(QDate(2025, 3, 4), QTime(23, 59), berlin));
    // Clocks go forward on 30 March: tomorrow's end is 21:59 UTC, not 22:59.
    const QDateTime saturday(QDate(2025, 3, 29), QTime(12, 0), berlin);
    const auto due = WorkItem::detectDueDate(QStringLiteral("tomorrow"), saturday, berlin);
    ASSERT_TRUE(due.has_value());
    // Comparing in UTC exposes the offset: 23:59 in summer time is two hours ahead of UTC. Adding
    // 24 hours to Saturday's 23:59 would instead land on 00:59 on 31 March, so the day has to be
    // moved on the calendar.
    EXPECT_EQ(due->toUTC(), QDateTime(QDate(2025, 3, 30), QTime(21, 59), Qt::UTC));
}

// A count needs a variant word after it, with at most a describing word between them, as in "3
// different options". A negated count is passed over and the search goes on, so "not 3 but 4
// prototypes" gives 4. Counts accepted here run from 2 to 9; 25 gives nothing rather than its last
// digit.
TEST(WorkItemRequestText, VariantCount)
{
    // Several rows hide a number word inside another word: "height" holds "eight", "content" holds
    // "ten", "опять" holds "пять" and "атрибут" holds "три". The row with the very long number
    // checks that a value too big for an int is refused, and that the stray 6 after it is not
    // taken instead.
    struct Case {
        const char* text;
        std::optional<int> count;
    } cases[] = {
        {"Зроби 3 варіанти", 3},
        {"варіант 1", std::nullopt},
        {"25 variants", std::nullopt},
        {"three options", 3},
        {"Give me 3 different options", 3},
        {"три", std::nullopt},
        {"дві версії", 2},
        {"двi варіанти", 2},
        {"три різні варіанти", 3},
        {"п'ять ідей", 5},
        {"пʼять прототипів", 5},
        {"девʼять concepts", 9},
        {"два варианта", 2},
        {"четыре разных варианта", 4},
        {"не три, а два варіанти", 2},
        {"not 3 but 4 prototypes", 4},
        {"(3 variants)", 3},
        // The count stands right before its variant word: never a time, version or issue number.
        {"10:30, два варіанти", 2},
        {"в 10:30 обсудим варианты", std::nullopt},
        {"at 10:30 variants", std::nullopt},
        {"see issue 7 for the variants", std::nullopt},
        {"issue #7 variants", std::nullopt},
        {"variants for iOS 17", std::nullopt},
        {"версія 3 з варіантами", std::nullopt},
        {"версия 3", std::nullopt},
        {"v2 options", std::nullopt},
        {"3-4 variants", std::nullopt},
        {"25 variants, two of them", std::nullopt},
        {"99999999999999999999999 variants or 6", std::nullopt},
        // "optional", "ideal" and their like are no variant words.
        {"3 optional steps", std::nullopt},
        {"2 ideal layouts", std::nullopt},
        {"two conceptual fixes", std::nullopt},
        {"2 ideas", 2},
        // Negated counts are none; a standalone "No," does not negate what follows.
        {"don't make 3 variants", std::nullopt},
        {"не треба три варіанти", std::nullopt},
        {"No, 3 variants", 3},
        {"Ні, три варіанти", 3},
        {"Нет, два варианта", 2},
        // Number words and trigger stems count only as words.
        {"the content of the variants", std::nullopt},
        {"height of the prototype", std::nullopt},
        {"всім по варіанту", std::nullopt},
        {"опять варианты", std::nullopt},
        {"атрибут варіанту", std::nullopt},
        {"конверсія 3", std::nullopt},
        {"no variants, 3 fixes", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkItem::detectVariantCount(QString::fromUtf8(c.text)), c.count) << c.text;
}

} // namespace
