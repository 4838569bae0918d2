/*
 * Covers the file that says which widgets are placed where, and the desktop windows that show
 * them. A week file is written into a temporary folder, a WeekDesktop is made over it and started,
 * and the tests wait for its windows to follow changes to either file. Reads finish some time
 * after the write that caused them, so tests wait on what a window shows or on the desktop's read
 * counters. The counters also prove the opposite, that a change on screen needed no new read.
 */
#include "widgets/WeekDesktop.h"
#include "widgets/WeekFaces.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

TEST(WeekPlacements, SoundPlacementsAreKeptAndEveryOtherIsNamed)
{
    // Thirteen entries, of which the first, second and last are sound. The others each break one
    // rule: a size or kind that is not offered, a wrong type, a coordinate that is too large,
    // fractional, a string or absent, and an entry that is no object.
    const WeekPlacements read = WeekPlacements::parse(R"({"widgets": [
        {"kind": "orvane.week.now", "family": "medium", "x": 40, "y": -20},
        {"kind": "orvane.week.glance", "family": "large", "x": 0, "y": 400},
        {"kind": "orvane.week.glance", "family": "small", "x": 0, "y": 0},
        {"kind": "orvane.week.rhythm", "family": "large", "x": 0, "y": 0},
        {"kind": "now", "family": "small", "x": 0, "y": 0},
        {"kind": null, "family": "small", "x": 0, "y": 0},
        {"kind": "orvane.week.now", "family": 2, "x": 0, "y": 0},
        {"kind": "orvane.week.now", "family": "small", "x": 1e9, "y": 0},
        {"kind": "orvane.week.now", "family": "small", "x": 1.5, "y": 0},
        {"kind": "orvane.week.now", "family": "small", "x": "3", "y": 0},
        {"kind": "orvane.week.now", "family": "small", "x": 3},
        "orvane.week.now",
        {"kind": "orvane.week.limits", "family": "small", "x": 32767, "y": -32767}
    ]})");
    ASSERT_EQ(read.placements.size(), 3u);
    EXPECT_EQ(read.placements[0].widget, weekWidgetFrom(u"orvane.week.now"));
    EXPECT_EQ(read.placements[0].family, u"medium"_s);
    EXPECT_EQ(read.placements[0].position, QPoint(40, -20));
    // The kind ending in "glance" shows the face called Week: kind names and face names differ.
    EXPECT_EQ(read.placements[1].widget->face, WeekFaceKind::Week);
    // 32767 in either direction is still accepted.
    EXPECT_EQ(read.placements[2].position, QPoint(32767, -32767));
    ASSERT_EQ(read.problems.size(), 10) << read.problems.join(u'\n').toStdString();
    // Entries are counted from one in the messages, so the entry at index 2 is "widget 3".
    EXPECT_TRUE(read.problems[0].startsWith(u"widget 3: "_s)) << read.problems[0].toStdString();
    EXPECT_TRUE(read.problems[0].contains(u"not offered"_s));

    // When the document as a whole is unusable there is one problem in total, not one per entry.
    // Empty input belongs here too.
    for (const QByteArray& bad : {QByteArray("[]"), QByteArray("{\"widgets\": {}}"), QByteArray("{\"widgets\": ["),
                                  QByteArray("\xff"), QByteArray()}) {
        const WeekPlacements none = WeekPlacements::parse(bad);
        EXPECT_TRUE(none.placements.empty()) << bad.toStdString();
        EXPECT_EQ(none.problems.size(), 1) << bad.toStdString();
    }
}

TEST(WeekPlacements, TheKindsPlacedAreNamedAsTheUsageReportCountsThem)
{
    const WeekPlacements read = WeekPlacements::parse(R"({"widgets": [
        {"kind": "orvane.week.now", "family": "medium", "x": 0, "y": 0},
        {"kind": "orvane.week.glance", "family": "large", "x": 0, "y": 0},
        {"kind": "orvane.week.future", "family": "small", "x": 0, "y": 0},
        {"kind": "orvane.week.now", "family": "small", "x": 9, "y": 9}
    ]})");
    // The names follow the order of the file, a kind placed twice is named twice, and the unknown
    // third entry is left out.
    EXPECT_EQ(read.shortKinds(), (QStringList{u"now"_s, u"glance"_s, u"now"_s}));
    EXPECT_TRUE(WeekPlacements::parse("{}").shortKinds().isEmpty());
}

