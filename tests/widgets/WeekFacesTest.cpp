/*
 * Checks what the week faces show and where they put it. Small hand-made values go through the
 * layout helpers, which choose rows, sizes and cells, while whole weeks from the fixtures or the
 * presenter are painted and then examined as pixels or as recorded text. Many of the drawing cases
 * compare two pictures that differ in one input, so that the difference is the ink of that input.
 * The fixtures are found through ORVANE_SOURCE_DIR, which must be set to the source tree.
 */
#include "widgets/WeekFaceView.h"
#include "widgets/WeekBlocks.h"
#include "widgets/WeekFaces.h"
#include "widgets/WeekProvider.h"

#include "week/WeekPresenter.h"

#include "DrawnTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <QTranslator>

#include <optional>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Reads the fixture through the provider's own decoder, so a fixture that the decoder rejects
// fails here. The checks are not fatal, since a fatal one can't stand in a function that returns a
// value; after a failure the caller goes on with a default snapshot and may report more.
WeekSnapshot sampleWeek(const char* language)
{
    QFile f(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/widgets/fixtures/week-"_s + QLatin1String(language)
            + u".json"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const std::optional<WeekSnapshot> s = WeekProvider::decodeIfValid(f.readAll());
    EXPECT_TRUE(s.has_value()) << language;
    return s.value_or(WeekSnapshot{});
}

// The label joins engine and period, as in "Claude week", so a list of labels shows which meters
// were picked.
WeekMeter meterOf(const char* engine, bool weekly)
{
    WeekMeter m;
    m.engine = QString::fromLatin1(engine);
    m.label = m.engine + (weekly ? u" week"_s : u" session"_s);
    m.weekly = weekly;
    return m;
}

QStringList labelsOf(const std::vector<WeekMeter>& meters)
{
    QStringList out;
    for (const WeekMeter& m : meters)
        out << m.label;
    return out;
}

// When any meter is weekly, the small face takes the weekly ones and drops the sessions, even if
// just one remains, as with B. With no weekly meter it falls back to the sessions, and three of
// them are cut to two. The engines come out sorted and without repeats.
TEST(WeekFaces, LimitsPickTheWeeklyMetersAndSortTheEngines)
{
    EXPECT_EQ(labelsOf(limitsSmallMeters({meterOf("Claude", false), meterOf("Claude", true), meterOf("Codex", true)})),
              (QStringList{u"Claude week"_s, u"Codex week"_s}));
    EXPECT_EQ(labelsOf(limitsSmallMeters({meterOf("A", false), meterOf("B", false), meterOf("C", false)})),
              (QStringList{u"A session"_s, u"B session"_s}));
    EXPECT_EQ(labelsOf(limitsSmallMeters({meterOf("A", false), meterOf("B", true), meterOf("C", false)})),
              (QStringList{u"B week"_s}));
    EXPECT_EQ(limitsEngines({meterOf("Codex", true), meterOf("Claude", false), meterOf("Claude", true)}),
              (std::vector<QString>{u"Claude"_s, u"Codex"_s}));
    // Only the number is checked, so the order of names in mixed case stays open.
    EXPECT_EQ(limitsEngines({meterOf("b", true), meterOf("a", true), meterOf("C", true)}).size(), 3u);
}

// The rows of the face's ink: the rows of `image` holding a pixel unlike its corner's.
std::pair<int, int> inkRows(const QImage& image, const QImage* unlike = nullptr)
{
    // Both stay at -1 when no pixel differs, which callers read as no ink.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // With `unlike` given, each pixel is compared with the one at the same place in that
            // image, so it must be at least as large as `image`. What remains is the ink one
            // picture has and the other lacks.
            const QRgb other = unlike ? unlike->pixel(x, y) : image.pixel(0, 0);
            if (image.pixel(x, y) != other) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// Paints the kind's content straight into a rectangle of the given size, without a WeekFaceView,
// so a test can choose heights that no widget size has.
QImage receiptFace(const WeekSnapshot& s, WeekFaceSize size, const QSizeF& content)
{
    QImage image(content.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintKindFace(p, QRectF(QPointF(0, 0), content), WeekFaceKind::Receipt, size, s, false);
    return image;
}

// The receipt's note stands at the face's bottom below a flexible space; where the rows leave
// no room for it, it is left out, never drawn over them.
TEST(WeekFaces, TheReceiptsNoteNeverCoversItsRows)
{
    const WeekSnapshot week = sampleWeek("uk");
    WeekSnapshot bare = week;
    // The two weeks differ in the note alone, so comparing their pictures isolates its ink.
    bare.receipt.note.clear();
    for (const WeekFaceSize size : {WeekFaceSize::Small, WeekFaceSize::Medium}) {
        // The low heights may leave the note out, and either outcome is accepted there as long as
        // nothing overlaps. At 300 the note has to appear, otherwise a face that never drew it
        // would pass.
        for (const double height : {60.0, 90.0, 300.0}) {
            SCOPED_TRACE(height);
            const QImage without = receiptFace(bare, size, QSizeF(330, height));
            const QImage with = receiptFace(week, size, QSizeF(330, height));
            const auto [inkTop, inkBottom] = inkRows(without);
            const auto [noteTop, noteBottom] = inkRows(with, &without);
            if (noteTop >= 0)
                EXPECT_GT(noteTop, inkBottom) << "the note drawn over the face's other ink";
            else
                EXPECT_NE(height, 300.0) << "a face with room for its note shows it";
        }
    }
}

// The application's own week before anything was done, as its presenter words it in each
// language, drawn at the medium size: every line of the receipt, its total last, stands
// whole inside the face with the face's margin below it.
TEST(WeekFaces, TheMediumReceiptOfAnEmptyWeekFitsItsFace)
{
    for (const char* language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        QTranslator table;
        // The table has to be installed before snapshot() is called, because that is when the
        // presenter puts its texts into words. It is removed before the drawing, which works from
        // the words already in the snapshot.
        ASSERT_TRUE(table.load(u":/i18n/week_"_s + QString::fromLatin1(language) + u".qm"_s));
        QCoreApplication::installTranslator(&table);
        WeekPresenter presenter;
        presenter.now = QDateTime(QDate(2026, 12, 23), QTime(12, 0), QTimeZone::utc());
        presenter.calendar = QTimeZone::utc();
        presenter.locale = QLocale(QLatin1String(language));
        presenter.raw = WeekRaw::empty(presenter.now, presenter.calendar);
        WeekSnapshot week = presenter.snapshot();
        // The snapshot is as old as the view's clock, so the header is drawn fresh, without the
        // stale marker.
        week.generatedMs = presenter.now.toMSecsSinceEpoch();
        QCoreApplication::removeTranslator(&table);
        ASSERT_EQ(week.receipt.rows.size(), 4u);

        // Drawn at twice the size, with and without its note: the rows and the total stand
        // whole above the content's bottom edge (16 points in), and the note has the room left.
        const auto draw = [&](const WeekSnapshot& s) {
            const WeekFaceView view{WeekFaceKind::Receipt, WeekFaceSize::Medium, s, WeekPlace::Mac, presenter.now};
            return view.render(2, false, QLocale(QLatin1String(language)));
        };
        WeekSnapshot bare = week;
        bare.receipt.note.clear();
        const QImage without = draw(bare);
        const QImage with = draw(week);
        // Setting this variable to an existing folder keeps the pictures for looking at; the
        // checks don't depend on it.
        if (qEnvironmentVariableIsSet("ORVANE_FACE_PICTURES"))
            with.save(qEnvironmentVariable("ORVANE_FACE_PICTURES") + u"/receipt-medium-"_s + QString::fromLatin1(language) + u".png"_s);
        const int contentBottom = without.height() - 2 * 16;
        // The lowest row below the header where `image` differs from the face's ground (or
        // from `unlike`), within the content's width; -1 for none.
        const auto lowestInk = [&](const QImage& image, int from, const QImage* unlike) {
            // Taken four pixels above the bottom edge, within the 32-pixel margin below the
            // content, where no ink is expected. If something were drawn at that spot, the
            // comparison would be turned round.
            const QRgb ground = image.pixel(image.width() / 2, image.height() - 4);
            int lowest = -1;
            for (int y = from; y < image.height(); ++y)
                for (int x = 32; x < image.width() - 32; ++x)
                    if (image.pixel(x, y) != (unlike ? unlike->pixel(x, y) : ground))
                        lowest = y;
            return lowest;
        };
        const int bottom = lowestInk(without, 0, nullptr);
        ASSERT_GE(bottom, 0);
        // Text cut off by the content's edge would have ink right up to it, so a gap of two
        // pixels, one point at this scale, shows that the last line ends by itself.
        EXPECT_LT(bottom, contentBottom - 2) << "the total touches the face's edge, so it is cut";
        const auto [noteTop, noteBottom] = inkRows(with, &without);
        EXPECT_GT(noteTop, bottom) << "the note shows below the total, over nothing";
        EXPECT_LT(noteBottom, contentBottom);
        // Searches from the content's bottom edge downwards, so any part of the note in the margin
        // would be found.
        EXPECT_EQ(lowestInk(with, contentBottom, &without), -1);
    }
}

TEST(WeekFaces, HeroSizesSwitchAtACountOfCharacters)
{
    // The receipt's size drops from 30 to 26 at the eighth character, and the volume's from 27 to
    // 24 at the ninth. Characters are counted as a reader sees them: the last text holds 14 code
    // units, but each accent joins its letter, which makes 7 and keeps the larger sizes.
    const struct {
        QString text;
        double receipt, volume;
    } cases[] = {
        {u"≈ $4120"_s, 30, 27},            // 7
        {u"≈ $41200"_s, 26, 27},           // 8
        {u"+123,456"_s, 26, 27},           // 8
        {u"+1,234,56"_s, 26, 24},          // 9
        {u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"_s, 30, 27}, // 7 letters with combining accents
    };
    for (const auto& c : cases) {
        EXPECT_EQ(receiptHeroSize(c.text), c.receipt) << c.text.toStdString();
        EXPECT_EQ(volumeAddedSize(c.text), c.volume) << c.text.toStdString();
    }
}

TEST(WeekFaces, NowListsRowsBySizeAndCount)
{
    NowFace now;
    now.runs.resize(12);
    // A small face gives up one of its three rows to show the count in large type, and only the
    // exact text "0" prevents that: "00" and " 0" still show it. Medium stops at four rows and
    // large at nine, and there are never more rows than runs, so an empty list gives none.
    const struct {
        QString count;
        WeekFaceSize size;
        std::size_t runs, rows;
        bool hero;
    } cases[] = {
        {u"0"_s, WeekFaceSize::Small, 5, 3, false},   {u"5"_s, WeekFaceSize::Small, 5, 2, true},
        {u"00"_s, WeekFaceSize::Small, 5, 2, true},   {u" 0"_s, WeekFaceSize::Small, 5, 2, true},
        {u"6"_s, WeekFaceSize::Medium, 6, 4, false},  {u"6"_s, WeekFaceSize::Large, 6, 6, false},
        {u"12"_s, WeekFaceSize::Large, 12, 9, false}, {u"1"_s, WeekFaceSize::Small, 1, 1, true},
        {u"0"_s, WeekFaceSize::Small, 0, 0, false},
    };
    for (const auto& c : cases) {
        now.count = c.count;
        now.runs.assign(c.runs, WeekRun{});
        EXPECT_EQ(nowRowCount(now, c.size), c.rows) << c.count.toStdString() << " " << c.runs;
        EXPECT_EQ(nowShowsCount(now, c.size), c.hero) << c.count.toStdString() << " " << c.runs;
    }
}

TEST(WeekFaces, TheHeatGridFallsBackToSmallerCells)
{
    // Listed from the largest down, since the first cell that fits is taken. A width exactly equal
    // to the grid's still fits 8, and 0.1 less moves on to 7.
    const std::vector<double> cells{8, 7, 6};
    EXPECT_EQ(fittingHeatCell(heatGridWidth(8, 1.5, true), cells, 1.5), 8);
    EXPECT_EQ(fittingHeatCell(heatGridWidth(8, 1.5, true) - 0.1, cells, 1.5), 7);
    EXPECT_EQ(fittingHeatCell(heatGridWidth(6, 1.5, true), cells, 1.5), 6);
    EXPECT_EQ(fittingHeatCell(10, cells, 1.5), 6) << "the last when none fits";
}

// The glance: the changes tile says nothing of removed lines when none were removed, a note
// wraps to its second line rather than being cut, and the room to spare goes to the grid's
// rows and between the blocks, the grid ending at the face's bottom.
TEST(WeekFaces, TheGlanceFillsItsFaceAndCutsNoNote)
{
    VolumeFace volume;
    volume.removed = u"\u22120"_s;
    // A day may be missing altogether, as the last one is here, and the note has to cope with
    // that.
    volume.perDay = {std::vector<qint64>{0, 0}, std::vector<qint64>{0, 0}, std::nullopt};
    EXPECT_EQ(glanceRemovedNote(volume), std::nullopt);
    volume.removed = u"\u22121,207"_s;
    // The day's second number changes together with the text, so the two agree in both states.
    volume.perDay[1] = std::vector<qint64>{40, 1207};
    EXPECT_EQ(glanceRemovedNote(volume), u"\u22121,207"_s);

    const double width = 108;
    // With no painter nothing is drawn and the call returns the height the tile needs, so the same
    // code measures and paints.
    const double oneLine = paintTile(nullptr, QRectF(0, 0, width, 0), u"\u2248 $412"_s, u"at API prices"_s, u"An"_s, false);
    const double twoLines = paintTile(nullptr, QRectF(0, 0, width, 0), u"\u2248 $412"_s, u"at API prices"_s,
                                      u"An estimate, not what you pay."_s, false);
    EXPECT_GT(twoLines, oneLine + 8) << "the note's second line";
    // A short tile given the height of a taller neighbour takes that height.
    EXPECT_EQ(paintTile(nullptr, QRectF(0, 0, width, twoLines), u"11"_s, u"accepted"_s, u"2"_s, false), twoLines)
        << "a row of tiles stands even";

    struct Case {
        double bottom;
        bool spare;
    };
    for (const Case c : {Case{380, true}, Case{290, true}, Case{200, false}}) {
        // The blocks start at 100, the tiles take 60, and the grid takes 20 plus seven rows of at
        // least 12, so everything ends at 264 at the least. With a bottom of 380 there are 116 to
        // spare: rows of at most 18 use up to 42 of them and the rest goes between the blocks. A
        // bottom of 290 has 26 to spare, while 200 is too low, so the grid follows the tiles
        // directly at 160.
        const GlanceRows rows = glanceRows(100, c.bottom, 0, 60, 20, 12);
        EXPECT_GE(rows.tilesTop, 100) << c.bottom;
        EXPECT_GE(rows.gridTop, rows.tilesTop + 60) << c.bottom;
        EXPECT_GE(rows.rowHeight, 12) << c.bottom;
        EXPECT_LE(rows.rowHeight, 18) << c.bottom;
        const double gridBottom = rows.gridTop + 20 + 7 * rows.rowHeight;
        if (c.spare)
            EXPECT_NEAR(gridBottom, c.bottom, 0.5) << c.bottom;
        else
            EXPECT_DOUBLE_EQ(rows.gridTop, 160) << "no room to spare: the blocks one under the other";
    }
}

// What the glance draws of its changes and its cost, read off the drawn face: no "−0" note
// under changes that removed no line (one that removed some says how many), and the cost's
// note whole, in English and in Ukrainian, also when some models have no price.
TEST(WeekFaces, TheDrawnGlanceSaysNoMinusZeroAndCutsNoNote)
{
    // Paints the large week face on a device that collects the texts instead of pixels, and
    // returns them joined. The clock stands one minute after the snapshot was made, so the face is
    // fresh.
    const auto drawn = [](const WeekSnapshot& s, const char* language) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(s.generatedMs + 60000, QTimeZone::utc());
        const WeekFaceView view{WeekFaceKind::Week, WeekFaceSize::Large, s, WeekPlace::Mac, now};
        DrawnTexts texts(pointSize(WeekFaceSize::Large).toSize());
        QPainter p(&texts);
        view.paint(p, QRectF(QPointF(0, 0), pointSize(WeekFaceSize::Large)), false, QLocale(QLatin1String(language)));
        p.end();
        return texts.joined();
    };
    for (const auto& [language, unpriced] :
         {std::pair{"en", u"an estimate, not spending; some models unpriced"_s}, std::pair{"uk", u"оцінка, а не витрати; деякі моделі без ціни"_s}}) {
        WeekSnapshot s = sampleWeek(language);
        // The fixture's own number must be drawn first; without this the check for an absent zero
        // below would also pass on a face that never shows removed lines.
        EXPECT_TRUE(drawn(s, language).contains(u"\u22121,207"_s)) << language << ": " << drawn(s, language).toStdString();
        s.volume.removed = u"\u22120"_s;
        // The days are cleared along with the text, so no removed line is left in either. Missing
        // days and days without a second number are skipped.
        for (std::optional<std::vector<qint64>>& day : s.volume.perDay)
            if (day && day->size() > 1)
                (*day)[1] = 0;
        const QString none = drawn(s, language);
        EXPECT_FALSE(none.contains(u"\u22120"_s)) << language << ": " << none.toStdString();

        s.receipt.note = unpriced;
        const QString cost = drawn(s, language);
        // A wrapped note may be recorded with line breaks or extra spaces; simplified() reduces
        // them to single spaces, so the sentence can be found whole.
        EXPECT_TRUE(cost.simplified().contains(unpriced)) << language << ": " << cost.toStdString();
        // An ellipsis anywhere on the face would mean that some text was shortened.
        EXPECT_FALSE(cost.contains(u'\u2026')) << language << ": " << cost.toStdString();
    }
}

TEST(WeekFaces, TheSmallAutonomyFaceDropsColumnsThenALine)
{
    AutonomyFace a;
    a.empty = u"Nothing ran this week yet, and this sentence is long enough to take three lines here."_s;
    // The result grows as the height shrinks: 0 keeps everything, 1 gives up the columns, and 2
    // also gives up a line of the sentence.
    const int roomy = autonomySmallArrangement(a, 138, 1000);
    const int tight = autonomySmallArrangement(a, 138, 30);
    EXPECT_EQ(roomy, 0);
    EXPECT_EQ(tight, 2);
    // The middle step is met by measuring the sentence at up to three lines with no painter and
    // adding 4, so the limit follows the font's real height instead of a fixed number.
    EXPECT_EQ(autonomySmallArrangement(a, 138, 4 + paintFaceText(nullptr, QRectF(0, 0, 138, 1000),
                                                                 {{*a.empty, faceFont(12), QColor()}}, 3)),
              1);
}

// Every face the catalogue offers is drawn at its size, not blank, and differs in dark.
TEST(WeekFaces, EveryFaceRendersAtEverySizeInBothLanguages)
{
    for (const char* language : {"en", "uk"}) {
        WeekSnapshot s = sampleWeek(language);
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(s.generatedMs + 60000, QTimeZone::utc());
        for (WeekFaceKind kind : allWeekFaceKinds) {
            for (WeekFaceSize size : {WeekFaceSize::Small, WeekFaceSize::Medium, WeekFaceSize::Large}) {
                const WeekFaceView view{kind, size, s, WeekPlace::Mac, now};
                const QImage light = view.render(1, false, QLocale(QLatin1String(language)));
                const QImage dark = view.render(1, true, QLocale(QLatin1String(language)));
                const std::string name = std::string(language) + " " + rawValue(kind).toStdString() + " "
                                         + rawValue(size).toStdString();
                EXPECT_EQ(light.size(), pointSize(size).toSize()) << name;
                EXPECT_NE(light, dark) << name;
                // A pixel near the corner stands for the background, and the ink must cover more
                // than a sixtieth of the image. An image of 170 by 170 would need over 481 such
                // pixels.
                const QRgb ground = light.pixel(2, 2);
                int drawn = 0;
                for (int y = 0; y < light.height(); ++y)
                    for (int x = 0; x < light.width(); ++x)
                        drawn += light.pixel(x, y) != ground;
                // More than the header: the face's own content is there.
                EXPECT_GT(drawn, light.width() * light.height() / 60) << name;
            }
        }
    }
}

TEST(WeekFaces, AWorkingRunCountsFromItsStartWhateverTheFileSays)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const qint64 at = now.toMSecsSinceEpoch();
    // A run that isn't waiting and has a start is timed from it, in the view's language: 65
    // minutes read "1h 5m". Ten seconds, or a start ahead of the clock, still read one minute,
    // never zero or less. A waiting run, or one with no start, shows the words from the file,
    // which differ from any counted result here.
    struct Case {
        const char* what;
        bool waiting;
        std::optional<qint64> sinceMs;
        const char* language;
        QString shown;
    } cases[] = {
        {"45 minutes in", false, at - 45 * 60'000, "en", u"45m"_s},
        {"over an hour", false, at - 65 * 60'000, "en", u"1h 5m"_s},
        {"in Ukrainian", false, at - 45 * 60'000, "uk", u"45 хв"_s},
        {"just started", false, at - 10'000, "en", u"1m"_s},
        {"a start ahead of the clock", false, at + 600'000, "en", u"1m"_s},
        {"waiting", true, at - 45 * 60'000, "en", u"waits for you"_s},
        {"no start", false, std::nullopt, "en", u"12 min"_s},
    };
    for (const Case& c : cases) {
        const WeekRun run{u"Fix the login form"_s, c.waiting ? u"waits for you"_s : u"12 min"_s, c.waiting, c.sinceMs};
        EXPECT_EQ(nowRunTime(run, now, QLocale(QLatin1String(c.language))), c.shown) << c.what;
    }

    NowFace face;
    // Neither run counts: the first has a start but is waiting, the second works but has no start.
    // One run that has a start and isn't waiting, added below, is enough to change the answer.
    face.runs = {WeekRun{u"a"_s, u"waits for you"_s, true, at}, WeekRun{u"b"_s, u"5m"_s, false, std::nullopt}};
    EXPECT_FALSE(nowRunsCount(face)) << "nothing on the face goes on counting";
    face.runs.push_back(WeekRun{u"c"_s, u"5m"_s, false, at - 5 * 60'000});
    EXPECT_TRUE(nowRunsCount(face));
    // Forty minutes on, the run that started 5 minutes before now reads 45m, while the other two
    // keep their words.
    const NowFace later = nowFaceAt(face, now.addSecs(40 * 60), QLocale(QLatin1String("en")));
    EXPECT_EQ(later.runs[0].time, u"waits for you"_s);
    EXPECT_EQ(later.runs[1].time, u"5m"_s);
    EXPECT_EQ(later.runs[2].time, u"45m"_s);
}

TEST(WeekFaces, TheNowFaceDrawsTheRunTimeOfItsOwnMoment)
{
    WeekSnapshot s = sampleWeek("en");
    const QDateTime made = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    s.generatedMs = made.toMSecsSinceEpoch();
    // The run starts five minutes before the snapshot, so the first view shows 5m and the later
    // one 45m.
    s.now.runs = {WeekRun{u"Fix the login form"_s, u"5m"_s, false, s.generatedMs - 5 * 60'000}};
    const QLocale english(QLatin1String("en"));
    const WeekFaceView first{WeekFaceKind::Now, WeekFaceSize::Medium, s, WeekPlace::Mac, made};
    // A copy with nothing but the clock moved, so a difference between the pictures comes from the
    // time alone.
    WeekFaceView later = first;
    later.now = made.addSecs(40 * 60);
    // Both fresh, so only the run's time can tell them apart.
    ASSERT_FALSE(WeekFaceView::isStale(s, later.now));
    EXPECT_NE(first.render(1, false, english), later.render(1, false, english));

    WeekFaceView waiting = first;
    // The view holds its own copy of the snapshot, so `first` keeps its working run.
    waiting.snapshot->now.runs.front().waiting = true;
    WeekFaceView waitingLater = waiting;
    waitingLater.now = later.now;
    // Equal pictures also show that nothing else on a fresh face, its header included, moves with
    // the clock.
    EXPECT_EQ(waiting.render(1, false, english), waitingLater.render(1, false, english))
        << "a waiting run shows the file's words";
}

} // namespace
} // namespace orvane::test
