#include "prose/ProseInk.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>
#include <mutex>

namespace orvane::ProseInk {

namespace {

size_t qHash(const FontKey& key, size_t seed = 0)
{
    return ::qHashMulti(seed, key.size, int(key.weight), key.italic, key.monospaced);
}

struct FontKeyHash {
    size_t operator()(const FontKey& key) const { return qHash(key); }
};

struct FontCache {
    std::mutex lock; // fonts are made under it
    std::unordered_map<FontKey, QFont, FontKeyHash> fonts;
};

FontCache& fontCache()
{
    static FontCache* cache = new FontCache;
    return *cache;
}

qreal roundHalfAway(qreal v) { return std::round(v); }

QColor rgb(quint32 value, qreal opacity = 1.0)
{
    QColor c = QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    c.setAlphaF(float(opacity));
    return c;
}

QColor pick(ProseAppearance a, quint32 light, quint32 dark) { return a == ProseAppearance::Dark ? rgb(dark) : rgb(light); }

QFont pixelFont(QFontDatabase::SystemFont which, qreal pixels, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(which);
    f.setPixelSize(std::max(1, int(roundHalfAway(pixels))));
    f.setWeight(weight);
    return f;
}

} // namespace

QFont makeFont(bool monospaced, bool italic, qreal size, QFont::Weight weight)
{
    QFont f = pixelFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont, size, weight);
    if (italic)
        f.setItalic(true); // an upright family falls back to a slanted rendering, never to nothing
    return f;
}

QFont font(const FontKey& key)
{
    FontCache& cache = fontCache();
    std::scoped_lock guard(cache.lock);
    auto it = cache.fonts.find(key);
    if (it == cache.fonts.end())
        it = cache.fonts.emplace(key, makeFont(key.monospaced, key.italic, key.size, key.weight)).first;
    return it->second;
}

qsizetype fontCacheSize()
{
    FontCache& cache = fontCache();
    std::scoped_lock guard(cache.lock);
    return qsizetype(cache.fonts.size());
}

QFont bulletFont() { return pixelFont(QFontDatabase::GeneralFont, 7, QFont::Normal); }
QFont numberFont() { return pixelFont(QFontDatabase::FixedFont, 14, QFont::Normal); }
QFont ruleFont() { return pixelFont(QFontDatabase::GeneralFont, 1, QFont::Normal); }

qreal headingLineHeight(int level)
{
    static const std::array<qreal, 3> heights = [] {
        std::array<qreal, 3> out {};
        const std::array<qreal, 3> sizes { 16, 14.5, 13.5 };
        for (size_t i = 0; i < 3; ++i) {
            const QFontMetricsF m(font({ sizes[i], QFont::DemiBold, false, false }));
            out[i] = std::max(roundHalfAway(m.ascent()) + std::ceil(m.descent()), m.lineSpacing());
        }
        return out;
    }();
    return heights[size_t(std::clamp(level, 1, 3) - 1)];
}

qreal bulletBaselineOffset(int depth)
{
    static const std::array<qreal, 3> offsets = [] {
        std::array<qreal, 3> out {};
        const QFontMetricsF bullet(bulletFont());
        const qreal xHeight = QFontMetricsF(font({ 13.5, QFont::Normal, false, false })).xHeight();
        const std::array<QString, 3> glyphs { QStringLiteral("●"), QStringLiteral("○"), QStringLiteral("■") };
        for (size_t i = 0; i < 3; ++i) {
            // Qt's y grows downwards from the baseline, so the glyph's centre above it is -centre.
            const qreal midAbove = -bullet.tightBoundingRect(glyphs[i]).center().y();
            out[i] = roundHalfAway(0.5 * xHeight - midAbove);
        }
        return out;
    }();
    return offsets[size_t(std::clamp(depth, 1, 3) - 1)];
}

qreal bulletBaselinePercent(int depth)
{
    static const qreal height = QFontMetricsF(bulletFont()).height();
    return height > 0 ? bulletBaselineOffset(depth) / height * 100.0 : 0.0;
}

