#include "week/WeekRaw.h"
#include <limits>
#include <QJsonObject>
#include <QJsonDocument>
#include "week/WeekTranscript.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace weekcollector;

const QTimeZone& zone()
{
    static const QTimeZone kyiv("Europe/Kyiv");
    return kyiv;
}

// Wednesday 23 December 2026 is day 2 of its week.
QDateTime wed(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, 23), QTime(hour, minute), zone());
}

WeekRaw fold(const TranscriptCache& cache, const QDateTime& upTo = wed(23, 59))
{
    WeekRaw raw = WeekRaw::empty(wed(12), zone());
    buildRaw(raw, upTo, zone(), cache, [](const QString& cwd) { return cwd.section(u'/', -1); }, u"/home/me"_s);
    return raw;
}

WeekTranscript transcript(const char* session, std::vector<WeekTranscript::Turn> turns)
{
    WeekTranscript t;
    t.cwd = u"/home/me/app"_s;
    t.session = QString::fromLatin1(session);
    t.turns = std::move(turns);
    return t;
}

TEST(WeekRaw, AnEmptyCacheGivesTheEmptyWeek)
{
    const WeekRaw raw = fold({});
    EXPECT_EQ(raw, WeekRaw::empty(wed(12), zone()));
    EXPECT_EQ(raw.today, 2);
    EXPECT_EQ(raw.isoWeek, u"2026-W52"_s);
    EXPECT_EQ(raw.bounds.size(), 8u);
}

TEST(WeekRaw, ParallelWorkAddsUpInAgentTimeAndCountsOnceByTheClock)
{
    const WeekRaw together = fold({{u"a"_s, transcript("s1", {{u"t1"_s, wed(10), wed(11)}})},
                                   {u"b"_s, transcript("s2", {{u"t2"_s, wed(10), wed(11)}})}});
    EXPECT_EQ(together.agentSec[2], 7200);
    EXPECT_EQ(together.wallSec[2], 3600);
    EXPECT_EQ(together.peakParallel, 2);
    EXPECT_EQ(together.sessions, 2);
    EXPECT_EQ(together.heatSec[2][10], 7200);

    const WeekRaw after = fold({{u"a"_s, transcript("s1", {{u"t1"_s, wed(10), wed(10, 30)}, {u"t2"_s, wed(10, 30), wed(11)}})}});
    EXPECT_EQ(after.wallSec[2], 3600);
    EXPECT_EQ(after.peakParallel, 1);
    EXPECT_EQ(after.sessions, 1);
}

TEST(WeekRaw, ATurnOverMidnightCountsOnBothDaysAndItsEndDecidesWhetherItCounts)
{
    const QDateTime start = wed(23, 30);
    const QDateTime end = start.addSecs(3600);
    const WeekRaw raw = fold({{u"a"_s, transcript("s1", {{u"t1"_s, start, end}})}}, end);
    EXPECT_EQ(raw.agentSec[2], 1800);
    EXPECT_EQ(raw.agentSec[3], 1800);
    EXPECT_EQ(raw.heatSec[2][23], 1800);
    EXPECT_EQ(raw.heatSec[3][0], 1800);
    EXPECT_EQ(raw.longestSec, 3600);
    EXPECT_EQ(raw.longestEnd, end);
    EXPECT_EQ(raw.longestProject, u"app"_s);
    // Ending after the moment counted up to: left out entirely.
    const WeekRaw early = fold({{u"a"_s, transcript("s1", {{u"t1"_s, start, end}})}}, end.addSecs(-1));
    EXPECT_EQ(early.agentSec[2], 0);
    EXPECT_EQ(early.sessions, 0);
    EXPECT_EQ(early.peakParallel, 0);
}

TEST(WeekRaw, CountsEachTurnAnswerAndEditOnceAndPricesByTheMedianOfTheRecords)
{
    WeekTranscript parent = transcript("s1", {{u"t1"_s, wed(9), wed(10)}});
    parent.answers = {{u"m1"_s, wed(9, 10), u"opus"_s, 1000, 100, 0, 0}, {u"m2"_s, wed(9, 20), u"rare"_s, 100, 0, 0, 0},
                      {u"m3"_s, wed(23, 59), u"opus"_s, 5, 5, 5, 5}};
    parent.edits = {{u"e1"_s, wed(9, 30), u"/home/me/app/a.cpp"_s, 10, 2},
                    {u"e2"_s, wed(9, 31), u"/home/me/app/Cargo.lock"_s, 500, 500},
                    {u"e3"_s, wed(9, 32), u"/home/me/app/a.cpp"_s, 1, 1}};
    // A sub-agent's copy of the same records, and a service session's prices.
    WeekTranscript child = parent;
    child.session = u"s2"_s;
    WeekTranscript service;
    service.isService = true;
    service.prices[u"opus"_s] = {1e-6, 2e-6, 3e-6, 4e-6};
    service.turns = {{u"tx"_s, wed(8), wed(9)}};
    service.answers = {{u"mx"_s, wed(8), u"opus"_s, 1'000'000, 0, 0, 0}};

    const WeekRaw raw = fold({{u"a-parent"_s, parent}, {u"b-child"_s, child}, {u"c-service"_s, service}}, wed(23, 59));
    EXPECT_EQ(raw.tokensIn, 1100);
    EXPECT_EQ(raw.tokensOut, 100);
    EXPECT_EQ(raw.added[2], 11);
    EXPECT_EQ(raw.removed[2], 3);
    EXPECT_EQ(raw.files, 1);
    EXPECT_EQ(raw.agentSec[2], 3600);
    // The service session's turn and answer count for nothing; its prices do: 1, 2, 3, 4 give 3.
    EXPECT_DOUBLE_EQ(raw.costPerDay[2], (1000 + 5 * 100) * 3e-6);
    // "rare" has 100 of 1,600 weighted tokens and no price.
    EXPECT_EQ(raw.unpriced, QStringList{u"rare"_s});
    EXPECT_EQ(raw.sessions, 1);
}

