/*
 * Checks how the week widget's view turns a snapshot, kind, size, place and moment into a face, a
 * header, a spoken label and an image. The helpers build a snapshot with known words at one fixed
 * moment, and viewOf wraps it in a view whose results the cases read. Further cases cover the
 * parts beside it: the header's right side, the kind, size and URL names, the palette and the
 * outline of the mark. Ages are differences from that moment, so the results don't depend on when
 * the tests run.
 */
#include "widgets/WeekFaceView.h"

#include "week/WeekPresenter.h"

#include <QPainterPath>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// One instant shared by every case, noon UTC on a Wednesday inside the week of 21 to 27 December.
// The static is built once, so the returned reference stays valid for the whole run.
const QDateTime& faceNow()
{
    static const QDateTime t = QDateTime(QDate(2026, 12, 23), QTime(12, 0), QTimeZone::utc());
    return t;
}

// The presenter fills a complete snapshot from an empty week first, then the fields the cases look
// at are overwritten. Each text differs from the others, so an assertion that sees one knows which
// field it came from.
WeekSnapshot faceWeek(qint64 generatedMs, bool off = false)
{
    WeekPresenter p;
    p.now = faceNow();
    p.calendar = QTimeZone::utc();
    p.raw = WeekRaw::empty(p.now, p.calendar);
    WeekSnapshot s = p.snapshot();
    s.generatedMs = generatedMs;
    s.off = off;
    s.period = u"21 – 27 Dec"_s;
    s.autonomy.title = u"Without you"_s;
    s.receipt.title = u"Receipt"_s;
    s.receipt.longTitle = u"Receipt of the week"_s;
    s.now.title = u"Now"_s;
    s.now.longTitle = u"Working now"_s;
    s.limits.title = u"Limits"_s;
    s.words.now = u"now"_s;
    s.words.appClosed = u"Orvane is closed"_s;
    s.words.macAway = u"The Mac is out of reach"_s;
    s.words.off = u"Weekly statistics are off"_s;
    s.limits.spoken = u"Limits spoken"_s;
    s.autonomy.spoken = u"Autonomy spoken"_s;
    return s;
}

// The view's own clock is faceNow, the same one faceWeek uses, so the age of a face is set by
// generatedMs alone.
WeekFaceView viewOf(WeekFaceKind kind, WeekFaceSize size, std::optional<WeekSnapshot> s, WeekPlace place = WeekPlace::Mac)
{
    return WeekFaceView{kind, size, std::move(s), place, faceNow()};
}

TEST(WeekFaceView, NoSnapshotIsEmptyAndOffIsOffButForLimits)
{
    // Generated at the view's own moment, so staleness plays no part in these results.
    const qint64 fresh = faceNow().toMSecsSinceEpoch();
    for (WeekFaceKind kind : allWeekFaceKinds) {
        const WeekFaceView missing = viewOf(kind, WeekFaceSize::Medium, std::nullopt);
        EXPECT_EQ(missing.face(), WeekFaceView::Face::Empty) << rawValue(kind).toStdString();
        EXPECT_EQ(missing.spokenLabel(), u"Orvane"_s);
        EXPECT_FALSE(missing.header().has_value());

        const WeekFaceView off = viewOf(kind, WeekFaceSize::Medium, faceWeek(fresh, true));
        // The limits face goes on showing its content while the weekly statistics are off, so it
        // keeps its header and its own spoken text. A missing snapshot still empties it like the
        // other kinds.
        if (kind == WeekFaceKind::Limits) {
            EXPECT_EQ(off.face(), WeekFaceView::Face::Kind);
            EXPECT_EQ(off.spokenLabel(), u"Limits spoken"_s);
            EXPECT_TRUE(off.header().has_value());
        } else {
            EXPECT_EQ(off.face(), WeekFaceView::Face::Off) << rawValue(kind).toStdString();
            EXPECT_EQ(off.spokenLabel(), u"Weekly statistics are off"_s);
        }
    }
    // The week face has no spoken text of its own here: it speaks the autonomy sentence.
    EXPECT_EQ(viewOf(WeekFaceKind::Week, WeekFaceSize::Large, faceWeek(fresh)).spokenLabel(), u"Autonomy spoken"_s);
}

