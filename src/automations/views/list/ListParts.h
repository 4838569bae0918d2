#pragma once

#include "automations/presentation/AutomationPresentation.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QWidget>

namespace orvane::kit {
class EasedValue;
}

namespace orvane::automationlist {

// The kit colour of a presentation colour.
[[nodiscard]] const kit::ThemeColor& themeColor(AutomationColor color);

// A tooltip that shows record text literally ("<b>" and "&" as written).
[[nodiscard]] QString plainToolTip(const QString& text);

// The glyphs this screen draws that the kit has none of.
enum class Glyph { Computer, Battery, Cup, Branch, Play };
void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);

// A template's symbol name as the nearest of the kit's own symbols.
[[nodiscard]] kit::Symbol templateSymbol(const QString& name);

// A glyph of the screen's own in a square, in a theme colour.
class GlyphMark final : public QWidget {
    Q_OBJECT
public:
    GlyphMark(Glyph glyph, int size, kit::ThemeColor color, QWidget* parent = nullptr);
    void setColor(kit::ThemeColor color);
    [[nodiscard]] Glyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    kit::ThemeColor m_color;
};

// The Run now button: a play glyph, a hover fill, the whole square takes clicks.
class RunNowButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit RunNowButton(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    kit::EasedValue* m_hover;
};

} // namespace orvane::automationlist
