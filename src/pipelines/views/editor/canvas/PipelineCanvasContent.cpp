#include "pipelines/views/editor/canvas/PipelineCanvasParts.h"

#include "kit/Theme.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <utility>

// The content's drawing: the wires, their labels and the wire being pulled, laid out from the
// editing state and redrawn where they moved.

namespace orvane {

namespace {

namespace canvas = pipelinecanvas;
using canvas::kWireMargin;

constexpr qreal kLabelHeight = 16;
constexpr qreal kLabelPadding = 5;

qreal loopWidth(canvas::WireTone tone) { return tone == canvas::WireTone::Selected ? 2 : 1.4; }

// Calls `take` with each piece's box until it answers true; whether one did.
template <typename Take>
bool forEachWirePart(const canvas::WirePath& path, Take take)
{
    QPointF from = path.start;
    for (const canvas::WirePath::Segment& segment : path.segments) {
        qreal left = std::min(from.x(), segment.to.x()), right = std::max(from.x(), segment.to.x());
        qreal top = std::min(from.y(), segment.to.y()), bottom = std::max(from.y(), segment.to.y());
        if (segment.kind == canvas::WirePath::Segment::Kind::Cubic) {
            for (const QPointF& control : {segment.control1, segment.control2}) {
                left = std::min(left, control.x());
                right = std::max(right, control.x());
                top = std::min(top, control.y());
                bottom = std::max(bottom, control.y());
            }
        }
        const QRect part = QRectF(QPointF(left, top), QPointF(right, bottom))
                               .adjusted(-kWireMargin, -kWireMargin, kWireMargin, kWireMargin)
                               .toAlignedRect();
        if (take(part))
            return true;
        from = segment.to;
    }
    return false;
}

// A curve lies within its control points, piece by piece; the pen and its caps reach a
// little beyond. A wire back across the canvas covers a thin band, not its whole box.
QRegion wireArea(const canvas::WirePath& path)
{
    QRegion area;
    forEachWirePart(path, [&](const QRect& part) {
        area += part;
        return false;
    });
    return area;
}

bool wireReaches(const canvas::WirePath& path, const QRegion& exposed)
{
    return forEachWirePart(path, [&](const QRect& part) { return exposed.intersects(part); });
}

QRect labelArea(const QRectF& label) { return label.adjusted(-1, -1, 1, 1).toAlignedRect(); }

QRectF loopLabelFrame(const QString& text, QPointF centre)
{
    const QFontMetricsF metrics(kit::fonts::themeFont(9.5, QFont::Normal));
    const qreal width = metrics.horizontalAdvance(text) + 2 * kLabelPadding;
    return {centre.x() - width / 2, centre.y() - kLabelHeight / 2, width, kLabelHeight};
}

void paintLoopLabel(QPainter& painter, const QString& text, const QRectF& capsule, const QColor& amber)
{
    const QFont font = kit::fonts::themeFont(9.5, QFont::Normal);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::colors::panel().now());
    painter.drawRoundedRect(capsule, kLabelHeight / 2, kLabelHeight / 2);
    QColor ring = amber;
    ring.setAlphaF(ring.alphaF() * 0.4F);
    painter.setPen(QPen(ring, 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.setFont(font);
    painter.setPen(amber);
    painter.drawText(capsule, Qt::AlignCenter, text);
}

} // namespace

PipelineCanvas::Content::Content(PipelineCanvas& canvas, PipelineCanvasGestures& gestures, QWidget* parent)
    : QWidget(parent)
    , m_canvas(canvas)
    , m_gestures(gestures)
{
}

void PipelineCanvas::Content::refresh(bool everything)
{
    Layout next;
    if (const std::optional<PipelineDocument>& doc = m_gestures.state().doc()) {
        next.wires = canvas::wires(*doc, m_gestures.registry(), m_gestures.zoom());
        const std::optional<QString>& selectedEdge = m_gestures.state().selectedEdge();
        std::vector<QRectF> wantedLabels;
        next.tones.reserve(next.wires.size());
        for (const canvas::Wire& wire : next.wires) {
            next.tones.push_back(canvas::wireTone(wire, selectedEdge));
            if (!wire.loop)
                continue;
            next.labelTexts.push_back(canvas::loopLabel(*wire.loop));
            wantedLabels.push_back(loopLabelFrame(next.labelTexts.back(), wire.path.labelPoint));
        }
        next.labels = canvas::separatedLabels(wantedLabels);
    }
    next.dashed.resize(next.wires.size());
    const bool sameWires = next.wires.size() == m_layout.wires.size();
    for (size_t i = 0; i < next.wires.size(); ++i) {
        if (!next.wires[i].loop)
            continue;
        // A loop that kept its place and look keeps its outline; others are outlined apart
        // from the GUI thread from now until they are first drawn.
        if (sameWires && m_layout.wires[i].path == next.wires[i].path && m_layout.tones[i] == next.tones[i])
            next.dashed[i] = m_layout.dashed[i];
        else
            next.dashed[i] = loopOutline(next.wires[i].path, loopWidth(next.tones[i]));
    }
    if (const auto& pending = m_gestures.pending()) {
        next.pending = canvas::wirePath(pending->start, pending->end, false, canvas::kLoopDrop);
        next.pendingOutline = canvas::dashedOutline(*next.pending, 1.6, 4, 3);
    }
    if (everything || next.wires.size() != m_layout.wires.size() || next.labels.size() != m_layout.labels.size()) {
        m_layout = std::move(next);
        update();
        return;
    }
    QRegion dirty;
    for (size_t i = 0; i < next.wires.size(); ++i) {
        const canvas::Wire& was = m_layout.wires[i];
        const canvas::Wire& now = next.wires[i];
        if (was.path == now.path && was.loop == now.loop && m_layout.tones[i] == next.tones[i])
            continue;
        dirty += wireArea(was.path);
        dirty += wireArea(now.path);
    }
    for (size_t i = 0; i < next.labels.size(); ++i) {
        if (m_layout.labels[i] == next.labels[i] && m_layout.labelTexts[i] == next.labelTexts[i])
            continue;
        dirty += labelArea(m_layout.labels[i]);
        dirty += labelArea(next.labels[i]);
    }
    if (m_layout.pending != next.pending) {
        if (m_layout.pending)
            dirty += wireArea(*m_layout.pending);
        if (next.pending)
            dirty += wireArea(*next.pending);
    }
    m_layout = std::move(next);
    // Only the part in view: a wire across the whole canvas would otherwise have the scroll
    // bars and the controls over the view drawn again too.
    if (const QWidget* view = parentWidget())
        dirty &= QRect(mapFrom(view, QPoint(0, 0)), view->size());
    if (!dirty.isEmpty())
        update(dirty);
}

void PipelineCanvas::Content::paintEvent(QPaintEvent* event)
{
    if (m_firstDrawn)
        std::exchange(m_firstDrawn, nullptr)();
    if (!m_gestures.state().doc())
        return;
    // A long pipeline's wires mostly lie outside the part being drawn; stroking them
    // anyway, only to clip them away, costs a scroll or a drag its frame.
    const QRegion& exposed = event->region();
    const QRectF reach =
        QRectF(exposed.boundingRect()).adjusted(-kWireMargin, -kWireMargin, kWireMargin, kWireMargin);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor amber = kit::colors::attention().now();
    // The plain wires share one pen, set once; the loops and the selected wire are drawn over
    // them. Each wire is stroked alone: one path of them all makes the rasterizer's rows long
    // and costs more than it saves.
    std::vector<size_t> plain;
    std::vector<size_t> marked;
    for (size_t i = 0; i < m_layout.wires.size(); ++i) {
        const canvas::Wire& wire = m_layout.wires[i];
        if (!wireReaches(wire.path, exposed))
            continue;
        if (m_layout.tones[i] == canvas::WireTone::Rest && !wire.loop)
            plain.push_back(i);
        else
            marked.push_back(i);
    }
    painter.setBrush(Qt::NoBrush);
    if (!plain.empty()) {
        QColor faint = kit::colors::textFaint().now();
        faint.setAlphaF(faint.alphaF() * 0.7F);
        const QPen pen = canvas::wirePen(faint, 1.4);
        painter.setPen(pen);
        for (const size_t index : plain) {
            if (!canvas::paintWireFromPicture(painter, m_layout.wires[index].path, pen))
                painter.drawPath(canvas::painterPath(m_layout.wires[index].path));
        }
    }
    std::ranges::stable_partition(marked,
                                  [&](size_t index) { return m_layout.tones[index] != canvas::WireTone::Selected; });
    for (const size_t index : marked) {
        const canvas::WireTone tone = m_layout.tones[index];
        QColor color = tone == canvas::WireTone::Selected ? kit::colors::accent().now()
            : tone == canvas::WireTone::Loop               ? amber
                                                           : kit::colors::textFaint().now();
        if (tone == canvas::WireTone::Rest)
            color.setAlphaF(color.alphaF() * 0.7F);
        const QPen pen = canvas::wirePen(color, tone == canvas::WireTone::Selected ? 2 : 1.4);
        if (m_layout.wires[index].loop) {
            // Waits for the stroke if it is still being made, or makes it here if it has not begun.
            if (const std::shared_ptr<const canvas::CanvasDashedOutline> outline = m_layout.dashed[index].result())
                canvas::fillDashesWithin(painter, *outline, reach, pen.brush());
            continue;
        }
        painter.setPen(pen);
        painter.drawPath(canvas::painterPath(m_layout.wires[index].path));
    }
    // Over every wire, so no wire crosses a label it does not belong to.
    for (size_t i = 0; i < m_layout.labels.size(); ++i) {
        if (exposed.intersects(labelArea(m_layout.labels[i])))
            paintLoopLabel(painter, m_layout.labelTexts[i], m_layout.labels[i], amber);
    }
    if (m_layout.pending)
        canvas::fillDashesWithin(painter, m_layout.pendingOutline, reach,
                                 canvas::wirePen(kit::colors::accent().now(), 1.6).brush());
    painter.end();
    // Over the wires, as the cards they stand for lie.
    QPainter cards(this);
    m_canvas.paintCardsToCome(cards, exposed);
}

canvas::CanvasLoopOutline PipelineCanvas::Content::loopOutline(const canvas::WirePath& wire, qreal width)
{
    constexpr qsizetype kLoopsKept = 64;
    QByteArray key;
    key.reserve(int((3 + 6 * wire.segments.size()) * sizeof(double)));
    key.append(reinterpret_cast<const char*>(&width), sizeof width);
    canvas::appendWireShape(key, wire, QPointF());
    if (const auto kept = m_outlines.constFind(key); kept != m_outlines.cend())
        return *kept;
    if (m_outlines.size() >= kLoopsKept)
        m_outlines.clear();
    canvas::CanvasLoopOutline outline = QtConcurrent::run([wire, width] {
        return std::make_shared<const canvas::CanvasDashedOutline>(canvas::dashedOutline(wire, width, 5, 4));
    });
    m_outlines.insert(key, outline);
    return outline;
}

} // namespace orvane
