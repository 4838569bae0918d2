/*
 * Paints and animates an on/off switch on top of QAbstractButton's checked state. The checked
 * state says whether it is on, while m_knob holds the drawn position from 0 to 1 and repaints the
 * widget whenever it changes. Clicks and setChecked both end in checkStateSet, which starts the
 * ease; showValue sets state and knob at once.
 */
#include "kit/Switch.h"

#include "kit/AccessibleName.h"
#include "kit/Motion.h"
#include "kit/Theme.h"
#include "kit/Symbols.h"
#include "kit/Transitions.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace orvane::kit {

namespace {
constexpr int kSwitchTextGap = 6;
} // namespace

Switch::Switch(QWidget* parent)
    : QAbstractButton(parent)
    , m_knob(new EasedValue(0, this))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A switch beside its own label has no text: its tooltip names it.
    nameFromToolTip(this);
    connect(m_knob, &EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize Switch::sizeHint() const
{
    if (text().isEmpty())
        return {kTrackWidth, kTrackHeight};
    const QFontMetrics metrics(font());
    return {kTrackWidth + kSwitchTextGap + metrics.horizontalAdvance(text()), std::max(kTrackHeight, metrics.height())};
}

void Switch::showValue(bool on)
{
    // Only the switch's own signals are blocked. m_knob is another object, so its valueChanged
    // still repaints the track.
    const QSignalBlocker block(this);
    setChecked(on);
    // Must follow setChecked, which reaches checkStateSet and starts the knob easing; the jump
    // then puts it straight at the end.
    m_knob->jumpTo(on ? 1 : 0);
}

qreal Switch::knob() const
{
    return m_knob->value();
}

void Switch::checkStateSet()
{
    // Eases whichever way the state came: a click, or a value set with signals blocked.
    m_knob->animateTo(isChecked() ? 1 : 0, Animation::quick());
}

void Switch::nextCheckState()
{
    // A click changes the state without calling checkStateSet.
    QAbstractButton::nextCheckState();
    checkStateSet();
}

void Switch::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_knob->value();
    const qreal top = (height() - kTrackHeight) / 2.0;
    const QRectF track = QRectF(0, top, kTrackWidth, kTrackHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(blendColors(colors::lineStrong().now(), colors::accent().now(), t));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The 28 by 16 track shrinks to 27 by 15 after the half-pixel inset, so the knob is 12 across
    // and its left edge runs from 2 at t = 0 to 14 at t = 1, 1.5 inside the track at both ends.
    const qreal d = track.height() - 3;
    const qreal x = track.left() + 1.5 + t * (track.width() - 3 - d);
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(QRectF(x, track.top() + 1.5, d, d));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colors::accentLine().now(), 1));
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    }
    if (!text().isEmpty()) {
        p.setPen(colors::textSecondary().now());
        p.setFont(font());
        const QRect label = rect().adjusted(kTrackWidth + kSwitchTextGap, 0, 0, 0);
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

} // namespace orvane::kit
