/*
 * Draws a faint ring with a brighter arc whose angle comes from an endless animation. Showing the
 * widget starts the animation and hiding it stops it, so a hidden spinner asks for no repaints.
 */
#include "kit/Spinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace orvane::kit {

Spinner::Spinner(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

bool Spinner::spinning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = std::max<qreal>(1.5, m_size / 8.0);
    // The box is inset by a full pen width, 2 px at size 16, so the stroke and its round caps stay
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(width, width, -width, -width);
    QColor track = colors::textSecondary().now();
    track.setAlphaF(track.alphaF() * 0.25);
    painter.setPen(QPen(track, width));
    painter.drawEllipse(box);
    QPen arc(colors::textSecondary().now(), width);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // drawArc counts sixteenths of a degree, anticlockwise from three o'clock. The arc starts at
    // the top (90) and the negative turn moves it clockwise: at 90 degrees, start is -1440 and the
    // arc begins at three o'clock.
    const int start = int(-m_turn->currentValue().toReal() * 16);
    painter.drawArc(box, 90 * 16 + start, -100 * 16);
}

} // namespace orvane::kit
