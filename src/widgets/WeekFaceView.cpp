/*
 * Draws one widget face from a week snapshot, either into a caller's painter or as an image.
 * face() sorts the view into one of three states, and the header, the spoken label and the
 * painting all follow that choice, so what is read aloud matches what is drawn. The empty and off
 * states share a centred stack of texts, while the third has a header with the kind's own drawing
 * below it. Layout is in points throughout, and render() only adds scale and font resolution
 * around paint().
 */
#include "widgets/WeekFaceView.h"

#include "widgets/WeekBlocks.h"
#include "widgets/WeekFaces.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimeZone>

namespace orvane {

namespace {

// Three hours, in milliseconds.
constexpr qint64 faceStaleAfterMs = 10800 * 1000;
// The widget's content margins, in points.
constexpr double faceInset = 16;

QDateTime faceGenerated(const WeekSnapshot& s)
{
    return QDateTime::fromMSecsSinceEpoch(s.generatedMs, QTimeZone::utc());
}

void paintMarkAt(QPainter& p, const QPointF& topLeft, bool dark)
{
    // The height of 12 is counted again in paintCentredStack, where the texts begin below the
    // mark; the two must change together.
    p.fillPath(WeekMark::path(QRectF(topLeft, QSizeF(8, 12))), WeekPalette::color(WeekPalette::Role::Accent, dark));
}

// Children 6 pt apart, with the flexible spaces before and after the texts splitting what
// is left: the mark at the top, the texts in the middle.
void paintCentredStack(QPainter& p, const QRectF& content, bool dark, const std::vector<std::pair<std::vector<FaceRun>, int>>& texts)
{
    constexpr double gap = 6;
    paintMarkAt(p, content.topLeft(), dark);
    // Without a painter, paintFaceText only returns the height, so the texts are measured here
    // with the same runs that are drawn below.
    double textsHeight = 0;
    for (const auto& [runs, lines] : texts)
        textsHeight += paintFaceText(nullptr, content, runs, lines);
    // `texts` must hold at least one block, since its size is unsigned and one is taken off.
    textsHeight += gap * double(texts.size() - 1);
    const double below = content.top() + 12 + gap;
    // Two flexible spaces, each with the gap on both sides.
    const double free = std::max(0.0, content.bottom() - below - textsHeight - gap * 2);
    // With content from 16 to 142 and texts 40 high, `below` is 34 and `free` is 56, so the texts
    // start at 68 and end at 108, with 34 left on either side. When they don't fit, `free` is 0
    // and they start right under the mark instead of over it.
    double y = below + gap + free / 2;
    for (const auto& [runs, lines] : texts) {
        const QRectF room(content.left(), y, content.width(), content.bottom() - y);
        y += paintFaceText(&p, room, runs, lines) + gap;
    }
}

} // namespace

// The snapshot is tested first, so callers may dereference it in the other two states. Limits
// keeps its own face even when the snapshot is off.
WeekFaceView::Face WeekFaceView::face() const
{
    if (!snapshot)
        return Face::Empty;
    if (snapshot->off && kind != WeekFaceKind::Limits)
        return Face::Off;
    return Face::Kind;
}

// Exactly three hours is still fresh: generated at 09:00, a snapshot turns stale one millisecond
// after 12:00. One dated ahead of `now` gives a negative age and counts as fresh.
bool WeekFaceView::isStale(const WeekSnapshot& s, const QDateTime& now)
{
    return now.toMSecsSinceEpoch() - s.generatedMs > faceStaleAfterMs;
}

// Has a value exactly when face() is Kind.
std::optional<FaceHeader> WeekFaceView::header() const
{
    if (face() != Face::Kind)
        return std::nullopt;
    const WeekSnapshot& s = *snapshot;
    const bool small = size == WeekFaceSize::Small;
    FaceHeader h;
    QString trailing;
    switch (kind) {
    case WeekFaceKind::Autonomy:
        h.title = s.autonomy.title;
        trailing = s.period;
        break;
    case WeekFaceKind::Outcomes:
        h.title = s.outcomes.title;
        trailing = s.period;
        break;
    case WeekFaceKind::Receipt:
        h.title = small ? s.receipt.title : s.receipt.longTitle;
        trailing = s.period;
        break;
    case WeekFaceKind::Rhythm:
        h.title = small ? s.rhythm.title : s.rhythm.longTitle;
        trailing = s.period;
        break;
    case WeekFaceKind::Volume:
        h.title = small ? s.volume.title : s.volume.longTitle;
        trailing = s.period;
        break;
    case WeekFaceKind::Limits:
        h.title = s.limits.title;
        trailing = s.words.now;
        break;
    case WeekFaceKind::Now:
        h.title = small ? s.now.title : s.now.longTitle;
        break;
    case WeekFaceKind::Week:
        h.title = s.period;
        break;
    }
    // Small faces leave out the trailing text, the time and the stale words, but still get
    // `staleSince` below.
    if (!small) {
        h.trailing = trailing;
        h.time = faceGenerated(s);
        h.staleWords = place == WeekPlace::Mac ? s.words.appClosed : s.words.macAway;
    }
    if (isStale(s, now))
        h.staleSince = faceGenerated(s);
    h.asOf = now;
    return h;
}

QString WeekFaceView::spokenLabel() const
{
    switch (face()) {
    case Face::Empty: return QStringLiteral("Orvane");
    case Face::Off: return snapshot->words.off;
    case Face::Kind: break;
    }
    const WeekSnapshot& s = *snapshot;
    switch (kind) {
    case WeekFaceKind::Autonomy: return s.autonomy.spoken;
    case WeekFaceKind::Outcomes: return s.outcomes.spoken;
    case WeekFaceKind::Receipt: return s.receipt.spoken;
    case WeekFaceKind::Rhythm: return s.rhythm.spoken;
    case WeekFaceKind::Volume: return s.volume.spoken;
    case WeekFaceKind::Limits: return s.limits.spoken;
    case WeekFaceKind::Now: return s.now.spoken;
    // The week face has no spoken text of its own here and uses the autonomy one.
    case WeekFaceKind::Week: return s.autonomy.spoken;
    }
    // Reached only if `kind` holds none of the listed values.
    return {};
}

QString WeekFaceView::emptySentence(WeekPlace place)
{
    return place == WeekPlace::Mac
               ? QCoreApplication::translate("orvane", "Open Orvane and this fills in within minutes.")
               : QCoreApplication::translate("orvane", "Connect to Orvane on your Mac and this fills in.");
}

void WeekFaceView::paint(QPainter& p, const QRectF& rect, bool dark, const QLocale& locale) const
{
    // Paired with the restore at the end, so the caller's painter gets back its hints and other
    // state.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect, WeekPalette::color(WeekPalette::Role::WidgetBackground, dark));
    // The background covers the full rectangle, margins included; a 100 by 100 face leaves 68 by
    // 68 for content.
    const QRectF content = rect.adjusted(faceInset, faceInset, -faceInset, -faceInset);
    const auto colour = [dark](WeekPalette::Role r) { return WeekPalette::color(r, dark); };
    switch (face()) {
    case Face::Empty:
        paintCentredStack(p, content, dark,
                          {{{{emptySentence(place), faceFont(13, QFont::DemiBold), colour(WeekPalette::Role::Muted)}}, 4}});
        break;
    case Face::Off: {
        const WeekWords& w = snapshot->words;
        std::vector<std::pair<std::vector<FaceRun>, int>> texts;
        texts.push_back({{{w.off, faceFont(15, QFont::DemiBold), colour(WeekPalette::Role::Ink)}}, 2});
        if (size != WeekFaceSize::Small)
            texts.push_back({{{w.offHint, faceFont(12), colour(WeekPalette::Role::Muted)}}, 2});
        texts.push_back({{{w.turnOn + QStringLiteral(" \u2192"), faceFont(12, QFont::DemiBold), colour(WeekPalette::Role::Accent)}}, 0});
        paintCentredStack(p, content, dark, texts);
        break;
    }
    case Face::Kind:
        if (const std::optional<FaceHeader> h = header()) {
            h->paint(p, QRectF(content.topLeft(), QSizeF(content.width(), FaceHeader::height)), dark, locale);
            if (kind == WeekFaceKind::Now && nowRunsCount(snapshot->now)) {
                // The snapshot is const, so a copy takes the run times worked out for `now`. The
                // other kinds, and a now face with nothing to count, are drawn from the original
                // without copying.
                WeekSnapshot counted = *snapshot;
                counted.now = nowFaceAt(snapshot->now, now, locale);
                paintKindFace(p, content.adjusted(0, FaceHeader::height, 0, 0), kind, size, counted, dark);
            } else {
                paintKindFace(p, content.adjusted(0, FaceHeader::height, 0, 0), kind, size, *snapshot, dark);
            }
        }
        break;
    }
    p.restore();
}

// The image has `scale` pixels to the point: 100 by 100 points at scale 2 gives 200 by 200 pixels,
// with the same layout at any scale.
QImage WeekFaceView::render(double scale, bool dark, const QLocale& locale) const
{
    const QSizeF points = pointSize(size);
    QImage image((points * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // The resolution fonts are measured at, so what is drawn matches what was measured.
    const int dotsPerMeter = int(faceDotsPerInch() / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    paint(p, QRectF(QPointF(0, 0), points), dark, locale);
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}

} // namespace orvane
