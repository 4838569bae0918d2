#pragma once

#include "kit/Theme.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace orvane::reportslook {

// The colours of the verification, report and instruction cards.
namespace palette {
const kit::ThemeColor& secondary();
const kit::ThemeColor& tertiary();
const kit::ThemeColor& muted();
const kit::ThemeColor& green();
const kit::ThemeColor& amber();
const kit::ThemeColor& red();
const kit::ThemeColor& accent();
const kit::ThemeColor& hairline();
} // namespace palette

// The glyphs these cards show; the kit lacks most of them, so they are painted here.
enum class Glyph {
    CheckmarkCircleFill,
    XmarkCircleFill,
    QuestionmarkCircleFill,
    MinusCircleFill,
    CircleDotted,
    DocBadgePlus,
    QuestionmarkBubble,
    DocRichtext,
    ChevronRight,
};

// A glyph `glyph` pixels across, centred in a box of `box`.
class GlyphMark final : public QWidget {
    Q_OBJECT
public:
    GlyphMark(Glyph glyph, qreal size, QSize box, kit::ThemeColor color, QWidget* parent = nullptr);
    [[nodiscard]] Glyph glyph() const { return m_glyph; }
    [[nodiscard]] QColor color() const { return m_color.now(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    qreal m_size;
    kit::ThemeColor m_color;
};

// Plain text (never markup) that wraps at the width it is given, shown in at most `maxLines`
// lines (0: as many as it needs), the last one cut with an ellipsis when the text goes on.
// The whole text is its tooltip when cut. Line breaks in the text start new lines.
class ClampedText final : public QWidget {
    Q_OBJECT
public:
    ClampedText(const QString& text, const QFont& font, kit::ThemeColor color, int maxLines, qreal lineGap = 0,
                QWidget* parent = nullptr);

    [[nodiscard]] const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The lines as shown at the present width.
    [[nodiscard]] QStringList shownLines() const;
    [[nodiscard]] bool cut() const;
    [[nodiscard]] int maxLines() const { return m_maxLines; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Laid {
        QStringList lines;
        bool cut = false;
    };
    [[nodiscard]] Laid lay(int width) const;
    [[nodiscard]] int heightOf(qsizetype lines) const;

    QString m_text;
    int m_maxLines;
    qreal m_lineGap;
    kit::ThemeColor m_color;
};

} // namespace orvane::reportslook
