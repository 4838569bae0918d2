/*
 * Exercises WeekProvider, which turns the week file into an optional snapshot and into a timeline
 * of dated entries. A typical test takes a sound week built by WeekPresenter, changes one thing,
 * puts the result at the provider's path and reads it back. When the file is refused, the timeline
 * still has one entry, just without a week. The current time is passed in rather than taken from
 * the clock, so stale points can be checked to the millisecond.
 */
#include "widgets/WeekProvider.h"

#include "week/WeekPresenter.h"
#include "week/WeekStep.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QDateTime& providerNow()
{
    static const QDateTime t = QDateTime(QDate(2026, 12, 23), QTime(12, 0), QTimeZone::utc());
    return t;
}

// The week as the application writes it, on its Wednesday.
WeekSnapshot writtenWeek(qint64 generatedMs)
{
    WeekPresenter p;
    p.now = providerNow();
    p.calendar = QTimeZone::utc();
    p.raw = WeekRaw::empty(p.now, p.calendar);
    WeekSnapshot s = p.snapshot();
    // Everything else in the snapshot is the same on each call, so two weeks from this function
    // are told apart by generatedMs alone. The writer test at the end relies on that.
    s.generatedMs = generatedMs;
    return s;
}

// Goes through the real encoder, so each case below starts from a sound file and its one change
// accounts for the outcome.
QJsonObject writtenObject()
{
    return QJsonDocument::fromJson(*writtenWeek(providerNow().toMSecsSinceEpoch()).encoded()).object();
}

class WeekProviderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    WeekProvider provider{dir.filePath(u"week.json"_s)};

    // QSaveFile writes to a temporary file and renames it over the path on commit, so the file is
    // replaced as a whole. Without the commit the old content would stay.
    void write(const QByteArray& bytes)
    {
        QSaveFile f(provider.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        ASSERT_TRUE(f.commit());
    }
    void write(const QJsonObject& o) { write(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
};

TEST_F(WeekProviderTest, TheWritersFileReadsBackWhole)
{
    const WeekSnapshot s = writtenWeek(providerNow().toMSecsSinceEpoch() - 5000);
    write(*s.encoded());
    const std::optional<WeekSnapshot> read = provider.read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, s);
}

// A file that is not what the widgets accept gives no snapshot, so the empty face is drawn
// rather than an old figure as if it were new.
TEST_F(WeekProviderTest, AFileThatIsNotSoundGivesNoSnapshot)
{
    using Change = std::function<void(QJsonObject&)>;
    // Builds a change to one key inside a face. toObject gives a copy, so the edited face has to
    // be put back into o or the change would be lost.
    const auto inFace = [](const char* face, const char* key, const QJsonValue& value) -> Change {
        return [=](QJsonObject& o) {
            QJsonObject f = o.value(QLatin1String(face)).toObject();
            f.insert(QLatin1String(key), value);
            o.insert(QLatin1String(face), f);
        };
    };
    // The cases cover missing keys, nulls where a value is required, wrong JSON types and values
    // out of range. For v the refused numbers are 0, -1 and 1.5, while 2 is accepted in the next
    // test. For days, six or eight labels are refused because a week has seven.
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"missing top-level key", [](QJsonObject& o) { o.remove(u"period"_s); }},
        {"null required text", [](QJsonObject& o) { o.insert(u"week"_s, QJsonValue::Null); }},
        {"null v", [](QJsonObject& o) { o.insert(u"v"_s, QJsonValue::Null); }},
        {"v as text", [](QJsonObject& o) { o.insert(u"v"_s, u"1"_s); }},
        {"v of 0", [](QJsonObject& o) { o.insert(u"v"_s, 0); }},
        {"v of -1", [](QJsonObject& o) { o.insert(u"v"_s, -1); }},
        {"v with a fraction", [](QJsonObject& o) { o.insert(u"v"_s, 1.5); }},
        {"generatedMs as text", [](QJsonObject& o) { o.insert(u"generatedMs"_s, u"1798200000000"_s); }},
        {"off as a number", [](QJsonObject& o) { o.insert(u"off"_s, 0); }},
        {"six days", [](QJsonObject& o) {
             QJsonArray d = o.value(u"days"_s).toArray();
             d.removeLast();
             o.insert(u"days"_s, d);
         }},
        {"eight days", [](QJsonObject& o) {
             QJsonArray d = o.value(u"days"_s).toArray();
             d.append(u"X"_s);
             o.insert(u"days"_s, d);
         }},
        {"a day label as a number", [](QJsonObject& o) {
             QJsonArray d = o.value(u"days"_s).toArray();
             d.replace(0, 1);
             o.insert(u"days"_s, d);
         }},
        {"missing face", [](QJsonObject& o) { o.remove(u"limits"_s); }},
        {"null face", [](QJsonObject& o) { o.insert(u"now"_s, QJsonValue::Null); }},
        {"null nested required text", inFace("autonomy", "hero", QJsonValue::Null)},
        {"nested text as a number", inFace("receipt", "hero", 41)},
        {"words without a key", [](QJsonObject& o) {
             QJsonObject w = o.value(u"words"_s).toObject();
             w.remove(u"turnOn"_s);
             o.insert(u"words"_s, w);
         }},
        {"per-day entry of another type", inFace("autonomy", "perDay", QJsonArray{u"1"_s})},
        {"runs not a list", inFace("now", "runs", u"none"_s)},
    };
    for (const auto& c : cases) {
        QJsonObject o = writtenObject();
        c.change(o);
        write(o);
        EXPECT_FALSE(provider.read().has_value()) << c.name;
        EXPECT_FALSE(provider.timeline(providerNow()).entries.front().snapshot.has_value()) << c.name;
    }
}

