#pragma once

#include "kit/ElidedLabel.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

class QPainter;

namespace orvane::kit {
struct Animation;
class EasedValue;
} // namespace orvane::kit

namespace orvane::cards {

// A label of outside or fixed text, always plain (nothing in it is read as markup).
[[nodiscard]] QLabel* label(const QString& text, qreal size, const kit::ThemeColor& color, QWidget* parent,
                            QFont::Weight weight = QFont::Normal);
void setColor(QWidget* widget, const kit::ThemeColor& color);
void makeSelectable(QLabel* label);
// Shown or hidden as asked, left alone when it already is: a needless show of a widget whose
// parent is not shown yet still polishes it and lays it out at a size it never has.
void setShown(QWidget* widget, bool shown);

// One line that gives up its head, its middle or its end when short of room; the whole text
// stays in its tooltip and its text().
[[nodiscard]] kit::ElidedLabel* elidedLabel(Qt::TextElideMode mode, QWidget* parent);

// A rounded surface painted in a fill with an optional border, around its own layout.
class RoundedFrame : public QFrame {
    Q_OBJECT
public:
    RoundedFrame(qreal radius, kit::ThemeColor fill, std::optional<kit::ThemeColor> border, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    kit::ThemeColor m_fill;
    std::optional<kit::ThemeColor> m_border;
};

// A flat button whose look is its child widgets (wrapping labels): a faint fill while hovered.
class ContentButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ContentButton(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHoverFill(bool fill) { m_hoverFill = fill; }

signals:
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_hovering = false;
    bool m_hoverFill = true;
};

// A fold's chevron: pointing right while closed, down while open, turning between the two.
// Its owner paints it where it belongs and is repainted as it turns.
class FoldChevron final {
public:
    enum class Side { Closed, Open };
    explicit FoldChevron(QWidget* owner);
    // Eased while the owner shows; a fold no one sees yet just takes its place.
    void turnTo(Side side, const kit::Animation& animation);
    void paint(QPainter& painter, QPointF centre) const;
    [[nodiscard]] bool isOpen() const { return m_side == Side::Open; }

private:
    QWidget* m_owner;
    kit::EasedValue* m_turn;
    Side m_side = Side::Closed;
};

// Lets clicks on child labels reach the button underneath.
void passClicks(QWidget* child);

// A card's controls side by side, 8 apart, wrapping onto more lines when the card is narrow,
// so a narrow column never asks for more width than its widest control. The controls are
// reparented to the returned holder, in order.
[[nodiscard]] QWidget* wrappingControls(const QList<QWidget*>& controls, QWidget* parent);

// Colours of the cards (light / dark).
namespace tints {
const kit::ThemeColor& caution();
const kit::ThemeColor& cautionWash();
const kit::ThemeColor& cautionFrame();
const kit::ThemeColor& card();
const kit::ThemeColor& hairline();
const kit::ThemeColor& hairlineStrong();
const kit::ThemeColor& controlFill();
const kit::ThemeColor& problem();
const kit::ThemeColor& problemWash();
const kit::ThemeColor& positive();
const kit::ThemeColor& positiveWash();
const kit::ThemeColor& code();
} // namespace tints

} // namespace orvane::cards
