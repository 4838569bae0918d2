#include "week/WeekRollouts.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace weekcollector;

const QDateTime kStart(QDate(2026, 12, 21), QTime(0, 0), Qt::UTC);
const QDateTime kEnd(QDate(2026, 12, 24), QTime(12, 0), Qt::UTC);

QByteArray reading(const char* stamp, const char* usage)
{
    return "{\"timestamp\":\"" + QByteArray(stamp) + "\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":"
           + QByteArray(usage) + "}}\n";
}

QByteArray totals(int input, int output)
{
    return "{\"total_token_usage\":{\"input_tokens\":" + QByteArray::number(input) + ",\"output_tokens\":"
           + QByteArray::number(output) + "}}";
}

// A reading with what its last request used besides the running total.
QByteArray totalsAndLast(int input, int output, int lastInput, int lastOutput)
{
    return "{\"total_token_usage\":{\"input_tokens\":" + QByteArray::number(input) + ",\"output_tokens\":"
           + QByteArray::number(output) + "},\"last_token_usage\":{\"input_tokens\":" + QByteArray::number(lastInput)
           + ",\"output_tokens\":" + QByteArray::number(lastOutput) + "}}";
}

QString rollout(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + u"/"_s + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Codex's worker can put a pipe where a rollout lies: it reads as nothing, never waited on.
TEST(WeekRollouts, APipeForARolloutIsNeverWaitedOn)
{
    const QString pipe = makeTempDir(u"rollout-pipe"_s) + u"/rollout-1.jsonl"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::optional<qint64> grown = 1;
    EXPECT_TRUE(returnsWithoutWaitingOn(pipe, [&] { grown = rolloutGrowth(pipe, kStart, kEnd); }));
    EXPECT_EQ(grown, std::nullopt);
}

TEST(WeekRollouts, ASessionAddsWhatItUsedSinceItsLastReadingBeforeTheWeek)
{
    struct Case {
        const char* what;
        QByteArray lines;
        qint64 growth;
    };
    const std::vector<Case> cases{
        {"began before the week", reading("2026-12-20T23:00:00.000Z", totals(1000, 100).constData())
                                      + reading("2026-12-22T10:00:00.000Z", totals(5000, 600).constData()),
         4500},
        {"only before the week", reading("2026-12-20T23:00:00.000Z", totals(1000, 100).constData()), 0},
        {"a total that fell", reading("2026-12-20T23:00:00.000Z", totals(9000, 0).constData())
                                  + reading("2026-12-22T10:00:00.000Z", totals(100, 0).constData()),
         0},
        {"the last in the file, not the largest", reading("2026-12-22T10:00:00.000Z", totals(900, 0).constData())
                                                      + reading("2026-12-22T11:00:00.000Z", totals(400, 0).constData()),
         400},
        {"a time without a fraction", reading("2026-12-22T10:00:00Z", totals(900, 0).constData()), 0},
        {"at the week's start and at the window's end", reading("2026-12-21T00:00:00.000Z", totals(70, 0).constData())
                                                            + reading("2026-12-24T12:00:00.000Z", totals(900, 0).constData()),
         70},
        {"info that is null", reading("2026-12-22T10:00:00.000Z", "null"), 0},
        {"input without output", reading("2026-12-22T10:00:00.000Z", "{\"total_token_usage\":{\"input_tokens\":250}}"), 250},
        // A fork's file opens on its parent's running total: only its own requests are new.
        {"a fork within the week", reading("2026-12-22T10:00:00.000Z", totalsAndLast(600, 60, 200, 20).constData())
                                       + reading("2026-12-22T10:01:00.000Z", totalsAndLast(800, 80, 200, 20).constData()),
         440},
        {"a fork made before the week", reading("2026-12-20T10:00:00.000Z", totalsAndLast(600, 60, 200, 20).constData())
                                            + reading("2026-12-22T10:01:00.000Z", totalsAndLast(800, 80, 200, 20).constData()),
         220},
        {"a last request above the total", reading("2026-12-22T10:00:00.000Z", totalsAndLast(100, 0, 900, 0).constData()), 100},
        {"not a token count", "{\"timestamp\":\"2026-12-22T10:00:00.000Z\",\"payload\":{\"info\":" + totals(5, 5) + "}}\n", 0},
    };
    const QString folder = makeTempDir(u"week-rollouts"_s);
    for (const Case& c : cases)
        EXPECT_EQ(rolloutGrowth(rollout(folder, u"r.jsonl"_s, c.lines), kStart, kEnd), c.growth) << c.what;
}

TEST(WeekRollouts, ReadsOnlyChangedFilesOfTheWeekAndForgetsTheGoneOnes)
{
    const QString sessions = makeTempDir(u"week-sessions"_s) + u"/.codex/sessions"_s;
    WeekRaw raw = WeekRaw::empty(kStart, QTimeZone::utc());
    RolloutCache cache;
    // No folder yet: nothing changes.
    raw.codexTokens = 7;
    scanRollouts(raw, sessions, cache, kStart, kEnd);
    EXPECT_EQ(raw.codexTokens, 7);

    const QString a = rollout(sessions, u"2026/12/22/rollout-a.jsonl"_s, reading("2026-12-22T10:00:00.000Z", totals(100, 10).constData()));
    const QString b = rollout(sessions, u".hidden/rollout-b.jsonl"_s, reading("2026-12-22T10:00:00.000Z", totals(30, 0).constData()));
    rollout(sessions, u"rollout-c.jsonl.bak"_s, reading("2026-12-22T10:00:00.000Z", totals(9999, 0).constData()));
    rollout(sessions, u"rollout-d.json"_s, reading("2026-12-22T10:00:00.000Z", totals(9999, 0).constData()));
    const QString old = rollout(sessions, u"old.jsonl"_s, reading("2026-12-22T10:00:00.000Z", totals(5000, 0).constData()));
    QFile(old).open(QIODevice::ReadWrite);
    {
        QFile touch(old);
        touch.open(QIODevice::ReadWrite);
        touch.setFileTime(kStart.addDays(-2), QFileDevice::FileModificationTime);
    }
    // The files are written now, after the week this scan counts up to: the window reaches them.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime later = now.addDays(1);
    scanRollouts(raw, sessions, cache, kStart, later);
    EXPECT_EQ(raw.codexTokens, 140);
    EXPECT_EQ(cache.size(), 2u);

    // A file the same on disk is not read again, even when its content would say otherwise now.
    const CodexRollout kept = cache.at(a);
    cache[a].growth = 1;
    scanRollouts(raw, sessions, cache, kStart, later);
    EXPECT_EQ(raw.codexTokens, 31);
    // Its date changes, its size does not: read again.
    {
        QFile touch(a);
        touch.open(QIODevice::ReadWrite);
        touch.setFileTime(kept.modified.addSecs(5), QFileDevice::FileModificationTime);
    }
    scanRollouts(raw, sessions, cache, kStart, later);
    EXPECT_EQ(raw.codexTokens, 140);
    QFile::remove(b);
    scanRollouts(raw, sessions, cache, kStart, later);
    EXPECT_EQ(raw.codexTokens, 110);
    EXPECT_EQ(cache.count(b), 0u);
}

TEST(WeekRollouts, ARolloutThatCannotBeReadKeepsWhatItGaveAndIsReadAgain)
{
    const QString sessions = makeTempDir(u"week-sessions-unread"_s);
    const QString path = rollout(sessions, u"rollout-a.jsonl"_s, reading("2026-12-22T10:00:00.000Z", totals(100, 10).constData()));
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(1);
    WeekRaw raw = WeekRaw::empty(kStart, QTimeZone::utc());
    RolloutCache cache;
    scanRollouts(raw, sessions, cache, kStart, later);
    ASSERT_EQ(raw.codexTokens, 110);
    const CodexRollout before = cache.at(path);

    // Not even root reads a process's memory at address 0: a file no one can read.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, path));
    scanRollouts(raw, sessions, cache, kStart, later);
    EXPECT_EQ(raw.codexTokens, 110);
    EXPECT_EQ(cache.at(path), before) << "a failed read does not take the file's new size and date";

    QFile::remove(path);
    rollout(sessions, u"rollout-a.jsonl"_s, reading("2026-12-22T10:00:00.000Z", totals(1000, 10).constData()));
    scanRollouts(raw, sessions, cache, kStart, later);
    EXPECT_EQ(raw.codexTokens, 1010);
}

} // namespace
} // namespace orvane::test