TEST(WeekPlacements, WhatIsNotASmallRegularFileIsOneProblem)
{
    QTemporaryDir dir;
    // Nothing has created this file, so reading it must end in a problem and not in an empty but
    // sound result.
    const WeekPlacements missing = WeekPlacements::read(dir.filePath(u"widgets.json"_s));
    EXPECT_TRUE(missing.placements.empty());
    ASSERT_EQ(missing.problems.size(), 1);
    EXPECT_TRUE(missing.problems[0].contains(u"cannot read"_s));
    EXPECT_TRUE(WeekPlacements::read(dir.path()).placements.empty()) << "a folder";

    QFile big(dir.filePath(u"big.json"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The content is a sound placement followed by blanks, which JSON allows. Its size is thus the
    // one reason left to refuse it.
    big.write(R"({"widgets": [{"kind": "orvane.week.now", "family": "small", "x": 0, "y": 0}]})");
    big.write(QByteArray(WeekPlacements::maxFileBytes, ' '));
    big.close();
    EXPECT_TRUE(WeekPlacements::read(big.fileName()).placements.empty()) << "too large";
}

// The placed widgets over a week file in a temporary folder, with the clicks recorded.
class WeekDesktopTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from `dir`, which must therefore stay declared before it. The subfolder does not
    // exist until writeBytes makes it.
    QString path = dir.filePath(u"group.orvane.week/week.json"_s);
    // Filled by the callback that place() hands out, which holds `this`, so a desktop must be gone
    // before the fixture is.
    QList<QUrl> opened;

    // Makes a desktop with a single widget at (10, 10) but does not start it, so that a test can
    // arrange its files first. The clock can be replaced to move time by hand.
    std::unique_ptr<WeekDesktop> place(const char* kind, const char* family,
                                       Clock clock = [] { return QDateTime::currentDateTimeUtc(); })
    {
        const WeekPlacement placement{weekWidgetFrom(QString::fromLatin1(kind)), QString::fromLatin1(family), {10, 10}};
        return std::make_unique<WeekDesktop>(WeekProvider{path}, std::vector<WeekPlacement>{placement}, std::move(clock),
                                             [this](const QUrl& url) { opened << url; });
    }

    // The sample week made `ageMs` ago, its now record saying `spoken`.
    void writeWeek(qint64 ageMs, const QString& spoken = u"Three runs at work."_s,
                   const std::function<void(QJsonObject&)>& change = {})
    {
        QFile sample(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/widgets/fixtures/week-en.json"_s);
        // In a helper, a failed ASSERT returns from the helper and not from the test, which then
        // fails at its next wait as well.
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        QJsonObject week = QJsonDocument::fromJson(sample.readAll()).object();
        // Replaces the fixed time of the sample, which would otherwise make the week older with
        // each passing day. JSON numbers are doubles, hence the cast.
        week[u"generatedMs"_s] = double(QDateTime::currentMSecsSinceEpoch() - ageMs);
        // toObject() hands out a copy, so the changed record has to be put back into the week
        // below. The callers' own changes follow the same pattern.
        QJsonObject now = week[u"now"_s].toObject();
        now[u"spoken"_s] = spoken;
        week[u"now"_s] = now;
        // Runs last, so a test can override anything set above.
        if (change)
            change(week);
        writeBytes(QJsonDocument(week).toJson(QJsonDocument::Compact));
    }
    void writeBytes(const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // QSaveFile writes beside the target and renames on commit, so a reader finds either the
        // old week or the new one and no half-written file.
        QSaveFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        ASSERT_TRUE(f.commit());
    }
};

TEST_F(WeekDesktopTest, APlacedWidgetIsAFramelessWindowBelowTheOthersThatSpeaksItsLabel)
{
    writeWeek(60000);
    const auto desktop = place("orvane.week.now", "medium");
    desktop->start();
    ASSERT_EQ(desktop->windows().size(), 1u);
    WeekWidgetWindow& w = *desktop->windows().front();
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w.size(), QSize(364, 170));
    EXPECT_EQ(w.pos(), QPoint(10, 10));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), u"Working now"_s);
    // The window is already visible at this point, but the week arrives later. The label it waits
    // for is the `spoken` text of the now record.
    ASSERT_TRUE(waitFor("the week read", [&] { return w.accessibleName() == u"Three runs at work."_s; }));
    EXPECT_EQ(w.view().face().face(), WeekFaceView::Face::Kind);
}