TEST(WeekRaw, AnAnswerWrittenOverSeveralLinesCountsItsFinalTokensWhicheverFileComesFirst)
{
    // One answer, one line per content block: the output count grows to its final value.
    WeekTranscript early = transcript("s1", {});
    early.answers = {{u"m1"_s, wed(9), u"opus"_s, 10, 1, 0, 0}, {u"m1"_s, wed(9), u"opus"_s, 10, 3, 0, 0}};
    WeekTranscript late = transcript("s1", {});
    late.answers = {{u"m1"_s, wed(9), u"opus"_s, 10, 250, 40, 7}};
    for (const auto& cache : {TranscriptCache{{u"a"_s, early}, {u"b"_s, late}}, TranscriptCache{{u"a"_s, late}, {u"b"_s, early}}}) {
        const WeekRaw raw = fold(cache);
        EXPECT_EQ(raw.tokensIn, 10);
        EXPECT_EQ(raw.tokensOut, 250);
        EXPECT_EQ(raw.cacheRead, 40);
        EXPECT_EQ(raw.cacheWrite, 7);
    }
}

// A hostile transcript: one answer's counts held at the end of the range, another's small.
// Every sum stops at the end of the range instead of wrapping round to the other one.
TEST(WeekRaw, SumsOfHeldCountsStayHeldInsteadOfWrapping)
{
    const auto assistant = [](const char* id, double tokens) {
        return QJsonDocument(QJsonObject{
                                 {u"type"_s, u"assistant"_s},
                                 {u"timestamp"_s, u"2026-12-22T10:00:00Z"_s},
                                 {u"message"_s, QJsonObject{{u"id"_s, QString::fromLatin1(id)},
                                                            {u"model"_s, u"claude-opus-4"_s},
                                                            {u"usage"_s, QJsonObject{{u"input_tokens"_s, tokens},
                                                                                     {u"output_tokens"_s, tokens},
                                                                                     {u"cache_read_input_tokens"_s, tokens},
                                                                                     {u"cache_creation_input_tokens"_s, -tokens}}}}}})
            .toJson(QJsonDocument::Compact);
    };
    WeekTranscript t = transcript("s1", {});
    readTranscriptLine(R"({"cwd":"/home/me/app","sessionId":"s1"})", t, wed(0).addDays(-2));
    for (const QByteArray& line : {assistant("big", 1e19), assistant("small", 1), assistant("more", 1)})
        readTranscriptLine(line, t, wed(0).addDays(-2));
    ASSERT_EQ(t.answers.size(), 3u);
    t.edits.push_back({u"e1"_s, wed(9), u"/home/me/app/a.cpp"_s, std::numeric_limits<qint64>::max(), 1});
    t.edits.push_back({u"e2"_s, wed(9), u"/home/me/app/b.cpp"_s, 5, std::numeric_limits<qint64>::max()});
    const WeekRaw raw = fold({{u"a"_s, t}});
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    EXPECT_EQ(raw.tokensIn, top);
    EXPECT_EQ(raw.tokensOut, top);
    EXPECT_EQ(raw.cacheRead, top);
    EXPECT_EQ(raw.cacheWrite, std::numeric_limits<qint64>::min());
    EXPECT_EQ(raw.added[2], top);
    EXPECT_EQ(raw.removed[2], top);
}

TEST(WeekRaw, AModelAtExactlyOnePercentIsNotListedAsUnpriced)
{
    WeekTranscript t = transcript("s1", {});
    t.answers = {{u"m1"_s, wed(9), u"big"_s, 99, 0, 0, 0}, {u"m2"_s, wed(9), u"small"_s, 1, 0, 0, 0}};
    EXPECT_EQ(fold({{u"a"_s, t}}).unpriced, (QStringList{u"big"_s}));
    t.answers[1].input = 2;
    EXPECT_EQ(fold({{u"a"_s, t}}).unpriced, (QStringList{u"big"_s, u"small"_s}));
}

} // namespace
} // namespace orvane::test
