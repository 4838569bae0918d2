/*
 * Checks how readDecisions() and readConversations() turn files on disk into counts in a WeekRaw.
 * The tests write a log or a conversation history to a temporary folder, read it into a fresh
 * empty week and compare the counters. The seven-element arrays run from Monday 21 to Sunday 27
 * December, so an index is the day of the month minus 21. The decision tests turn on the order and
 * the time of lines, the conversation tests on damaged JSON, a journal beside the history and a
 * history too long for one read.
 */
#include "week/WeekDecisions.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace weekcollector;

// The week of Monday 21 December 2026 in UTC.
WeekRaw week()
{
    return WeekRaw::empty(QDateTime(QDate(2026, 12, 23), QTime(12, 0), Qt::UTC), QTimeZone::utc());
}

QString file(const QByteArray& bytes)
{
    const QString path = makeTempDir(u"week-decisions"_s) + u"/file"_s;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// By default the window runs to the first instant of the next Monday, so all seven days are
// inside; a test passes an earlier end to cut it short.
WeekRaw decisions(const QByteArray& log, const QDateTime& end = QDateTime(QDate(2026, 12, 28), QTime(0, 0), Qt::UTC))
{
    WeekRaw raw = week();
    readDecisions(raw, file(log), raw.bounds[0], end);
    return raw;
}

// The time is 10:00 UTC, so day must be two digits of December. A null id or disposition leaves
// the key out altogether instead of writing an empty value.
QByteArray terminal(const char* day, const char* id, const char* disposition)
{
    QByteArray line = "{\"ts\":\"2026-12-" + QByteArray(day) + "T10:00:00Z\",\"kind\":\"terminal\"";
    if (id)
        line += ",\"dispatch_id\":\"" + QByteArray(id) + "\"";
    if (disposition)
        line += ",\"disposition\":\"" + QByteArray(disposition) + "\"";
    return line + "}\n";
}

TEST(WeekDecisions, TheLastWordOfADispatchInTheFileDecidesHowItEnded)
{
    struct Case {
        const char* what;
        QByteArray log;
        std::array<qint64, 7> passed, waiting;
    };
    // The order of lines decides, not their timestamps: in the second case needs-user of the 22nd
    // stands after passed of the 24th, so only waiting[1] is 1. A later line without a disposition
    // still replaces the earlier one and leaves nothing to count. Lines without an id replace
    // nothing, so both count.
    const std::vector<Case> cases{
        {"needs the user, then passed", terminal("22", "d1", "needs-user") + terminal("24", "d1", "passed"),
         {0, 0, 0, 1, 0, 0, 0}, {}},
        {"the other way round", terminal("24", "d1", "passed") + terminal("22", "d1", "needs-user"), {}, {0, 1, 0, 0, 0, 0, 0}},
        {"a later word without a disposition", terminal("22", "d1", "passed") + terminal("23", "d1", nullptr), {}, {}},
        // Before the week: neither counted nor replacing.
        {"a word from before the week", terminal("22", "d1", "passed") + terminal("20", "d1", "needs-user"),
         {0, 1, 0, 0, 0, 0, 0}, {}},
        {"two words of no dispatch", terminal("22", nullptr, "passed") + terminal("22", nullptr, "passed"),
         {0, 2, 0, 0, 0, 0, 0}, {}},
        {"a scope violation waits", terminal("25", "d2", "scope_violation"), {}, {0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const WeekRaw raw = decisions(c.log);
        EXPECT_EQ(raw.passed, c.passed) << c.what;
        EXPECT_EQ(raw.waiting, c.waiting) << c.what;
    }
}

TEST(WeekDecisions, CountsTasksConsultationsAndQuestionsInsideTheWindowOnly)
{
    // Four deliveries are written and one is expected: the line without a ts and the one at the
    // window's end drop out, and of the other two, at Monday's first instant and with a fraction
    // of a second, one counts. A time with an offset is read. question and codex-decision-asked
    // both raise questions; Question does not, since case matters.
    const QByteArray log = "{\"ts\":\"2026-12-21T00:00:00Z\",\"kind\":\"dispatch-delivered\"}\n"
                           "{\"kind\":\"dispatch-delivered\"}\n"
                           "{\"ts\":\"2026-12-22T10:00:00.250Z\",\"kind\":\"dispatch-delivered\"}\n"
                           "{\"ts\":\"2026-12-22T10:00:00+02:00\",\"kind\":\"peer-consultation\"}\n"
                           "{\"ts\":\"2026-12-22T11:00:00Z\",\"kind\":\"question\"}\n"
                           "{\"ts\":\"2026-12-22T11:00:00Z\",\"kind\":\"codex-decision-asked\"}\n"
                           "{\"ts\":\"2026-12-22T11:00:00Z\",\"kind\":\"Question\"}\n"
                           "not json at all with \"ts\" in it\n"
                           "\n"
                           "{\"ts\":\"2026-12-23T12:00:00Z\",\"kind\":\"dispatch-delivered\"}\n";
    // The window ends at noon on Wednesday: a line at that instant is outside it.
    const WeekRaw raw = decisions(log, QDateTime(QDate(2026, 12, 23), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(raw.tasksGiven, 1);
    EXPECT_EQ(raw.codexConsults, 1);
    EXPECT_EQ(raw.questions, 2);
    WeekRaw missing = week();
    // A path that cannot be opened leaves the week equal to a fresh one.
    readDecisions(missing, u"/nonexistent/decisions.jsonl"_s, missing.bounds[0], missing.bounds[7]);
    EXPECT_EQ(missing, week());
}

TEST(WeekDecisions, CountsTheUsersMessagesFromAWholeConversationFileOnly)
{
    const QDateTime end(QDate(2026, 12, 28), QTime(0, 0), Qt::UTC);
    // One second before Monday is out, Monday's first instant is in. Wednesday counts once: the
    // foreman's entry and the time with half a second add nothing.
    const QByteArray entries = R"([{"kind":"user","at":"2026-12-20T23:59:59Z"},{"kind":"user","at":"2026-12-21T00:00:00Z"},
        {"kind":"user","at":"2026-12-23T09:00:00Z"},{"kind":"foreman","at":"2026-12-23T09:00:00Z"},
        {"kind":"user","at":"2026-12-23T09:00:00.5Z"},{"kind":"user"}])";
    WeekRaw raw = week();
    readConversations(raw, file(entries), end);
    EXPECT_EQ(raw.prompts, (std::array<qint64, 7>{1, 0, 1, 0, 0, 0, 0}));

    // Each of these holds a good user message for Wednesday, yet counts nothing: the first is no
    // array, the second has an element that is no object, the third breaks off inside an entry.
    for (const QByteArray& whole : {QByteArray(R"({"kind":"user","at":"2026-12-23T09:00:00Z"})"),
                                    QByteArray(R"([{"kind":"user","at":"2026-12-23T09:00:00Z"},3])"),
                                    QByteArray(R"([{"kind":"user","at":"2026-12-23T09:00:00Z"},{"kind":"us)")}) {
        WeekRaw none = week();
        readConversations(none, file(whole), end);
        EXPECT_EQ(none.prompts, (std::array<qint64, 7>{})) << whole.toStdString();
    }
}

// The messages sent since the file was last written whole are in its journal: a message put
// there counts, one changed there counts as it is now, one removed there no longer counts, and
// a line cut short counts nothing. With no file yet, the journal alone counts.
TEST(WeekDecisions, CountsTheMessagesOfTheJournalBesideTheFile)
{
    const QDateTime end(QDate(2026, 12, 28), QTime(0, 0), Qt::UTC);
    const QString folder = makeTempDir(u"week-journal"_s);
    const QString entries = folder + u"/conversations.json"_s;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(entries, R"([{"id":"a","kind":"user","at":"2026-12-21T09:00:00Z"},
        {"id":"b","kind":"user","at":"2026-12-22T09:00:00Z"},{"id":"c","kind":"foreman","at":"2026-12-22T09:00:00Z"}])");
    // Line by line: d adds Thursday, a moves from Monday to Wednesday, b loses its Tuesday, and c
    // turns from the foreman's into the user's on Friday. The cut line for e does not spoil those
    // before it.
    write(folder + u"/conversations.journal"_s,
          R"({"put":{"id":"d","kind":"user","at":"2026-12-24T09:00:00Z"}})" "\n"
          R"({"put":{"id":"a","kind":"user","at":"2026-12-23T09:00:00Z"}})" "\n"
          R"({"removed":"b"})" "\n"
          R"({"put":{"id":"c","kind":"user","at":"2026-12-25T09:00:00Z"}})" "\n"
          R"({"put":{"id":"e","kind":"user","at":"2026-12-26T09:0)");
    WeekRaw raw = week();
    readConversations(raw, entries, end);
    EXPECT_EQ(raw.prompts, (std::array<qint64, 7>{0, 0, 1, 1, 1, 0, 0}));

    // The totals stay the same without the history, because the journal holds a, c and d whole and
    // removing the unknown b does nothing.
    ASSERT_TRUE(QFile::remove(entries));
    WeekRaw journalOnly = week();
    readConversations(journalOnly, entries, end);
    EXPECT_EQ(journalOnly.prompts, (std::array<qint64, 7>{0, 0, 1, 1, 1, 0, 0}));
}

// A history far longer than one read of the file, and a journal too: entries cut across the
// reads anywhere (inside a text with brackets, quotes and escapes) count as a whole read counts
// them, and one broken entry near the end still leaves the whole file counting nothing.
TEST(WeekDecisions, CountsALongHistoryReadInPiecesAsAWholeReadWould)
{
    const QDateTime end(QDate(2026, 12, 28), QTime(0, 0), Qt::UTC);
    const QString folder = makeTempDir(u"week-long"_s);
    const QString entries = folder + u"/conversations.json"_s;
    QByteArray history = "[";
    QByteArray journal;
    std::array<qint64, 7> expected{};
    for (int i = 0; i < 3000; ++i) {
        const int day = 21 + i % 7;
        const bool user = i % 3 != 0;
        if (i > 0)
            history += ",\n";
        // The text would mislead a search for bare brackets: it holds an escaped quote, braces, a
        // comma and an escaped backslash right before the closing quote. The run of x varies from
        // 1 to 50, so entries differ in length and reads cut them at different points.
        history += "{\"id\":\"e" + QByteArray::number(i) + "\",\"kind\":\"" + (user ? "user" : "foreman")
                   + "\",\"text\":\"" + QByteArray(i % 50 + 1, 'x') + " [\\\"}{,] \\\\\",\"at\":\"2026-12-"
                   + QByteArray::number(day) + "T09:00:00Z\",\"blocks\":[{\"kind\":\"markdown\",\"text\":\"]\"}]}";
        if (user)
            ++expected[size_t(day - 21)];
    }
    history += "]";
    // The journal moves every tenth user message to the Sunday.
    for (int i = 1; i < 3000; i += 10) {
        if (i % 3 == 0)
            continue;
        journal += "{\"put\":{\"id\":\"e" + QByteArray::number(i) + "\",\"kind\":\"user\",\"text\":\""
                   + QByteArray(300, 'y') + "\",\"at\":\"2026-12-27T09:00:00Z\"}}\n";
        // i % 7 is the day the entry was counted on. A message already on Sunday, such as number
        // 41, is taken off and put back, so the sum stays right.
        --expected[size_t(i % 7)];
        ++expected[6];
    }
    ASSERT_GT(history.size(), 4 * 65536);
    ASSERT_GT(journal.size(), 65536);
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    write(entries, history);
    write(folder + u"/conversations.journal"_s, journal);
    WeekRaw raw = week();
    readConversations(raw, entries, end);
    EXPECT_EQ(raw.prompts, expected);

    QByteArray broken = history;
    // Forty bytes from the end is inside the last entry's blocks key, which the extra quote splits
    // into bl and ocks. Everything before it is sound, so a partial count would show.
    broken.insert(broken.size() - 40, "\"");
    write(entries, broken);
    // A journal counts even without a readable history, so it has to go before zero can be
    // expected.
    ASSERT_TRUE(QFile::remove(folder + u"/conversations.journal"_s));
    WeekRaw none = week();
    readConversations(none, entries, end);
    EXPECT_EQ(none.prompts, (std::array<qint64, 7>{}));
}

} // namespace
} // namespace orvane::test
