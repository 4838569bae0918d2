#pragma once

#include "kit/Theme.h"
#include "model/run/RunGraph.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

namespace orvane::kit {

// The colours every run view shares.
namespace runcolors {
const ThemeColor& green();
const ThemeColor& deepGreen();
const ThemeColor& red();
const ThemeColor& amber();
const ThemeColor& amberTint();
const ThemeColor& grey();
const ThemeColor& dimGrey();
const ThemeColor& hairline();
const ThemeColor& faint();
const ThemeColor& markOnFill();
const ThemeColor& secondary();
} // namespace runcolors

// A node state as a small round glyph in a square of `size`. A running or delivered glyph
// is the kit's pulsing dot while it is live and motion is on, else a still dot. Decorative:
// hidden from assistive technologies. Main thread only.
class RunGlyph final : public QWidget {
    Q_OBJECT
public:
    RunGlyph(RunNodeState state, int size, bool live, QWidget* parent = nullptr);

    [[nodiscard]] RunNodeState state() const { return m_state; }
    [[nodiscard]] bool live() const { return m_live; }
    // The pulsing dot is shown now.
    [[nodiscard]] bool pulses() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();

    RunNodeState m_state;
    bool m_live;
    QWidget* m_pulse = nullptr;
};

// The connector under a step's glyph down to the next step: a 1.2 px rule, deep green once
// the step is finished. While flowing (and motion is on and it is on screen) a small green
// capsule runs down it every 1.4 s, redrawn at most 30 times a second; otherwise no timer
// runs. Main thread only.
class RailSegment final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 13;
    static constexpr int kMinimumRail = 12;
    static constexpr int kInset = 3;
    static constexpr qreal kCycleSeconds = 1.4;
    static constexpr int kFrameMs = 34; // never more than 30 frames a second
    static constexpr qreal kCapsuleHeight = 7;

    RailSegment(bool finished, bool flowing, QWidget* parent = nullptr);

    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] bool flowing() const { return m_flowing; }
    void setFlowing(bool flowing);
    // The capsule's timer runs.
    [[nodiscard]] bool animating() const { return m_frames.isActive(); }

    // Where in its cycle the capsule is at a moment (milliseconds since 1970): 0 to 1.
    [[nodiscard]] static qreal phaseAt(qint64 msecs);
    // The capsule's top below the rail's top, and its opacity, at a phase.
    [[nodiscard]] static qreal capsuleTop(qreal railHeight, qreal phase);
    [[nodiscard]] static qreal capsuleOpacity(qreal phase);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncFrames();

    bool m_finished;
    bool m_flowing;
    QTimer m_frames;
};

// A slow swing of a view's opacity while active: from 1 down to 0.35 over 1 s and back,
// forever, on the kit's pulse curve. It swings only while its view is on screen and motion
// is on; inactive, the view is at full opacity at once. The view paints at `opacity()` and
// is repainted on every step. Main thread only.
class Breathing final : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kLow = 0.35;
    static constexpr int kHalfCycleMs = 1000;

    explicit Breathing(QWidget* view);

    void setActive(bool active);
    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] bool swinging() const;
    [[nodiscard]] qreal opacity() const;
    // The opacity a fraction of the way through a whole swing (down and back).
    [[nodiscard]] static qreal opacityAt(qreal fraction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    QWidget* m_view;
    QVariantAnimation* m_swing;
    bool m_active = false;
};

} // namespace orvane::kit
