#pragma once

#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QLabel>
#include <QWidget>

#include <optional>

class QVariantAnimation;

class QPainter;

namespace orvane::kit {

// A live dot: a filled circle with a ring that, while motion is on, grows to 2.4 times the
// dot and fades out once a second, forever. With motion off the ring stays a faint outline.
// A dot shown while motion was off stays still until it is shown again.
class PulseDot final : public QWidget {
    Q_OBJECT
public:
    PulseDot(ThemeColor color, qreal size, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    // The ring now: its scale about the dot's centre and its opacity.
    [[nodiscard]] qreal ringScale() const;
    [[nodiscard]] qreal ringOpacity() const;
    [[nodiscard]] bool pulsing() const;

    static constexpr qreal kRingScale = 2.4;
    static constexpr qreal kRingOpacity = 0.5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ThemeColor m_color;
    qreal m_size;
    QVariantAnimation* m_pulse;
};

// A dot on a halo of its colour at 16 %: twice the dot across, the dot centred.
class StatusDot final : public QWidget {
    Q_OBJECT
public:
    StatusDot(ThemeColor color, qreal size, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
    qreal m_size;
};

// A short plain text on a capsule of `fill`, as wide as the text and its padding: a toast's
// "×3", the session row's "AUDIT". In `ink` when one is given (taken afresh at each paint, so
// it follows the scheme), else in the label's own text colour.
class CapsuleLabel final : public QLabel {
    Q_OBJECT
public:
    CapsuleLabel(const QString& text, const QFont& font, QMargins padding, ThemeColor fill,
                 std::optional<ThemeColor> ink = std::nullopt, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_fill;
    std::optional<ThemeColor> m_ink;
};

// A count in a capsule: at least 18 by 18, wider for longer counts (5 on each side).
class CounterBadge final : public QWidget {
    Q_OBJECT
public:
    CounterBadge(qint64 count, bool accented, QWidget* parent = nullptr);
    void setCount(qint64 count);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kMinimum = 18;
    static constexpr int kPadding = 5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_accented;
};

// A product's initials on a rounded tile (radius 0.29 of the size), on the accent gradient
// when selected.
class ProductMonogram final : public QWidget {
    Q_OBJECT
public:
    ProductMonogram(const QString& initials, bool selected, qreal size, QWidget* parent = nullptr);
    void setSelected(bool selected);
    // The tile's corner and its initials' size, as parts of its side.
    static constexpr qreal kCornerScale = 0.29;
    static constexpr qreal kInitialsScale = 0.46;
    [[nodiscard]] qreal cornerRadius() const { return m_size * kCornerScale; }
    [[nodiscard]] qreal initialsSize() const { return m_size * kInitialsScale; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
    bool m_selected;
    qreal m_size;
};

// What a ProductMonogram of that size draws, at the painter's origin.
void paintProductMonogram(QPainter& painter, const QString& initials, bool selected, qreal size);

// The 18 by 18 tile with a speaker's initial; the foreman's on the accent wash.
class SpeakerAvatar final : public QWidget {
    Q_OBJECT
public:
    SpeakerAvatar(const QString& initial, bool isForeman, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initial;
    bool m_foreman;
};

// A symbol and a short text in a tinted capsule, 23 high, never wrapped, cut or stretched.
// The text is the caller's, already translated.
class StatePill final : public QWidget {
    Q_OBJECT
public:
    StatePill(const QString& text, std::optional<Symbol> symbol, ThemeColor tint, ThemeColor wash,
              QWidget* parent = nullptr);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kHeight = 23;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    std::optional<Symbol> m_symbol;
    ThemeColor m_tint;
    ThemeColor m_wash;
};

// A keyboard shortcut shown as written, on a small rounded plate.
class KeyHint final : public QWidget {
    Q_OBJECT
public:
    explicit KeyHint(const QString& keys, QWidget* parent = nullptr);
    [[nodiscard]] QString keys() const { return m_keys; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_keys;
};

// A one-pixel rule as wide as it is given.
class Hairline final : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(ThemeColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
};

} // namespace orvane::kit
