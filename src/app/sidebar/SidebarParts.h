#pragma once

#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;

namespace orvane::app {

// A painted symbol at a fixed size, in a theme colour, turned by an angle (chevrons).
class SymbolGlyph final : public QWidget {
    Q_OBJECT
public:
    SymbolGlyph(kit::Symbol symbol, int size, kit::ThemeColor color, QWidget* parent = nullptr);
    void setRotation(qreal degrees);
    void setColor(kit::ThemeColor color);
    void setSymbol(kit::Symbol symbol);
    [[nodiscard]] qreal rotation() const { return m_rotation; }
    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::Symbol m_symbol;
    int m_size;
    kit::ThemeColor m_color;
    qreal m_rotation = 0;
};

// The brand plate: a rounded square in the plate colour with the lime mark on it.
class BrandMark final : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(int size, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
};

// A button drawn as nothing but its content (the search field, the update badge, the
// limits line); the whole rectangle takes clicks. It is named by the words it shows, and
// ringed while the keyboard's focus is on it.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlainButton(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] const kit::KeyboardFocus& keyboardFocus() const { return *m_focus; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // The focus ring over what a subclass painted, when the keyboard's focus is here.
    void paintFocus(QPainter& painter) const;

private:
    // Only the ring: it paints no hover or press.
    kit::KeyboardFocus* m_focus;
};

// The search field look: a rounded field fill at 60 % with a hairline inside its edge.
class SearchField final : public PlainButton {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A horizontal layout set into `owner` with these margins and spacing.
QHBoxLayout* rowLayout(QWidget* owner, int left, int top, int right, int bottom, int spacing);

} // namespace orvane::app
