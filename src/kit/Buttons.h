#pragma once

#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QAbstractButton>

#include <optional>

class QVariantAnimation;

namespace orvane::kit {

// Whether the widget holds the focus the keyboard gave it (Tab, a shortcut, the program),
// not a click's: while it does, the widget draws a focus ring.
class KeyboardFocus final : public QObject {
    Q_OBJECT
public:
    explicit KeyboardFocus(QWidget* widget);
    [[nodiscard]] bool showsRing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    bool m_fromKeyboard = false;
};

// Hover and press as fractions that cross-fade over the quick animation, so fills and
// colours ease whatever the motion preference says, and whether the button shows a focus
// ring: while it holds the focus the keyboard gave it.
class ButtonFeedback final : public QObject {
    Q_OBJECT
public:
    explicit ButtonFeedback(QAbstractButton* button);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] qreal hover() const { return m_hover; }
    [[nodiscard]] qreal press() const { return m_press; }
    // The extra flag a row keeps (its selection) eases the same way.
    void setSelected(bool selected);
    [[nodiscard]] qreal selection() const { return m_selection; }
    // Focused from the keyboard (Tab, a shortcut, the program), not by a click.
    [[nodiscard]] bool showsFocusRing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toward(QVariantAnimation* animation, qreal& value, qreal target);

    QAbstractButton* m_button;
    bool m_hovering = false;
    qreal m_hover = 0;
    qreal m_press = 0;
    qreal m_selection = 0;
    QVariantAnimation* m_hoverAnimation;
    QVariantAnimation* m_pressAnimation;
    QVariantAnimation* m_selectionAnimation;
    KeyboardFocus* m_focus;
};

// Chosen: the chosen one of a row of choices (a segmented picker's segment), in the accent's
// selection colours, which stand out from quiet neighbours in both schemes.
enum class ButtonRole { Primary, Secondary, Quiet, Danger, Chosen };

// The text button, 29 px high, in one of four roles; disabled it keeps its colours at 40 %.
class OrvaneButton final : public QAbstractButton {
    Q_OBJECT
public:
    OrvaneButton(const QString& text, ButtonRole role, QWidget* parent = nullptr);

    [[nodiscard]] ButtonRole role() const { return m_role; }
    void setRole(ButtonRole role);
    // A symbol drawn before the text.
    void setSymbol(std::optional<Symbol> symbol);
    [[nodiscard]] const ButtonFeedback& feedback() const { return *m_feedback; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // What the button looks like now, for its paint and for tests.
    struct Look {
        QColor foreground;
        QColor fill;
        QColor border;
        qreal opacity = 1;
        qreal scale = 1;
    };
    [[nodiscard]] Look look() const;

    static constexpr int kHeight = 29;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ButtonRole m_role;
    std::optional<Symbol> m_symbol;
    ButtonFeedback* m_feedback;
};

// A square glyph-only button; the whole square takes clicks. Its tooltip's words name it for
// assistive technologies unless it is given a name of its own.
class IconButton final : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(Symbol glyph, int size, int glyphSize, ThemeColor tint, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }
    [[nodiscard]] const ButtonFeedback& feedback() const { return *m_feedback; }
    [[nodiscard]] Symbol glyph() const { return m_glyph; }
    // A button whose glyph follows a value (the appearance button).
    void setGlyph(Symbol glyph);
    [[nodiscard]] QColor foreground() const;
    [[nodiscard]] QColor fill() const;
    [[nodiscard]] qreal scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    Symbol m_glyph;
    int m_size;
    int m_glyphSize;
    ThemeColor m_tint;
    ButtonFeedback* m_feedback;
};

// A whole list row acting as a button; the caller lays the row's content into it. No press
// feedback of its own; selection wins over hover. Assistive technologies hear it as a button
// named by the words its labels show (its tooltip when it shows none), selected or not.
class RowButton final : public QAbstractButton {
    Q_OBJECT
public:
    RowButton(bool selected, qreal radius, QWidget* parent = nullptr);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] const ButtonFeedback& feedback() const { return *m_feedback; }
    [[nodiscard]] QColor fill() const;
    [[nodiscard]] QColor border() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_selected;
    qreal m_radius;
    ButtonFeedback* m_feedback;
};

// A rounded rectangle stroked inside its edge with a line of `width`.
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width = 1);

// Where the keyboard's focus is: a ring of the accent colour inside the edge; on a fill of
// the accent itself, a line of the text on it inside the ring.
enum class RingOver { Surface, Accent };
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, RingOver over = RingOver::Surface);
inline constexpr qreal kFocusRingWidth = 2;

} // namespace orvane::kit
