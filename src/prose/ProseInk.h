#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;
class QTextDocument;
class QTextFrame;

namespace orvane {

// Light or dark: documents hold fixed colours, so the cache keeps one per appearance.
enum class ProseAppearance { Light, Dark };

// What a frame of a prose document draws behind its text.
enum class ProseDecoration { None, Code, Quote, Rule };

// Fonts, colours and measurements of prose that do not depend on one document. Sizes are
// logical pixels. Everything here is made once and is safe from any thread.
namespace ProseInk {

struct FontKey {
    qreal size = 13.5;             // as written, unrounded
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    bool monospaced = false;
    bool operator==(const FontKey&) const = default;
};

// From the process's font cache; the font is made at the size rounded half away from zero.
[[nodiscard]] QFont font(const FontKey& key);
[[nodiscard]] QFont makeFont(bool monospaced, bool italic, qreal size, QFont::Weight weight);
[[nodiscard]] qsizetype fontCacheSize();

// Fonts made outside the cache: bullets, ordered-list numbers and the rule's space.
[[nodiscard]] QFont bulletFont();
[[nodiscard]] QFont numberFont();
[[nodiscard]] QFont ruleFont();

// Minimum line height of a heading of level 1 to 3.
[[nodiscard]] qreal headingLineHeight(int level);
// Pixels the bullet of depth 1 to 3 is raised, so its centre sits on half the body x-height.
[[nodiscard]] qreal bulletBaselineOffset(int depth);
// The same as a percentage of the bullet font's height, the form Qt takes.
[[nodiscard]] qreal bulletBaselinePercent(int depth);
[[nodiscard]] qreal digitWidth();
[[nodiscard]] qreal periodWidth();

[[nodiscard]] QColor body(ProseAppearance appearance);
[[nodiscard]] QColor heading(ProseAppearance appearance);
[[nodiscard]] QColor quote(ProseAppearance appearance);
[[nodiscard]] QColor link(ProseAppearance appearance);
[[nodiscard]] QColor codeFill(ProseAppearance appearance);
[[nodiscard]] QColor rule(ProseAppearance appearance);
[[nodiscard]] QColor matchText(ProseAppearance appearance);
[[nodiscard]] QColor matchFill(ProseAppearance appearance);

// Frame properties the writer sets and the painter reads.
inline constexpr int kDecorationProperty = 0x100000 + 1;   // int(ProseDecoration)
inline constexpr int kMarginLeftProperty = 0x100000 + 2;   // the drawing's own left margin
inline constexpr int kMarginTopProperty = 0x100000 + 3;    // the drawing's own top margin

// The frame's rectangle without the margins the writer used for spacing and indentation.
[[nodiscard]] QRectF backgroundRect(const QRectF& frame, qreal marginLeft, qreal marginTop);

// Paints the code fills, quote bars and rules of a laid-out document, below its text.
void paintDecorations(QPainter& painter, const QTextDocument& document, ProseAppearance appearance);

// One frame's drawing: the rectangle filled for it (empty for none); exposed for tests.
struct DecorationShape {
    ProseDecoration kind = ProseDecoration::None;
    QRectF fill;
    qreal radius = 0;
};
[[nodiscard]] DecorationShape decorationShape(const QTextDocument& document, QTextFrame* frame);

} // namespace ProseInk

} // namespace orvane
