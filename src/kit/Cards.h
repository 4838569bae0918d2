#pragma once

#include "kit/Symbols.h"

#include "kit/Theme.h"

#include <QWidget>

class QLabel;

namespace orvane::kit {

// A rounded, bordered surface around content the caller lays into `surface()`. The content
// is cut at the rounded edge and the border is drawn over it, inside the edge. With a
// shadow the card keeps room for it around the surface.
class Card : public QWidget {
    Q_OBJECT
public:
    enum class Shadow { No, Yes };
    Card(qreal radius, ThemeColor fill, ThemeColor border, Shadow shadow = Shadow::Yes, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* surface() const;
    // Puts one widget as the whole content.
    void setContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Surface;
    class Border;

    qreal m_radius;
    ThemeColor m_fill;
    ThemeColor m_border;
    Shadow m_shadow;
    Surface* m_surface;
    Border* m_borderLayer;
};

// The kit's panel: radius 10, the floating panel fill, a hairline border, no shadow.
class PanelCard final : public Card {
    Q_OBJECT
public:
    explicit PanelCard(QWidget* parent = nullptr);
};

// A panel's header line: an eyebrow on the left and any trailing widget on the right.
class PanelTitle final : public QWidget {
    Q_OBJECT
public:
    PanelTitle(const QString& text, QWidget* trailing = nullptr, QWidget* parent = nullptr);
};

// The centred block that fills an empty screen or panel: icon tile, title, message.
class InviteState final : public QWidget {
    Q_OBJECT
public:
    // The symbol is the kit's own painted one: a font or icon theme may lack the glyph.
    InviteState(Symbol symbol, const QString& title, const QString& message, QWidget* parent = nullptr);

    static constexpr int kMessageWidth = 420;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    QLabel* m_title;
    QLabel* m_message;
};

} // namespace orvane::kit