TEST_F(WeekDesktopTest, AFileReplacedByRenameIsShownAndABadOneShowsTheEmptyFace)
{
    writeWeek(60000);
    const auto desktop = place("orvane.week.now", "small");
    desktop->start();
    WeekWidgetWindow& w = *desktop->windows().front();
    ASSERT_TRUE(waitFor("the first read", [&] { return w.accessibleName() == u"Three runs at work."_s; }));

    // The rename puts a different file at the same path, so following the file first opened would
    // miss this week.
    writeWeek(30000, u"Two runs at work."_s);
    ASSERT_TRUE(waitFor("the replaced file", [&] { return w.accessibleName() == u"Two runs at work."_s; }));

    // A file that is not sound: the figures on screen are not kept as if they were new.
    writeBytes(R"({"v": 0})");
    ASSERT_TRUE(waitFor("the empty face", [&] { return w.view().face().face() == WeekFaceView::Face::Empty; }));
    EXPECT_EQ(w.accessibleName(), u"Orvane"_s);
    // The click still leads to the widget's own page although there is no week to show.
    EXPECT_EQ(w.view().url().toString(), u"orvane://week/now"_s);
}

// A widget placed before the application made its week folder sees the first week when it
// comes, and one whose folder is removed and made again sees the new week, long before the
// timeline's own reload.
TEST_F(WeekDesktopTest, AWeekFolderMadeLaterOrMadeAnewIsFollowed)
{
    // The test means something only if the folder is absent when the desktop starts.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
    const auto desktop = place("orvane.week.now", "small");
    desktop->start();
    WeekWidgetWindow& w = *desktop->windows().front();
    // A read that finds no file counts as well, so this shows that the start is over before the
    // first week is written.
    ASSERT_TRUE(waitFor("the first read", [&] { return desktop->reads() == 1; }));

    writeWeek(60000);
    ASSERT_TRUE(waitFor("the first week", [&] { return w.accessibleName() == u"Three runs at work."_s; }));

    // Taken before the removal and compared with "more than", since removing a tree may cause more
    // than one read.
    const int before = desktop->reads();
    ASSERT_TRUE(orvane::test::removeTree(QFileInfo(path).path()));
    // The removal has to be noticed before the folder is made again, or the two changes could be
    // seen as one.
    ASSERT_TRUE(waitFor("the removal read", [&] { return desktop->reads() > before; }));
    writeWeek(30000, u"Two runs at work."_s);
    ASSERT_TRUE(waitFor("the week in the folder made anew", [&] { return w.accessibleName() == u"Two runs at work."_s; }));
}