qreal digitWidth()
{
    static const qreal w = QFontMetricsF(numberFont()).horizontalAdvance(QLatin1Char('0'));
    return w;
}

qreal periodWidth()
{
    static const qreal w = QFontMetricsF(numberFont()).horizontalAdvance(QLatin1Char('.'));
    return w;
}

QColor body(ProseAppearance a) { return pick(a, 0x626268, 0xB5B5BB); }
QColor heading(ProseAppearance a) { return pick(a, 0x202023, 0xF2F2F3); }
QColor quote(ProseAppearance a) { return pick(a, 0x64646B, 0x92929A); }
QColor link(ProseAppearance a) { return pick(a, 0x4B7510, 0xB4E76D); }
QColor codeFill(ProseAppearance a) { return pick(a, 0xEFEFF1, 0x2B2B2E); }
QColor rule(ProseAppearance a) { return a == ProseAppearance::Dark ? rgb(0xFFFFFF, 0.075) : rgb(0x000000, 0.075); }
QColor matchText(ProseAppearance a) { return pick(a, 0xFFFFFF, 0x16291C); }
QColor matchFill(ProseAppearance a) { return a == ProseAppearance::Dark ? rgb(0xC7F183, 0.13) : rgb(0x4B7510, 0.1); }

QRectF backgroundRect(const QRectF& frame, qreal marginLeft, qreal marginTop)
{
    return { frame.x() + marginLeft, frame.y() + marginTop, std::max(frame.width() - marginLeft, 0.0),
             std::max(frame.height() - marginTop, 0.0) };
}

DecorationShape decorationShape(const QTextDocument& document, QTextFrame* frame)
{
    DecorationShape shape;
    const QTextFrameFormat format = frame->frameFormat();
    shape.kind = ProseDecoration(format.intProperty(kDecorationProperty));
    if (shape.kind == ProseDecoration::None)
        return shape;
    const QRectF rect = backgroundRect(document.documentLayout()->frameBoundingRect(frame),
                                       format.doubleProperty(kMarginLeftProperty),
                                       format.doubleProperty(kMarginTopProperty));
    switch (shape.kind) {
    case ProseDecoration::Code:
        shape.fill = rect;
        shape.radius = 7;
        break;
    case ProseDecoration::Quote: {
        // The bar stops where the last line's trailing spacing begins, when that line is the
        // quote's own paragraph (a nested block ending the quote leaves it full height).
        qreal spacing = 0;
        const QTextBlock last = document.findBlock(frame->lastPosition());
        if (last.isValid() && QTextCursor(last).currentFrame() == frame) {
            const QTextBlockFormat bf = last.blockFormat();
            if (bf.lineHeightType() == QTextBlockFormat::LineDistanceHeight)
                spacing = bf.lineHeight();
        }
        shape.fill = QRectF(rect.x(), rect.y(), 2, std::max(rect.height() - spacing, 0.0));
        break;
    }
    case ProseDecoration::Rule:
        shape.fill = QRectF(rect.x(), rect.center().y() - 0.5, rect.width(), 1);
        break;
    case ProseDecoration::None:
        break;
    }
    return shape;
}

namespace {

void paintFrames(QPainter& painter, const QTextDocument& document, QTextFrame* parent, ProseAppearance appearance)
{
    for (QTextFrame* frame : parent->childFrames()) {
        const DecorationShape shape = decorationShape(document, frame);
        if (shape.fill.width() > 0 && shape.fill.height() > 0) {
            if (shape.kind == ProseDecoration::Code) {
                QPainterPath path;
                path.addRoundedRect(shape.fill, shape.radius, shape.radius);
                painter.fillPath(path, codeFill(appearance));
            } else {
                painter.fillRect(shape.fill, rule(appearance));
            }
        }
        paintFrames(painter, document, frame, appearance);
    }
}

} // namespace

void paintDecorations(QPainter& painter, const QTextDocument& document, ProseAppearance appearance)
{
    (void)document.documentLayout()->documentSize(); // lays the document out when nothing has yet
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrames(painter, document, document.rootFrame(), appearance);
    painter.restore();
}

} // namespace orvane::ProseInk
