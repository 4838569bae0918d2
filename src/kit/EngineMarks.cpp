#include "kit/EngineMarks.h"

#include "platform/AppIcon.h"

#include <QPainter>

#include <cmath>

namespace orvane::kit {

QPainterPath claudeMarkPath(const QRectF& r, int petals)
{
    const QPointF c = r.center();
    const qreal radius = 0.5 * std::min(r.width(), r.height());
    const qreal hub = 0.09 * radius;
    QPainterPath path;
    if (petals >= 1) {
        const qreal control = 0.4 * radius;
        const qreal step = 2 * M_PI / petals;
        const qreal halfWidth = 0.34 * step;
        const auto at = [&c](qreal distance, qreal angle) {
            return c + QPointF(distance * std::cos(angle), distance * std::sin(angle));
        };
        for (int i = 0; i < petals; ++i) {
            const qreal a = i * step - M_PI / 2;
            path.moveTo(at(hub, a));
            path.quadTo(at(control, a + halfWidth), at(radius, a));
            path.quadTo(at(control, a - halfWidth), at(hub, a));
            path.closeSubpath();
        }
    }
    path.addEllipse(c, hub, hub);
    return path;
}

QPainterPath codexMarkPath(const QRectF& r)
{
    const qreal side = std::min(r.width(), r.height());
    const QPointF c = r.center();
    const QRectF base(c.x() - 0.5 * side, c.y() - 0.235 * side, side, 0.47 * side);
    QPainterPath path;
    for (const qreal degrees : {0.0, 60.0, 120.0}) {
        QPainterPath ellipse;
        ellipse.addEllipse(base);
        QTransform turn;
        turn.translate(c.x(), c.y());
        turn.rotate(degrees);
        turn.translate(-c.x(), -c.y());
        path.addPath(turn.map(ellipse));
    }
    return path;
}

qreal codexStrokeWidth(qreal size)
{
    return std::max(1.0, 0.105 * size);
}

EngineGlyph::EngineGlyph(Engine engine, int size, ThemeColor tint, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_size(size)
    , m_tint(std::move(tint))
{
    setFixedSize(size, size);
}

void EngineGlyph::paint(QPainter& painter, Engine engine, const QRectF& square, const QColor& tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (engine == Engine::Codex) {
        QPen pen(tint, codexStrokeWidth(std::min(square.width(), square.height())), Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(codexMarkPath(square));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawPath(claudeMarkPath(square, 11));
    }
    painter.restore();
}

void EngineGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    paint(painter, m_engine, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), m_tint.now());
}

namespace brandmark {

QString pathData()
{
    return BrandMark::pathData();
}

QPainterPath path()
{
    return platform::appMarkPath();
}

QPainterPath fittedPath(const QRectF& r)
{
    const qreal s = std::min(r.height() / kBounds.height(), r.width() / kBounds.width());
    if (!std::isfinite(s))
        return path();
    const qreal tx = r.center().x() - kBounds.width() * s / 2 - kBounds.x() * s;
    const qreal ty = r.center().y() - kBounds.height() * s / 2 - kBounds.y() * s;
    return QTransform(s, 0, 0, s, tx, ty).map(path());
}

QString svg(const QString& color, double height)
{
    return BrandMark::svg(color, height);
}

} // namespace brandmark

} // namespace orvane::kit