TEST_F(WeekDesktopTest, TheStaleMarkAppearsOnTimeWithoutAReload)
{
    // Made just under three hours ago: stale a few seconds from now, with room for a slow first read.
    writeWeek(WeekProvider::staleOffsetMs - 6000);
    const auto desktop = place("orvane.week.autonomy", "medium");
    desktop->start();
    WeekWidgetWindow& w = *desktop->windows().front();
    ASSERT_TRUE(waitFor("the first read", [&] { return desktop->reads() == 1; }));
    // The header is optional, so its presence is asserted before it is read.
    const std::optional<FaceHeader> fresh = w.view().face().header();
    ASSERT_TRUE(fresh.has_value());
    EXPECT_FALSE(fresh->staleSince.has_value());
    // Nothing is written while this waits: the mark has to come from time passing alone.
    ASSERT_TRUE(waitFor("the stale mark", [&] {
        const std::optional<FaceHeader> h = w.view().face().header();
        return h && h->staleSince.has_value();
    }));
    EXPECT_EQ(desktop->reads(), 1) << "the second entry of the same timeline, not a new read";
}

TEST_F(WeekDesktopTest, AClickOpensTheWidgetsURL)
{
    writeWeek(60000);
    const auto desktop = place("orvane.week.glance", "large");
    desktop->start();
    WeekWidgetWindow& w = *desktop->windows().front();
    ASSERT_TRUE(waitFor("the first read", [&] { return desktop->reads() == 1; }));
    // The right button goes first, while the list is still empty, so a URL opened by it cannot be
    // mistaken for that of the left one.
    QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(opened.size(), 1);
    // The address ends in the face's name, "week", and not in "glance" from the kind.
    EXPECT_EQ(opened.front().toString(), u"orvane://week/week"_s);
}

TEST_F(WeekDesktopTest, AWorkingRunsTimeGoesOnCountingBetweenWrites)
{
    // The desktop's clock reads this variable by reference, so assigning to it moves the desktop's
    // time. It is declared before the desktop and so outlives it.
    QDateTime clock = QDateTime::currentDateTimeUtc();
    const qint64 started = clock.toMSecsSinceEpoch() - 5 * 60'000;
    // Puts a single working run in place of the sample's runs. Its written text "5m" agrees with
    // its start five minutes back, so the first check below holds from either source.
    const auto oneWorkingRun = [started](QJsonObject& week) {
        QJsonObject now = week[u"now"_s].toObject();
        now[u"runs"_s] = QJsonArray{QJsonObject{{u"name"_s, u"Fix the login form"_s}, {u"time"_s, u"5m"_s},
                                                {u"waiting"_s, false}, {u"sinceMs"_s, double(started)}}};
        week[u"now"_s] = now;
    };
    writeWeek(60000, u"One run at work."_s, oneWorkingRun);
    const auto desktop = place("orvane.week.now", "medium", [&clock] { return clock; });
    desktop->start();
    WeekWidgetWindow& w = *desktop->windows().front();
    ASSERT_TRUE(waitFor("the first read", [&] { return desktop->reads() == 1; }));
    // A run that is not waiting and has a start is enough to set the timer going.
    EXPECT_TRUE(desktop->runClock().isActive());
    EXPECT_EQ(desktop->runClock().interval(), WeekDesktop::runClockMs);

    const QLocale english(QLatin1String("en"));
    const auto shownTime = [&] {
        // Formed from the first run of the snapshot and the face's own `now`, so it changes when
        // the face's time does, without a new snapshot.
        return nowRunTime(w.view().entry.snapshot->now.runs.front(), w.view().face().now, english);
    };
    EXPECT_EQ(shownTime(), u"5m"_s);
    // 5 minutes and 40 more make the 45 expected below. countRuns() is called directly, so the
    // test need not wait for the timer.
    clock = clock.addSecs(40 * 60);
    desktop->countRuns();
    EXPECT_EQ(w.view().face().now, clock);
    EXPECT_EQ(shownTime(), u"45m"_s);
    EXPECT_EQ(desktop->reads(), 1) << "counting reads nothing";

    // With only a waiting run there is nothing to count, so the clock stops.
    writeWeek(60000, u"One run waits."_s, [started](QJsonObject& week) {
        QJsonObject now = week[u"now"_s].toObject();
        now[u"runs"_s] = QJsonArray{QJsonObject{{u"name"_s, u"Review"_s}, {u"time"_s, u"waits for you"_s},
                                                {u"waiting"_s, true}, {u"sinceMs"_s, double(started)}}};
        week[u"now"_s] = now;
    });
    // Waiting for the new label ensures that the second week has been taken in before the timer is
    // looked at.
    ASSERT_TRUE(waitFor("the replaced file", [&] { return w.accessibleName() == u"One run waits."_s; }));
    EXPECT_FALSE(desktop->runClock().isActive());
}

