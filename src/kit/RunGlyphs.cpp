/*
 * Paints the marks that show how a run stands: a glyph for a state, a rail with a capsule
 * travelling down it, and an opacity swing lent to another view. Each follows the shared motion
 * preference and goes still when it is off: the glyph replaces its pulsing child with a painted
 * dot, the rail stops its frame timer and the swing stops its animation. The rail and the swing
 * also rest while their widget is hidden. Colours are asked for at each paint rather than stored.
 */
#include "kit/RunGlyphs.h"

#include "kit/Motion.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace orvane::kit {

namespace runcolors {
// Like the other colours here, built on the first call and kept, so callers may hold on to the
// reference.
const ThemeColor& green()
{
    static const auto c = ThemeColor::adaptive(0x4B7510, 0xB4E76D);
    return c;
}
const ThemeColor& deepGreen()
{
    static const auto c = ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const ThemeColor& red()
{
    static const auto c = ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return c;
}
const ThemeColor& amber()
{
    static const auto c = ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const ThemeColor& amberTint()
{
    static const auto c = ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13);
    return c;
}
const ThemeColor& grey()
{
    static const auto c = ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
const ThemeColor& dimGrey()
{
    static const auto c = ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
const ThemeColor& hairline()
{
    static const auto c = ThemeColor::perAppearance(0x000000, 0.14, 0xFFFFFF, 0.13);
    return c;
}
const ThemeColor& faint()
{
    static const auto c = ThemeColor::perAppearance(0x000000, 0.07, 0xFFFFFF, 0.07);
    return c;
}
const ThemeColor& markOnFill()
{
    static const auto c = ThemeColor::adaptive(0xFFFFFF, 0x242426);
    return c;
}
const ThemeColor& secondary()
{
    static const auto c = ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
} // namespace runcolors

namespace {

// Scales the alpha the colour already has instead of replacing it: 0.5 scaled by 0.4 gives 0.2.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

} // namespace

// ---- RunGlyph

RunGlyph::RunGlyph(RunNodeState state, int size, bool live, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_live(live)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The table is indexed by the enum's value, so its entries must stand in the order of
    // RunNodeState.
    setProperty("runState", QString::fromLatin1(EnumTraits<RunNodeState>::table[int(state)].raw));
    connect(&Motion::shared(), &Motion::enabledChanged, this, &RunGlyph::arrange);
    arrange();
}

bool RunGlyph::pulses() const
{
    return m_pulse != nullptr;
}

// Brings the pulse child in line with the state, `m_live` and the motion preference. It runs at
// construction and at each change of the preference, and returns early when the child already
// matches, so there is never more than one.
void RunGlyph::arrange()
{
    const bool runs = m_state == RunNodeState::Running || m_state == RunNodeState::Delivered;
    const bool pulse = runs && m_live && Motion::shared().enabled();
    if (pulse == (m_pulse != nullptr))
        return;
    if (pulse) {
        m_pulse = new PulseDot(runcolors::green(), width() * 0.55, this);
        m_pulse->setObjectName(QStringLiteral("runGlyphPulse"));
        m_pulse->setGeometry(rect());
        m_pulse->setVisible(true);
    } else {
        // Deleted at once and the pointer cleared, because pulses() and paintEvent() take the
        // pointer itself as the sign that the glyph pulses.
        delete m_pulse;
        m_pulse = nullptr;
    }
    update();
}

void RunGlyph::paintEvent(QPaintEvent*)
{
    // The child draws the dot while it exists; painting here as well would leave a still dot
    // beneath it.
    if (m_pulse)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal size = box.width();
    using S = RunNodeState;
    auto filled = [&](const QColor& fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(box);
    };
    // Drawn inside the square, so an outline and a fill of one size have one outer edge.
    auto outline = [&](const QColor& color, qreal width, bool dashed) {
        QPen pen(color, width);
        // Dash lengths count in pen widths, so the division keeps them at 2 pixels: at width 1.2
        // the pattern is about 1.67, and 1.67 times 1.2 is 2.
        if (dashed)
            pen.setDashPattern({2.0 / width, 2.0 / width});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    };
    auto inner = [&](qreal fraction) {
        const qreal side = size * fraction;
        return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    };
    switch (m_state) {
    case S::Queued: outline(runcolors::hairline().now(), 1.2, false); break;
    case S::Running:
    case S::Delivered:
        // Reached only without a pulse child; the dot takes the same 0.55 of the side that
        // arrange() hands to the pulse.
        p.setPen(Qt::NoPen);
        p.setBrush(runcolors::green().now());
        p.drawEllipse(inner(0.55));
        break;
    case S::Done:
    case S::Verified:
        filled(runcolors::deepGreen().now());
        paintSymbol(p, Symbol::Checkmark, inner(0.5), runcolors::markOnFill().now());
        break;
    case S::Failed:
        filled(runcolors::red().now());
        paintSymbol(p, Symbol::XMark, inner(0.45), runcolors::markOnFill().now());
        break;
    case S::Retrying:
        filled(runcolors::amberTint().now());
        paintSymbol(p, Symbol::ArrowUturnBackward, inner(0.5), runcolors::amber().now());
        break;
    case S::Waiting:
    case S::Parked: {
        outline(runcolors::amber().now(), 1.4, false);
        const QRectF r = inner(0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(runcolors::amber().now());
        // Two upright bars, each 35% of the inner box: on a glyph of 20 pixels the box is 8 wide,
        // the bars 2.8 each and the gap 2.4.
        p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.35, r.height()));
        p.drawRect(QRectF(r.right() - r.width() * 0.35, r.top(), r.width() * 0.35, r.height()));
        break;
    }
    case S::Skipped:
    case S::Unavailable:
    case S::Cancelled: outline(runcolors::hairline().now(), 1.2, true); break;
    }
}

// ---- RailSegment

RailSegment::RailSegment(bool finished, bool flowing, QWidget* parent)
    : QWidget(parent)
    , m_finished(finished)
    , m_flowing(flowing)
{
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setProperty("flowing", flowing);
    setProperty("finished", finished);
    m_frames.setInterval(kFrameMs);
    // A tick only asks for a repaint. The capsule's place comes from the clock, so late or dropped
    // frames cause no drift.
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&Motion::shared(), &Motion::enabledChanged, this, [this] {
        syncFrames();
        // Stopping the timer alone would leave the last capsule drawn on the rail.
        update();
    });
}

QSize RailSegment::sizeHint() const
{
    return {kWidth, kMinimumRail + 2 * kInset};
}

QSize RailSegment::minimumSizeHint() const
{
    return sizeHint();
}

void RailSegment::setFlowing(bool flowing)
{
    if (flowing == m_flowing)
        return;
    m_flowing = flowing;
    setProperty("flowing", flowing);
    syncFrames();
    update();
}

// The result runs from 0 up to but not including 1, then starts again.
qreal RailSegment::phaseAt(qint64 msecs)
{
    const qint64 cycle = qint64(kCycleSeconds * 1000);
    qint64 into = msecs % cycle;
    // The remainder keeps the sign of `msecs`, so a negative time needs a shift: with a cycle of
    // 1000, -250 becomes 750.
    if (into < 0)
        into += cycle;
    return qreal(into) / qreal(cycle);
}

qreal RailSegment::capsuleTop(qreal railHeight, qreal phase)
{
    // A rail shorter than the capsule has no free length; the capsule then stays at the top
    // instead of moving upwards.
    return std::max(railHeight - kCapsuleHeight, 0.0) * phase;
}

qreal RailSegment::capsuleOpacity(qreal phase)
{
    // Fades on the way down, from 1 at the top through 0.7 halfway towards 0.4 at the end.
    return 1.0 - 0.6 * phase;
}

void RailSegment::syncFrames()
{
    // A segment made flowing is not visible yet, so its timer first starts from showEvent().
    const bool run = m_flowing && Motion::shared().enabled() && isVisible();
    // A timer already running is left alone, since start() would begin its interval anew.
    if (run && !m_frames.isActive())
        m_frames.start();
    else if (!run)
        m_frames.stop();
}

void RailSegment::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncFrames();
}

void RailSegment::hideEvent(QHideEvent* event)
{
    m_frames.stop();
    QWidget::hideEvent(event);
}

void RailSegment::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal railHeight = std::max<qreal>(height() - 2 * kInset, 0);
    const QRectF rail((width() - 1.2) / 2, kInset, 1.2, railHeight);
    p.fillRect(rail, m_finished ? withAlpha(runcolors::deepGreen().now(), 0.45) : runcolors::hairline().now());
    if (!m_flowing || !Motion::shared().enabled())
        return;
    const qreal phase = phaseAt(QDateTime::currentMSecsSinceEpoch());
    // The rail is 1.2 wide; 0.9 more on either side makes 3, which keeps the capsule centred on
    // it.
    const QRectF capsule(rail.left() - 0.9, rail.top() + capsuleTop(railHeight, phase), 3, kCapsuleHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(runcolors::green().now(), capsuleOpacity(phase)));
    p.drawRoundedRect(capsule, 1.5, 1.5);
}

