#pragma once

#include "kit/Motion.h"

#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace orvane::kit {

// The few ways a view moves between two of its states. Each one puts the view in its new
// state at once, so whoever reads the view (a test, a find, the next refresh) never sees a
// halfway state; only what is drawn eases. With motion off nothing eases at all.

// One number eased toward the latest target: a hover, a scale, how far a mark is in.
class EasedValue final : public QObject {
    Q_OBJECT
public:
    explicit EasedValue(qreal value, QObject* parent = nullptr);

    [[nodiscard]] qreal value() const { return m_value; }
    [[nodiscard]] qreal target() const { return m_target; }
    [[nodiscard]] bool running() const;
    // What the last easing ran with.
    [[nodiscard]] int durationMs() const;
    [[nodiscard]] QEasingCurve curve() const;
    // Eases from where it is now; a second target mid-way starts from the halfway value.
    void animateTo(qreal target, const Animation& animation);
    void jumpTo(qreal target);

signals:
    void valueChanged(qreal value);
    // The value came to rest at its target (at the end of the easing, or by a jump).
    void settled(qreal value);

private:
    void set(qreal value);

    qreal m_value;
    qreal m_target;
    QVariantAnimation* m_animation;
};

// Runs `change` on a container and lets the container's height follow from the height it
// had to the height its content now asks for. Children shown, hidden, added or removed by
// `change` are so at once; the container clips them while it grows or shrinks. It needs a
// layout of its own; without one, or while it is not shown, the change is all that happens.
void animateHeight(QWidget* container, const Animation& animation, const std::function<void()>& change);
// The same for a change already made, from the height the container had before it; used
// when only the change itself tells whether it is one to ease.
void easeHeightFrom(QWidget* container, int from, bool wasShown, const Animation& animation);
// Whether a height transition runs on the container now.
[[nodiscard]] bool heightAnimating(const QWidget* container);

enum class Appearance { Fade, ScaleAndFade };

// Shows or hides a widget at once and lets it fade (and, scaled, grow from or shrink to
// its centre) on screen: the widget itself when it comes, a picture of it where it was when
// it goes. Hiding a hidden widget or showing a shown one does nothing.
void setVisibleAnimated(QWidget* widget, bool visible, const Animation& animation,
                        Appearance appearance = Appearance::Fade);

// Runs `change` on a shown widget and cross-fades its old look into its new one.
void crossFade(QWidget* widget, const Animation& animation, const std::function<void()>& change);

// The picture of a widget that went away, drawn where it was while it fades out. It takes
// no clicks and deletes itself at the end.
class VanishingPicture final : public QWidget {
    Q_OBJECT
public:
    VanishingPicture(const QPixmap& picture, Appearance appearance, QWidget* parent);
    void run(const Animation& animation);
    [[nodiscard]] qreal progress() const;

    static constexpr qreal kSmallestScale = 0.00001;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    Appearance m_appearance;
    EasedValue* m_presence;
};

} // namespace orvane::kit