TEST(WeekFaceView, StaleMeansStrictlyMoreThanThreeHours)
{
    // Three hours are 10,800,000 ms. A snapshot of exactly that age is still fresh and one 500 ms
    // older is stale, so the age must not be cut to whole seconds before comparing. One generated
    // a minute ahead of the clock counts as fresh.
    const qint64 now = faceNow().toMSecsSinceEpoch();
    const struct {
        qint64 generatedMs;
        bool stale;
    } cases[] = {{now, false}, {now - 10800000, false}, {now - 10800500, true}, {now - 10801000, true}, {now + 60000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(WeekFaceView::isStale(faceWeek(c.generatedMs), faceNow()), c.stale) << c.generatedMs - now;
}

TEST(WeekFaceView, TheHeaderFollowsKindSizeAndPlace)
{
    const qint64 fresh = faceNow().toMSecsSinceEpoch() - 60000;
    // Four hours, past the three-hour limit, where the fresh value is one minute old.
    const qint64 old = faceNow().toMSecsSinceEpoch() - 4 * 3600000;
    // The small rows expect no trailing text, time or stale words, yet the old one still expects
    // the stale mark. The larger fresh rows carry stale words as well: these are prepared
    // beforehand, and staleSince tells whether they apply. The place picks them, a closed app on
    // the Mac and an unreachable Mac on the phone.
    const struct {
        WeekFaceKind kind;
        WeekFaceSize size;
        WeekPlace place;
        qint64 generatedMs;
        QString title, trailing;
        bool time;
        std::optional<QString> staleWords;
        bool stale;
    } cases[] = {
        {WeekFaceKind::Autonomy, WeekFaceSize::Small, WeekPlace::Mac, fresh, u"Without you"_s, {}, false, {}, false},
        {WeekFaceKind::Autonomy, WeekFaceSize::Medium, WeekPlace::Mac, fresh, u"Without you"_s, u"21 – 27 Dec"_s, true,
         u"Orvane is closed"_s, false},
        {WeekFaceKind::Receipt, WeekFaceSize::Small, WeekPlace::Mac, fresh, u"Receipt"_s, {}, false, {}, false},
        {WeekFaceKind::Receipt, WeekFaceSize::Large, WeekPlace::Phone, old, u"Receipt of the week"_s, u"21 – 27 Dec"_s,
         true, u"The Mac is out of reach"_s, true},
        {WeekFaceKind::Limits, WeekFaceSize::Medium, WeekPlace::Mac, fresh, u"Limits"_s, u"now"_s, true,
         u"Orvane is closed"_s, false},
        {WeekFaceKind::Now, WeekFaceSize::Medium, WeekPlace::Mac, fresh, u"Working now"_s, {}, true, u"Orvane is closed"_s,
         false},
        {WeekFaceKind::Now, WeekFaceSize::Small, WeekPlace::Mac, old, u"Now"_s, {}, false, {}, true},
        {WeekFaceKind::Week, WeekFaceSize::Small, WeekPlace::Mac, fresh, u"21 – 27 Dec"_s, {}, false, {}, false},
        {WeekFaceKind::Week, WeekFaceSize::Large, WeekPlace::Mac, fresh, u"21 – 27 Dec"_s, {}, true, u"Orvane is closed"_s,
         false},
    };
    for (const auto& c : cases) {
        const std::string name = rawValue(c.kind).toStdString() + " " + rawValue(c.size).toStdString();
        const std::optional<FaceHeader> h = viewOf(c.kind, c.size, faceWeek(c.generatedMs), c.place).header();
        // Fatal, because the lines below dereference the header.
        ASSERT_TRUE(h.has_value()) << name;
        EXPECT_EQ(h->title, c.title) << name;
        EXPECT_EQ(h->trailing, c.trailing) << name;
        EXPECT_EQ(h->time.has_value(), c.time) << name;
        if (c.time)
            EXPECT_EQ(h->time->toMSecsSinceEpoch(), c.generatedMs) << name;
        EXPECT_EQ(h->staleWords, c.staleWords) << name;
        EXPECT_EQ(h->staleSince.has_value(), c.stale) << name;
        EXPECT_EQ(h->asOf, faceNow()) << name;
    }
}

// The fields stand in the order title, trailing, time, staleSince, staleWords, asOf. A set
// staleSince replaces the trailing text and time with the marker; otherwise whichever of the two
// exist are joined by a dot.
TEST(FaceHeader, TheRightSideIsTheStaleMarkerOrTheTrailingTextAndTime)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime generated = faceNow().addSecs(-4 * 3600);

    FaceHeader stale{u"T"_s, u"21 – 27 Dec"_s, generated, generated, u"Orvane is closed"_s, faceNow()};
    const FaceHeader::Right marker = stale.right(english);
    EXPECT_TRUE(marker.stale);
    EXPECT_TRUE(marker.text.startsWith(u"Orvane is closed \u00B7 "_s)) << marker.text.toStdString();
    // The age is four hours, so its digit must appear; the wording around it is left to the
    // locale.
    EXPECT_TRUE(marker.text.contains(u'4')) << marker.text.toStdString();
    EXPECT_FALSE(marker.text.contains(u"21 – 27 Dec"_s));

    FaceHeader small{u"T"_s, {}, {}, generated, {}, faceNow()};
    EXPECT_FALSE(small.right(english).text.contains(u'\u00B7')) << "no stale words, no dot";

    FaceHeader timeAlone{u"T"_s, {}, generated, {}, {}, faceNow()};
    const QString alone = timeAlone.right(english).text;
    EXPECT_FALSE(alone.isEmpty());
    EXPECT_FALSE(alone.contains(u'\u00B7')) << alone.toStdString();

    FaceHeader both{u"T"_s, u"now"_s, generated, {}, {}, faceNow()};
    // Built from the text of the time alone, so the locale's time format isn't written into the
    // test.
    EXPECT_EQ(both.right(english).text, u"now \u00B7 "_s + alone);

    FaceHeader nothing{u"T"_s, {}, {}, {}, {}, faceNow()};
    EXPECT_EQ(nothing.right(english).text, QString());
    EXPECT_FALSE(nothing.right(english).stale);
}

TEST(WeekFrame, KindsSizesAndURLsRoundTrip)
{
    QStringList raws;
    for (WeekFaceKind kind : allWeekFaceKinds) {
        raws << rawValue(kind);
        EXPECT_EQ(weekFaceKindFrom(rawValue(kind)), kind);
        EXPECT_EQ(widgetURL(kind).scheme(), u"orvane"_s);
        EXPECT_EQ(widgetURL(kind).host(), u"week"_s);
    }
    // Pins the order of allWeekFaceKinds as well as the names.
    EXPECT_EQ(raws.join(u','), u"autonomy,outcomes,receipt,rhythm,volume,limits,now,week"_s);
    EXPECT_EQ(widgetURL(WeekFaceKind::Week).toString(), u"orvane://week/week"_s);
    // Unknown names give no value, and the match is case sensitive.
    EXPECT_FALSE(weekFaceKindFrom(u"glance").has_value());
    EXPECT_FALSE(weekFaceKindFrom(u"Autonomy").has_value());
    EXPECT_EQ(weekFaceSizeFrom(u"medium"), WeekFaceSize::Medium);
    EXPECT_FALSE(weekFaceSizeFrom(u"huge").has_value());
}

TEST(WeekFrame, PaletteTakesTheVariantOfTheAppearance)
{
    EXPECT_EQ(WeekPalette::color(WeekPalette::Role::Ink, false), QColor::fromRgbF(0.082f, 0.141f, 0.102f));
    EXPECT_EQ(WeekPalette::color(WeekPalette::Role::Ink, true), QColor::fromRgbF(0.949f, 0.949f, 0.953f));
    // The tolerance leaves room for QColor keeping its channels as integers.
    EXPECT_NEAR(WeekPalette::color(WeekPalette::Role::Track, false).alphaF(), 0.07, 1e-3);
    EXPECT_EQ(WeekPalette::color(WeekPalette::Role::Track, true).red(), 255);
    for (int r = 0; r < WeekPalette::roleCount; ++r) {
        // The cast relies on the roles being numbered from 0 to roleCount - 1 without gaps.
        const auto role = WeekPalette::Role(r);
        EXPECT_NE(WeekPalette::color(role, false), WeekPalette::color(role, true)) << r;
    }
}

TEST(WeekMark, OutlineIsReadInPairsAndFitsAnyFrame)
{
    // The numbers pair up as (324, 216), (725.5, 216) and (725.5, 807). The word takes no place in
    // a pair, or read[1] would be shifted, and the lone 7 has no partner.
    const std::vector<QPointF> read = WeekMark::parseOutline(u"324 216  x 725.5 216 725.5 807 7");
    ASSERT_EQ(read.size(), 3u) << "the word is skipped and the last number dropped";
    EXPECT_EQ(read[1], QPointF(725.5, 216));
    EXPECT_TRUE(WeekMark::path(QRectF(0, 0, 8, 12), {}).isEmpty());

    // The source box scaled into the header's frame is limited by its width and centred.
    const std::vector<QPointF> box{{324, 216}, {725.5, 216}, {725.5, 807}, {324, 807}};
    // The box is 401.5 by 591. Its width allows a scale of 8 / 401.5 = 0.01993 and its height 12 /
    // 591 = 0.0203, so the smaller wins: the height becomes about 11.78, with about 0.11 left
    // above and below.
    const QRectF placed = WeekMark::path(QRectF(0, 0, 8, 12), box).boundingRect();
    EXPECT_NEAR(placed.width(), 8, 1e-9);
    EXPECT_NEAR(placed.height(), 591 * 8 / 401.5, 1e-9);
    EXPECT_NEAR(placed.center().y(), 6, 1e-9);

    // Fewer than three points enclose no area, so the mark would fill nothing.
    ASSERT_GE(WeekMark::points().size(), 3u);
    for (const QPointF& p : WeekMark::points())
        EXPECT_TRUE(QRectF(324, 216, 401.5, 591).contains(p)) << p.x() << "," << p.y();
}

TEST(WeekFaceView, EmptyAndOffFacesRenderAtEverySizeInBothAppearances)
{
    const QLocale english(QLocale::English);
    const WeekSnapshot off = faceWeek(faceNow().toMSecsSinceEpoch(), true);
    for (const std::optional<WeekSnapshot>& s : {std::optional<WeekSnapshot>(), std::optional<WeekSnapshot>(off)}) {
        for (WeekFaceSize size : {WeekFaceSize::Small, WeekFaceSize::Medium, WeekFaceSize::Large}) {
            // The kind is Now because a limits face would ignore the off switch and draw its
            // content.
            const WeekFaceView view = viewOf(WeekFaceKind::Now, size, s);
            const QImage light = view.render(2, false, english);
            const QImage dark = view.render(2, true, english);
            EXPECT_EQ(light.size(), (pointSize(size) * 2).toSize());
            EXPECT_NE(light, dark);
            // Something besides the background is drawn: the mark and the sentence.
            const QRgb ground = light.pixel(1, 1);
            // Every second pixel is sampled in both directions, so 200 hits stand for roughly 800
            // pixels of ink in the doubled image.
            int drawn = 0;
            for (int y = 0; y < light.height(); y += 2)
                for (int x = 0; x < light.width(); x += 2)
                    drawn += light.pixel(x, y) != ground;
            EXPECT_GT(drawn, 200) << rawValue(size).toStdString();
        }
    }
}

} // namespace
} // namespace orvane::test