TEST_F(WeekDesktopTest, OnlyANowFaceKeepsTheRunClock)
{
    writeWeek(60000, u"Three runs at work."_s, [](QJsonObject& week) {
        QJsonObject now = week[u"now"_s].toObject();
        QJsonArray runs = now[u"runs"_s].toArray();
        QJsonObject run = runs[0].toObject();
        // Gives the sample's first run a start one minute ago, so that the week holds a start to
        // count from and the choice of face is what the test turns on.
        run[u"sinceMs"_s] = double(QDateTime::currentMSecsSinceEpoch() - 60'000);
        runs[0] = run;
        now[u"runs"_s] = runs;
        week[u"now"_s] = now;
    });
    const auto desktop = place("orvane.week.autonomy", "medium");
    desktop->start();
    ASSERT_TRUE(waitFor("the first read", [&] { return desktop->reads() == 1; }));
    EXPECT_FALSE(desktop->runClock().isActive());
}

TEST_F(WeekDesktopTest, AWidgetAddedToThePlacementsFileAppearsAndOneTakenOutGoes)
{
    writeWeek(60000);
    const QString placements = dir.filePath(u"config/orvane/widgets.json"_s);
    // Neither the file nor its folders exist yet, and add() still succeeds: nullopt means that
    // there was no problem.
    ASSERT_EQ(WeekPlacements::add(placements, *weekWidgetFrom(u"orvane.week.now"), WeekFaceSize::Medium, {10, 10}),
              std::nullopt);
    // The same kind, size and position as the entry in the file, so following the file finds this
    // widget already in place.
    const auto desktop = place("orvane.week.now", "medium");
    desktop->start();
    desktop->followPlacements(placements);
    ASSERT_TRUE(waitFor("the first read", [&] { return desktop->reads() == 1; }));

    ASSERT_EQ(WeekPlacements::add(placements, *weekWidgetFrom(u"orvane.week.glance"), WeekFaceSize::Large, {400, 10}),
              std::nullopt);
    ASSERT_TRUE(waitFor("the added widget", [&] { return desktop->windows().size() == 2; }));
    // The new window comes last, after the one that was there.
    WeekWidgetWindow& added = *desktop->windows().back();
    EXPECT_TRUE(added.isVisible());
    EXPECT_EQ(added.pos(), QPoint(400, 10));
    EXPECT_EQ(added.view().kind, WeekFaceKind::Week);
    EXPECT_EQ(added.view().face().face(), WeekFaceView::Face::Kind) << "drawn from the week already read";
    // Still the first read: a widget added later uses the week that the desktop holds.
    EXPECT_EQ(desktop->reads(), 1);

    // Half written by an editor: what is on the desktop stays.
    const int before = desktop->placementReads();
    // Truncated and written in place, not renamed as the other writes are, to leave the cut-off
    // text that an editor might.
    QFile broken(placements);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(R"({"widgets": [)");
    broken.close();
    // The windows must not change here, so there is nothing on screen to wait for; the counter
    // shows that the broken file has been read.
    ASSERT_TRUE(waitFor("the broken file read", [&] { return desktop->placementReads() > before; }));
    EXPECT_EQ(desktop->windows().size(), 2u);

    // An empty list is a sound file and takes both windows away, while the broken one before it
    // left them standing.
    QSaveFile emptied(placements);
    ASSERT_TRUE(emptied.open(QIODevice::WriteOnly));
    emptied.write(R"({"widgets": []})");
    ASSERT_TRUE(emptied.commit());
    ASSERT_TRUE(waitFor("the widgets taken out", [&] { return desktop->windows().empty(); }));
}

} // namespace
} // namespace orvane::test
