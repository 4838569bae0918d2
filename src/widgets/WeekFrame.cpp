/*
 * Supplies what the faces have in common: names for kinds and sizes, face sizes in points, the
 * colours, the mark and the header row. Names are written and read back through the same strings,
 * so both directions agree. The colour table and the mark's outline are built on first use and
 * then only read. FaceHeader::right words the right side of the header, and paint sets the mark
 * and the title first and fits that text into the room left over.
 */
#include "widgets/WeekFrame.h"

#include "persistence/TimeWords.h"
#include "widgets/WeekBlocks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>

namespace orvane {

namespace {

struct FrameKindName {
    WeekFaceKind kind;
    const char* raw;
};

// One table for both directions: a kind without a row here gets an empty name and cannot be read
// back. The names also end the widget addresses, so changing one changes the address.
constexpr FrameKindName frameKindNames[] = {
    {WeekFaceKind::Autonomy, "autonomy"}, {WeekFaceKind::Outcomes, "outcomes"}, {WeekFaceKind::Receipt, "receipt"},
    {WeekFaceKind::Rhythm, "rhythm"},     {WeekFaceKind::Volume, "volume"},     {WeekFaceKind::Limits, "limits"},
    {WeekFaceKind::Now, "now"},           {WeekFaceKind::Week, "week"},
};

// sRGB components of the light and the dark form; the track is a see-through black or white.
struct FrameColourPair {
    QColor light, dark;
};

QColor frameRgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The row is picked by the number of the role, so the rows must stand in the order of
// WeekPalette::Role; a role added in the middle needs its row at the same place.
const std::array<FrameColourPair, WeekPalette::roleCount>& frameColours()
{
    // Function-local statics are built once even when first used from two threads.
    static const std::array<FrameColourPair, WeekPalette::roleCount> colours{{
        {frameRgb(0.953, 0.965, 0.933), frameRgb(0.086, 0.161, 0.110)},
        {frameRgb(0.082, 0.141, 0.102), frameRgb(0.949, 0.949, 0.953)},
        {frameRgb(0.302, 0.353, 0.314), frameRgb(0.710, 0.710, 0.733)},
        {frameRgb(0.435, 0.478, 0.443), frameRgb(0.545, 0.545, 0.573)},
        {frameRgb(0.298, 0.478, 0.094), frameRgb(0.780, 0.945, 0.514)},
        {frameRgb(0, 0, 0, 0.07), frameRgb(1, 1, 1, 0.08)},
        {frameRgb(0.184, 0.541, 0.333), frameRgb(0.263, 0.663, 0.427)},
        {frameRgb(0.290, 0.455, 0.788), frameRgb(0.435, 0.573, 0.890)},
        {frameRgb(0.722, 0.412, 0.122), frameRgb(0.776, 0.478, 0.208)},
        {frameRgb(0.659, 0.373, 0.071), frameRgb(0.910, 0.643, 0.365)},
        {frameRgb(0.761, 0.271, 0.243), frameRgb(0.937, 0.467, 0.439)},
    }};
    return colours;
}

// x and y in turn, separated by spaces. The pieces are joined without anything between them, so
// each but the last must end in a space, or two numbers would run together.
constexpr const char* frameMarkOutline =
    "524.8 221.5 544 227.1 563.5 243.6 583.5 270.4 603.8 306.4 623.8 350.4 642.6 400.5 658.9 454.9 671 511.5 "
    "677.5 568.1 677.1 622.5 668.9 672.6 652.5 716.6 628.5 752.6 598 779.4 562.6 795.9 524.8 801.5 486.9 795.9 "
    "451.5 779.4 421 752.6 397 716.6 380.6 672.6 372.4 622.5 372 568.1 378.5 511.5 390.6 454.9 406.9 400.5 "
    "425.7 350.4 445.7 306.4 466 270.4 486 243.6 505.5 227.1";

QFont frameFont(double points, QFont::Weight weight)
{
    return faceFont(points, weight);
}

// A clock face drawn in the text colour, in place of the system's symbol.
void paintFrameClock(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.save();
    QPen pen(colour, 1.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Drawn in by half the pen's width of 1.2, so that the stroke stays inside the rectangle.
    p.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
    const QPointF c = r.center();
    // One hand points straight up to a quarter of the height below the top, the shorter one to the
    // right.
    p.drawLine(c, QPointF(c.x(), r.top() + r.height() * 0.25));
    p.drawLine(c, QPointF(c.x() + r.width() * 0.22, c.y()));
    p.restore();
}

} // namespace

QString rawValue(WeekFaceKind kind)
{
    for (const FrameKindName& k : frameKindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.raw);
    return {};
}

std::optional<WeekFaceKind> weekFaceKindFrom(QStringView raw)
{
    // The match is exact, capitals included: "receipt" is found and "Receipt" is not.
    for (const FrameKindName& k : frameKindNames)
        if (raw == QLatin1String(k.raw))
            return k.kind;
    return std::nullopt;
}

QUrl widgetURL(WeekFaceKind kind)
{
    return QUrl(QStringLiteral("orvane://week/") + rawValue(kind));
}

QString rawValue(WeekFaceSize size)
{
    switch (size) {
    case WeekFaceSize::Small: return QStringLiteral("small");
    case WeekFaceSize::Medium: return QStringLiteral("medium");
    case WeekFaceSize::Large: return QStringLiteral("large");
    }
    return {};
}

std::optional<WeekFaceSize> weekFaceSizeFrom(QStringView raw)
{
    // Compared with what rawValue writes, so the size names stand in one place only.
    for (WeekFaceSize s : {WeekFaceSize::Small, WeekFaceSize::Medium, WeekFaceSize::Large})
        if (raw == rawValue(s))
            return s;
    return std::nullopt;
}

QSizeF pointSize(WeekFaceSize size)
{
    // The desktop widget families' sizes.
    switch (size) {
    case WeekFaceSize::Small: return {170, 170};
    case WeekFaceSize::Medium: return {364, 170};
    case WeekFaceSize::Large: return {364, 382};
    }
    return {};
}

QColor WeekPalette::color(Role role, bool dark)
{
    const FrameColourPair& pair = frameColours()[std::size_t(role)];
    return dark ? pair.dark : pair.light;
}

std::vector<QPointF> WeekMark::parseOutline(QStringView text)
{
    std::vector<double> numbers;
    // A piece that is not a number is skipped, which moves the pairing of all numbers after it. An
    // odd number at the end is dropped: "1 2 3" gives the single point (1, 2).
    for (QStringView piece : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double d = piece.toDouble(&ok);
        if (ok)
            numbers.push_back(d);
    }
    std::vector<QPointF> out;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        out.emplace_back(numbers[i], numbers[i + 1]);
    return out;
}

const std::vector<QPointF>& WeekMark::points()
{
    static const std::vector<QPointF> outline = parseOutline(QString::fromLatin1(frameMarkOutline));
    return outline;
}

QPainterPath WeekMark::path(const QRectF& rect, const std::vector<QPointF>& points)
{
    QPainterPath path;
    // front() below needs at least one point; without any the path stays empty.
    if (points.empty())
        return path;
    // The smaller of the two scales keeps the proportions and fits the whole box; moving the box's
    // middle to the rectangle's centre splits the spare room evenly.
    const double s = std::min(rect.width() / boxWidth, rect.height() / boxHeight);
    const QPointF mid = rect.center();
    const auto place = [&](const QPointF& p) {
        return QPointF(mid.x() + (p.x() - boxMidX) * s, mid.y() + (p.y() - boxMidY) * s);
    };
    path.moveTo(place(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(place(points[i]));
    path.closeSubpath();
    return path;
}

QLocale weekFacesLocale(const QStringList& uiLanguages, const QLocale& system)
{
    QString chosen = QStringLiteral("en");
    for (const QString& name : uiLanguages) {
        // Cuts at a hyphen or an underscore, so "uk-UA" and "uk_UA" both give "uk". The first
        // supported language in the list wins: "de-DE" followed by "ru" gives "ru", and a list
        // without any gives "en".
        const QString code = name.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (code == u"en" || code == u"uk" || code == u"ru") {
            chosen = code;
            break;
        }
    }
    const QLocale wanted(chosen);
    // When the language is the system's own, the system locale is kept, and with it the region's
    // way of writing times: a British system stays British instead of becoming plain English.
    return system.language() == wanted.language() ? system : wanted;
}

FaceHeader::Right FaceHeader::right(const QLocale& locale) const
{
    const TimeWords words(locale, QTimeZone::systemTimeZone());
    // A stale header shows its age in place of the trailing text and the time. The age is counted
    // to asOf and not to the clock, so it fits the entry being drawn. With words it reads as the
    // words, a dot and the age; without them, as the age alone.
    if (staleSince) {
        QString text;
        if (staleWords)
            text = *staleWords + QStringLiteral(" \u00B7");
        const QString ago = words.relative(*staleSince, asOf);
        text = text.isEmpty() ? ago : text + u' ' + ago;
        return {text, true};
    }
    QString text = trailing;
    // The dot is added only between two parts, so a time without a trailing text stands by itself.
    if (time) {
        if (!trailing.isEmpty())
            text += QStringLiteral(" \u00B7 ");
        text += words.time(*time);
    }
    return {text, false};
}

void FaceHeader::paint(QPainter& p, const QRectF& rect, bool dark, const QLocale& locale) const
{
    p.save();
    const double gap = 5;
    double x = rect.left();
    // The mark gets 8 by 12 points, centred on the row's height; the title starts 5 after it.
    const QRectF markFrame(x, rect.center().y() - 6, 8, 12);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(WeekMark::path(markFrame), WeekPalette::color(WeekPalette::Role::Accent, dark));
    x += 8 + gap;

    const Right r = right(locale);
    const QFont rightFont = r.stale ? frameFont(10.5, QFont::DemiBold) : frameFont(11, QFont::Medium);
    const QFontMetricsF rightMetrics(rightFont);
    const QFont titleFont = frameFont(12, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);

    // The title comes first: the right side gives way when the row is too narrow.
    const double titleRoom = std::max(0.0, rect.right() - x);
    const double titleWidth = std::min(titleMetrics.horizontalAdvance(title), titleRoom);
    p.setFont(titleFont);
    p.setPen(WeekPalette::color(WeekPalette::Role::Muted, dark));
    p.drawText(QRectF(x, rect.top(), titleWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(title, Qt::ElideRight, titleRoom));

    // A stale header needs 10 for the clock and 3 of space before its text.
    const double clock = r.stale ? 10 + 3 : 0;
    // The 4 is the least gap after the title. In a row 140 wide the title starts at 13; if it
    // takes 60, the right side has 63, or 50 with the clock.
    const double rightRoom = std::max(0.0, rect.right() - (x + titleWidth + 4) - clock);
    const QString shown = rightMetrics.elidedText(r.text, Qt::ElideRight, rightRoom);
    const double shownWidth = rightMetrics.horizontalAdvance(shown);
    const QColor colour = WeekPalette::color(r.stale ? WeekPalette::Role::Amber : WeekPalette::Role::Faint, dark);
    if (rightRoom > 0) {
        // Placed from the right edge by the width of the text as elided, so a shortened text still
        // ends at the edge with the clock right before it.
        const double left = rect.right() - shownWidth - clock;
        if (r.stale)
            paintFrameClock(p, QRectF(left, rect.center().y() - 5, 10, 10), colour);
        p.setFont(rightFont);
        p.setPen(colour);
        p.drawText(QRectF(left + clock, rect.top(), shownWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   shown);
    }
    p.restore();
}

} // namespace orvane
