#pragma once

#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QWidget>

#include <variant>

class QPainter;

namespace orvane {

// The glyphs of the skill views that the kit does not draw, painted in its manner: a
// plugin's box, the waste bin, the two turning arrows of an update, the grid of all skills, and
// the suggestion and missing-skill marks: a ringed question or tick, a folder with a question.
enum class SkillGlyph { ShippingBox, Trash, ArrowsCirclePath, SquareGrid, QuestionCircle, CheckCircle, QuestionFolder };

// A kit symbol or one of the glyphs above.
using SkillMarkSymbol = std::variant<kit::Symbol, SkillGlyph>;

void paintSkillMark(QPainter& painter, const SkillMarkSymbol& symbol, const QRectF& box, const QColor& color);

// A glyph in a fixed box, in a colour that may fade.
class SkillMark final : public QWidget {
    Q_OBJECT
public:
    SkillMark(SkillMarkSymbol symbol, QSize box, int glyph, kit::ThemeColor color, qreal opacity, QWidget* parent = nullptr);

    [[nodiscard]] const SkillMarkSymbol& symbol() const { return m_symbol; }
    [[nodiscard]] QColor color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkillMarkSymbol m_symbol;
    int m_glyph;
    kit::ThemeColor m_color;
    qreal m_opacity;
};

// A square glyph-only button as the kit's icon button, for any of the marks above.
class SkillIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    SkillIconButton(SkillMarkSymbol symbol, int size, int glyph, kit::ThemeColor tint, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }
    [[nodiscard]] const SkillMarkSymbol& symbol() const { return m_symbol; }
    void setSymbol(SkillMarkSymbol symbol);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    SkillMarkSymbol m_symbol;
    int m_size;
    int m_glyph;
    kit::ThemeColor m_tint;
    kit::ButtonFeedback* m_feedback;
};

} // namespace orvane