TEST_F(WeekProviderTest, OptionalValuesAndLaterVersionsAreAccepted)
{
    // The counterpart to the refusals above: a higher v and an unknown key do not stop a file from
    // being read. The text called empty may be null, whereas hero may not.
    const struct {
        const char* name;
        std::function<void(QJsonObject&)> change;
    } cases[] = {
        {"v of 2", [](QJsonObject& o) { o.insert(u"v"_s, 2); }},
        {"unknown key", [](QJsonObject& o) { o.insert(u"later"_s, u"x"_s); }},
        {"optional text null", [](QJsonObject& o) {
             QJsonObject f = o.value(u"autonomy"_s).toObject();
             f.insert(u"empty"_s, QJsonValue::Null);
             o.insert(u"autonomy"_s, f);
         }},
        {"null days after today", [](QJsonObject& o) {
             QJsonObject f = o.value(u"autonomy"_s).toObject();
             // Seven values, one for each day. The fixed date is a Wednesday, so Monday to
             // Wednesday have numbers, with a real 0 for today, and the four days to come are
             // null.
             f.insert(u"perDay"_s, QJsonArray{5, 10, 0, QJsonValue::Null, QJsonValue::Null, QJsonValue::Null,
                                             QJsonValue::Null});
             o.insert(u"autonomy"_s, f);
         }},
    };
    for (const auto& c : cases) {
        QJsonObject o = writtenObject();
        c.change(o);
        write(o);
        EXPECT_TRUE(provider.read().has_value()) << c.name;
    }
}

TEST_F(WeekProviderTest, WhatIsNotAReadableRegularFileGivesNoSnapshot)
{
    EXPECT_FALSE(provider.read().has_value()) << "missing";

    write("{\"v\":1");
    EXPECT_FALSE(provider.read().has_value()) << "cut short";

    write(QByteArray("\xff\xfe garbage"));
    EXPECT_FALSE(provider.read().has_value()) << "not JSON";

    // A sound file padded past the cap is refused before it is parsed.
    QByteArray big = *writtenWeek(providerNow().toMSecsSinceEpoch()).encoded();
    // Trailing spaces are valid JSON, so size is the one thing wrong here: the file exceeds the
    // cap by the length of the week itself.
    big.append(QByteArray(WeekProvider::maxFileBytes, ' '));
    write(big);
    EXPECT_FALSE(provider.read().has_value()) << "too large";

    QFile::remove(provider.path);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"week.json"_s));
    EXPECT_FALSE(provider.read().has_value()) << "a folder";
    ASSERT_TRUE(QDir(dir.path()).rmdir(u"week.json"_s));

    // A sound week elsewhere, reached through a link in the file's place.
    const QString elsewhere = dir.filePath(u"elsewhere.json"_s);
    {
        QSaveFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*writtenWeek(providerNow().toMSecsSinceEpoch()).encoded());
        ASSERT_TRUE(f.commit());
    }
    // Shows that the target reads well on its own, so the refusal below is due to the link.
    ASSERT_TRUE(WeekProvider{elsewhere}.read().has_value());
    ASSERT_TRUE(QFile::link(elsewhere, provider.path));
    EXPECT_FALSE(provider.read().has_value()) << "a link";
    QFile::remove(provider.path);

    // A pipe nobody writes to would block a plain read for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(provider.path).constData(), 0600), 0);
    EXPECT_FALSE(provider.read().has_value()) << "a pipe";
}