// ---- Breathing

Breathing::Breathing(QWidget* view)
    : QObject(view)
    , m_view(view)
    , m_swing(new QVariantAnimation(this))
{
    m_swing->setStartValue(0.0);
    m_swing->setEndValue(1.0);
    // One loop covers both halves, down and back up, so the endless repeat has no jump where it
    // wraps.
    m_swing->setDuration(2 * kHalfCycleMs);
    m_swing->setLoopCount(-1);
    connect(m_swing, &QVariantAnimation::valueChanged, m_view, qOverload<>(&QWidget::update));
    connect(&Motion::shared(), &Motion::enabledChanged, this, &Breathing::sync);
    // This object is no widget and gets no show or hide events of its own, so it watches those of
    // the view.
    view->installEventFilter(this);
}

void Breathing::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    sync();
}

bool Breathing::swinging() const
{
    return m_swing->state() == QAbstractAnimation::Running;
}

qreal Breathing::opacityAt(qreal fraction)
{
    // Down over the first half, back up over the second, each half on the pulse curve.
    const qreal half = fraction < 0.5 ? fraction * 2 : (1 - fraction) * 2;
    static const QEasingCurve curve = Animation::pulse().curve;
    // At 0.25 and at 0.75 `half` is 0.5, where the curve gives about 0.5: midway between 1 and
    // `kLow`. The clamp covers fractions outside 0 to 1.
    return 1.0 - (1.0 - kLow) * curve.valueForProgress(std::clamp(half, 0.0, 1.0));
}

qreal Breathing::opacity() const
{
    // Full opacity at rest, so a swing stopped midway does not leave the view faded.
    if (!m_active || !swinging())
        return 1.0;
    return opacityAt(m_swing->currentValue().toReal());
}

void Breathing::sync()
{
    const bool swing = m_active && Motion::shared().enabled() && m_view->isVisible();
    if (swing && !swinging())
        m_swing->start();
    else if (!swing && swinging())
        m_swing->stop();
    // Needed after a stop as well, when no further value change would repaint the view at full
    // opacity.
    m_view->update();
}

bool Breathing::eventFilter(QObject* watched, QEvent* event)
{
    // When either event arrives isVisible() already gives the new state, which sync() relies on.
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        sync();
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::kit