TEST_F(WeekProviderTest, TheTimelineAddsTheStalePointWhileItLiesAhead)
{
    const qint64 nowMs = providerNow().toMSecsSinceEpoch();
    // A week turns stale 10801 s after generatedMs. Written 10800.5 s ago, it has half a second
    // left and gets a second entry. Written 10801 s ago, its stale point is now itself, which no
    // longer counts as ahead. A generatedMs one hour in the future puts the point 14401 s away.
    const struct {
        const char* name;
        qint64 generatedMs;
        bool second;
    } cases[] = {
        {"just written", nowMs, true},
        {"10800 s ago", nowMs - 10800000, true},
        {"10800.5 s ago", nowMs - 10800500, true},
        {"stale point exactly now", nowMs - 10801000, false},
        {"long ago", nowMs - 86400000, false},
        {"in the future", nowMs + 3600000, true},
    };
    for (const auto& c : cases) {
        write(*writtenWeek(c.generatedMs).encoded());
        const WeekTimeline t = provider.timeline(providerNow());
        ASSERT_EQ(t.entries.size(), c.second ? 2u : 1u) << c.name;
        EXPECT_EQ(t.entries[0].date, providerNow()) << c.name;
        ASSERT_TRUE(t.entries[0].snapshot.has_value()) << c.name;
        if (c.second) {
            EXPECT_EQ(t.entries[1].date.toMSecsSinceEpoch(), c.generatedMs + 10801000) << c.name;
            EXPECT_EQ(t.entries[1].snapshot, t.entries[0].snapshot) << c.name;
        }
        EXPECT_EQ(t.reloadAfter, providerNow().addSecs(900)) << c.name;
    }
}

TEST_F(WeekProviderTest, EveryTimelineAsksForAReloadAfterFifteenMinutes)
{
    const WeekTimeline missing = provider.timeline(providerNow());
    ASSERT_EQ(missing.entries.size(), 1u);
    EXPECT_FALSE(missing.entries[0].snapshot.has_value());
    EXPECT_EQ(missing.reloadAfter, providerNow().addSecs(900));

    write(*writtenWeek(providerNow().toMSecsSinceEpoch()).encoded());
    // The placeholder is static and gets no path, so it has no week even with a sound file in
    // place, while snapshotEntry reads that file.
    EXPECT_FALSE(WeekProvider::placeholder(providerNow()).snapshot.has_value());
    EXPECT_TRUE(provider.snapshotEntry(providerNow()).snapshot.has_value());
}

TEST_F(WeekProviderTest, AFileReplacedByRenameIsReadAnew)
{
    // The same provider object does both reads, so a result cached from the first would show up as
    // 1000 again.
    write(*writtenWeek(1000).encoded());
    ASSERT_EQ(provider.read()->generatedMs, 1000);
    write(*writtenWeek(2000).encoded());
    EXPECT_EQ(provider.read()->generatedMs, 2000);
}

// The application's writer replaces the file while the widgets read it: each read finds one
// whole week, never a half-written file, and the newest is the last.
TEST_F(WeekProviderTest, TheApplicationsWriterIsReadWholeWhileItWrites)
{
    WeekFileWriter writer(provider.path);
    const WeekSnapshot first = writtenWeek(1);
    writer.write(first);
    // The loop below demands a week from each read, so the first file has to be in place before it
    // starts.
    writer.waitForDone();
    ASSERT_EQ(provider.read(), first);

    constexpr int kWrites = 200;
    std::atomic<int> written{0};
    // Queues weeks 2 to 200, which makes 199 writes and is why the loop below waits for kWrites -
    // 1.
    for (int i = 2; i <= kWrites; ++i)
        writer.write(writtenWeek(i), [&] { ++written; });
    qint64 seen = 1;
    int reads = 0;
    while (written.load() < kWrites - 1 && reads < 100000) {
        const std::optional<WeekSnapshot> read = provider.read();
        ASSERT_TRUE(read.has_value()) << "read " << reads;
        // Equality is allowed because reads can outpace writes and meet the same week twice. Weeks
        // may also be skipped, but an older one must not come back.
        EXPECT_GE(read->generatedMs, seen);
        seen = read->generatedMs;
        ++reads;
        QCoreApplication::processEvents();
    }
    // The loop can also end on its cap of 100000 reads with writes still pending, so the final
    // comparison needs this wait.
    writer.waitForDone();
    EXPECT_EQ(provider.read(), writtenWeek(kWrites));
}

} // namespace
} // namespace orvane::test
