#include "pipelines/views/editor/canvas/PipelineCanvas.h"

#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/MouseForward.h"
#include "kit/PopupPlacement.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/views/editor/canvas/PipelineCanvasServices.h"
#include "pipelines/views/editor/canvas/PipelineStepCard.h"

#include <QAccessible>
#include <QApplication>
#include <QByteArray>
#include <QFrame>
#include <QFuture>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPaintEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace orvane {

namespace {

namespace canvas = pipelinecanvas;

constexpr int kControlsPadding = 10;
constexpr int kControlsSpacing = 6;
// Cards of steps out of view are made this many a turn.
constexpr size_t kLaterCardsATurn = 24;
constexpr qreal kGridStep = 24;
constexpr qreal kGridDot = 1.2;
constexpr qreal kLabelHeight = 16;
constexpr qreal kLabelPadding = 5;
// Beyond the widest pen and its round caps.
constexpr qreal kWireMargin = 4;

// Where a step's card lies in the content at the zoom of the moment.
QRect canvasCardArea(const PipelineNode& node, const PipelineCanvasGestures& gestures)
{
    return canvas::cardHitRect(node, gestures.registry(), gestures.zoom()).toAlignedRect();
}

// A step still waiting for its card, looked for first where it stood when it was put aside.
const PipelineNode* canvasLaterNode(const PipelineEditorState& state, const QString& nodeID, size_t index)
{
    const std::optional<PipelineDocument>& doc = state.doc();
    if (!doc)
        return nullptr;
    if (index < doc->nodes.size() && doc->nodes[index].id == nodeID)
        return &doc->nodes[index];
    return doc->nodeWithID(nodeID);
}

// The application's style, with its scroll bars drawn clipped to the bar. Unclipped, the raster
// engine fills a bar's gradients and lines the slow way, handing them to its painting threads
// and waiting for them; clipped to the bar, which changes no pixel, a bar across the canvas
// costs a tenth of that and one down it half.
class CanvasScrollBarStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ScrollBar || painter->hasClipping()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        painter->setClipRect(option->rect);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->restore();
    }
};

// One for every canvas, going with the application.
QStyle* canvasScrollBarStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CanvasScrollBarStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

QPainterPath painterPath(const canvas::WirePath& wire)
{
    QPainterPath path(wire.start);
    for (const canvas::WirePath::Segment& segment : wire.segments) {
        if (segment.kind == canvas::WirePath::Segment::Kind::Line)
            path.lineTo(segment.to);
        else
            path.cubicTo(segment.control1, segment.control2, segment.to);
    }
    return path;
}

// The wires lie on the canvas's plain field; drawn in their colour as it shows there, opaque,
// they look the same, and the rasterizer fills an opaque stroke's spans in place, where a
// translucent one sends each batch of spans to the painting threads and waits for them.
QColor wireInkOverField(const QColor& color)
{
    if (color.alpha() == 255)
        return color;
    return kit::blendColors(kit::colors::field().now(), QColor(color.red(), color.green(), color.blue()), color.alphaF());
}

QPen wirePen(const QColor& color, qreal width)
{
    QPen pen(wireInkOverField(color), width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// A dashed wire's outline, stroked whole, in runs of consecutive dashes with the box each run
// lies in. Stroked at paint time, the dashes would be laid along only the part inside the area
// being drawn, and a wire redrawn in part would not meet the rest; kept in runs, a long loop in
// view for a short stretch fills only the dashes there.
} // namespace

struct CanvasDashedOutline {
    std::vector<QPainterPath> runs;
    std::vector<QRectF> boxes;
};

namespace {

CanvasDashedOutline dashedOutline(const canvas::WirePath& wire, qreal width, qreal on, qreal off)
{
    constexpr int kDashesARun = 8;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    stroker.setDashPattern(QList<qreal>{on / width, off / width});
    const QPainterPath outline = stroker.createStroke(painterPath(wire));
    CanvasDashedOutline pieces;
    QPainterPath run;
    run.setFillRule(outline.fillRule());
    int dashes = 0;
    const auto close = [&] {
        if (run.isEmpty())
            return;
        pieces.boxes.push_back(run.controlPointRect());
        pieces.runs.push_back(std::move(run));
        run = QPainterPath();
        run.setFillRule(outline.fillRule());
        dashes = 0;
    };
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (++dashes > kDashesARun)
                close();
            run.moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            run.lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = outline.elementAt(i + 1);
            const QPainterPath::Element to = outline.elementAt(i + 2);
            run.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    close();
    return pieces;
}

// A wire's shape as it lies against `corner`, point by point, added to a key.
void appendWireShape(QByteArray& key, const canvas::WirePath& wire, QPointF corner)
{
    const auto add = [&](double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    const auto addPoint = [&](QPointF p) {
        add(p.x() - corner.x());
        add(p.y() - corner.y());
    };
    addPoint(wire.start);
    for (const canvas::WirePath::Segment& segment : wire.segments) {
        add(segment.kind == canvas::WirePath::Segment::Kind::Cubic ? 1 : 0);
        if (segment.kind == canvas::WirePath::Segment::Kind::Cubic) {
            addPoint(segment.control1);
            addPoint(segment.control2);
        }
        addPoint(segment.to);
    }
}

// A loop's outline, being stroked or stroked already.
using CanvasLoopOutline = QFuture<std::shared_ptr<const CanvasDashedOutline>>;

// The runs of the outline that reach into the area, each filled alone. Filled as one path, a
// long loop's many dashes overflow the rasterizer's small pool, and it renders the whole outline
// again for every band it splits the area into; dashes lie points apart, so no pixel is touched
// by two runs and the runs look as the whole outline would.
void fillDashesWithin(QPainter& painter, const CanvasDashedOutline& outline, const QRectF& area, const QBrush& brush)
{
    for (size_t i = 0; i < outline.runs.size(); ++i) {
        if (outline.boxes[i].intersects(area))
            painter.fillPath(outline.runs[i], brush);
    }
}

// Most wires of a long pipeline have one of a few shapes (a step to the next, to the one after
// it), and stroking each costs a frame far more than copying it: the rasterizer hands a long
// curve's many spans to its painting threads and waits for them. A plain wire is stroked once
// per shape, pen and place within a device pixel into a picture, and copied to the whole pixel
// where it lies; the copy blends every pixel as the stroke would have, so it looks the same.
// Wires too large to keep, and fractional scales a copy cannot land on exactly, are stroked.
bool paintWireFromPicture(QPainter& painter, const canvas::WirePath& wire, const QPen& pen)
{
    constexpr qreal kMostPixels = 256.0 * 256.0;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if ((ratio != 1 && ratio != 2) || painter.worldTransform().type() != QTransform::TxNone)
        return false;
    qreal left = wire.start.x(), right = left, top = wire.start.y(), bottom = top;
    const auto take = [&](QPointF p) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    };
    for (const canvas::WirePath::Segment& segment : wire.segments) {
        if (segment.kind == canvas::WirePath::Segment::Kind::Cubic) {
            take(segment.control1);
            take(segment.control2);
        }
        take(segment.to);
    }
    const qreal reach = pen.widthF() + 2;
    const QPointF whole(std::floor((left - reach) * ratio), std::floor((top - reach) * ratio));
    const QSize size(int(std::ceil((right + reach) * ratio - whole.x())) + 1,
                     int(std::ceil((bottom + reach) * ratio - whole.y())) + 1);
    if (qreal(size.width()) * size.height() > kMostPixels)
        return false;
    // The shape as it lies against the picture's corner, with the pen and scale it is drawn in.
    const QPointF corner = whole / ratio;
    QByteArray key;
    key.reserve(int((4 + 6 * wire.segments.size()) * sizeof(double)) + 16);
    const auto add = [&](double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(ratio);
    add(pen.widthF());
    const quint64 color = pen.color().rgba64();
    key.append(reinterpret_cast<const char*>(&color), sizeof color);
    appendWireShape(key, wire, corner);
    static QHash<QByteArray, QPixmapCache::Key> kept;
    constexpr qsizetype kShapesKept = 1024;
    QPixmap picture;
    const auto found = kept.constFind(key);
    if (found == kept.cend() || !QPixmapCache::find(*found, &picture)) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter stroke(&image);
            stroke.setRenderHint(QPainter::Antialiasing);
            stroke.scale(ratio, ratio);
            stroke.translate(-corner);
            stroke.setPen(pen);
            stroke.setBrush(Qt::NoBrush);
            stroke.drawPath(painterPath(wire));
        }
        picture = QPixmap::fromImage(std::move(image));
        picture.setDevicePixelRatio(ratio);
        if (kept.size() >= kShapesKept)
            kept.clear();
        kept.insert(key, QPixmapCache::insert(picture));
    }
    painter.drawPixmap(corner, picture);
    return true;
}

} // namespace

// The scrolled content: the wires, the loop labels and the wire being pulled, beneath the
// cards. A click where no card is selects the wire under it, or clears the selection. It keeps
// the wires as last laid out, so a change redraws only the wires it moved.
class PipelineCanvas::Content final : public QWidget {
public:
    Content(PipelineCanvas& canvas, PipelineCanvasGestures& gestures, QWidget* parent)
        : QWidget(parent)
        , m_canvas(canvas)
        , m_gestures(gestures)
    {
    }

    // Lays the wires out anew and marks what differs from the last layout for redrawing: all
    // of it when `everything` (a new zoom or size), else the places of the wires, labels and
    // pulled wire that changed.
    void refresh(bool everything)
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
            next.pendingOutline = dashedOutline(*next.pending, 1.6, 4, 3);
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

    // Called once, when the content is first drawn.
    void whenFirstDrawn(std::function<void()> drawn) { m_firstDrawn = std::move(drawn); }

protected:
    void paintEvent(QPaintEvent* event) override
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
            const QPen pen = wirePen(faint, 1.4);
            painter.setPen(pen);
            for (const size_t index : plain) {
                if (!paintWireFromPicture(painter, m_layout.wires[index].path, pen))
                    painter.drawPath(painterPath(m_layout.wires[index].path));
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
            const QPen pen = wirePen(color, tone == canvas::WireTone::Selected ? 2 : 1.4);
            if (m_layout.wires[index].loop) {
                // Waits for the stroke if it is still being made, or makes it here if it has not begun.
                if (const std::shared_ptr<const CanvasDashedOutline> outline = m_layout.dashed[index].result())
                    fillDashesWithin(painter, *outline, reach, pen.brush());
                continue;
            }
            painter.setPen(pen);
            painter.drawPath(painterPath(m_layout.wires[index].path));
        }
        // Over every wire, so no wire crosses a label it does not belong to.
        for (size_t i = 0; i < m_layout.labels.size(); ++i) {
            if (exposed.intersects(labelArea(m_layout.labels[i])))
                paintLoopLabel(painter, m_layout.labelTexts[i], m_layout.labels[i], amber);
        }
        if (m_layout.pending)
            fillDashesWithin(painter, m_layout.pendingOutline, reach,
                             wirePen(kit::colors::accent().now(), 1.6).brush());
        painter.end();
        // Over the wires, as the cards they stand for lie.
        QPainter cards(this);
        m_canvas.paintCardsToCome(cards, exposed);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (PipelineStepCard* card = m_canvas.cardToComeAt(help->pos())) {
                QHelpEvent forwarded(QEvent::ToolTip, card->mapFrom(this, help->pos()), help->globalPos());
                QCoreApplication::sendEvent(card, &forwarded);
                return true;
            }
        }
        return QWidget::event(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press on a step drawn here goes to its card, made now; the pointer stays with the
        // content, which hands the card the rest of the gesture. Other buttons are the
        // content's, as a card passes them on.
        if (event->button() == Qt::LeftButton) {
            if (PipelineStepCard* card = m_canvas.cardToComeAt(event->position().toPoint())) {
                m_forwarded = card;
                forward(card, event);
                return;
            }
        }
        setFocus(Qt::MouseFocusReason);
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_forwarded)
            forward(m_forwarded, event);
        else
            QWidget::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_forwarded) {
            QPointer<PipelineStepCard> card = m_forwarded;
            if (!(event->buttons() & Qt::LeftButton))
                m_forwarded = nullptr;
            forward(card, event);
            return;
        }
        if (!std::exchange(m_pressed, false) || event->button() != Qt::LeftButton)
            return;
        const std::optional<PipelineDocument>& doc = m_gestures.state().doc();
        const std::optional<QString> wire =
            doc ? canvas::wireAt(*doc, m_gestures.registry(), m_gestures.zoom(), event->position()) : std::nullopt;
        if (wire)
            m_gestures.selectEdge(*wire);
        else
            m_gestures.clearSelection();
    }

private:
    void forward(PipelineStepCard* card, QMouseEvent* event)
    {
        kit::forwardMouse(event, card, card->mapFrom(this, event->position()));
    }

    struct Layout {
        std::vector<canvas::Wire> wires;
        std::vector<canvas::WireTone> tones;
        std::vector<QString> labelTexts;
        std::vector<QRectF> labels;
        std::optional<canvas::WirePath> pending;
        // The dashed wires' outlines, by wire, and the pulled wire's.
        std::vector<CanvasLoopOutline> dashed;
        CanvasDashedOutline pendingOutline;
    };

    static qreal loopWidth(canvas::WireTone tone) { return tone == canvas::WireTone::Selected ? 2 : 1.4; }

    // The outline of a loop of this shape and width, kept from when it was last laid out at this
    // zoom, or stroked on a worker thread while the cards are made: a long loop's dashes cost a
    // first frame a millisecond or more, and zooming back finds them stroked.
    CanvasLoopOutline loopOutline(const canvas::WirePath& wire, qreal width)
    {
        constexpr qsizetype kLoopsKept = 64;
        QByteArray key;
        key.reserve(int((3 + 6 * wire.segments.size()) * sizeof(double)));
        key.append(reinterpret_cast<const char*>(&width), sizeof width);
        appendWireShape(key, wire, QPointF());
        if (const auto kept = m_outlines.constFind(key); kept != m_outlines.cend())
            return *kept;
        if (m_outlines.size() >= kLoopsKept)
            m_outlines.clear();
        CanvasLoopOutline outline = QtConcurrent::run([wire, width] {
            return std::make_shared<const CanvasDashedOutline>(dashedOutline(wire, width, 5, 4));
        });
        m_outlines.insert(key, outline);
        return outline;
    }

    // A curve lies within its control points, piece by piece; the pen and its caps reach a
    // little beyond. A wire back across the canvas covers a thin band, not its whole box.
    static QRegion wireArea(const canvas::WirePath& path)
    {
        QRegion area;
        forEachWirePart(path, [&](const QRect& part) {
            area += part;
            return false;
        });
        return area;
    }

    // Calls `take` with each piece's box until it answers true; whether one did.
    template <typename Take>
    static bool forEachWirePart(const canvas::WirePath& path, Take take)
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

    static bool wireReaches(const canvas::WirePath& path, const QRegion& exposed)
    {
        return forEachWirePart(path, [&](const QRect& part) { return exposed.intersects(part); });
    }

    static QRect labelArea(const QRectF& label) { return label.adjusted(-1, -1, 1, 1).toAlignedRect(); }

    static QRectF loopLabelFrame(const QString& text, QPointF centre)
    {
        const QFontMetricsF metrics(kit::fonts::themeFont(9.5, QFont::Normal));
        const qreal width = metrics.horizontalAdvance(text) + 2 * kLabelPadding;
        return {centre.x() - width / 2, centre.y() - kLabelHeight / 2, width, kLabelHeight};
    }

    static void paintLoopLabel(QPainter& painter, const QString& text, const QRectF& capsule, const QColor& amber)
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

    PipelineCanvas& m_canvas;
    PipelineCanvasGestures& m_gestures;
    Layout m_layout;
    QHash<QByteArray, CanvasLoopOutline> m_outlines;
    std::function<void()> m_firstDrawn;
    // The card a press on a step drawn here went to, for as long as the button is held.
    QPointer<PipelineStepCard> m_forwarded;
    bool m_pressed = false;
};

// The scroll view, backed by the screen background and the dotted grid, which stays put
// while the content scrolls and keeps its spacing at every zoom.
class PipelineCanvas::Scroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget* view = viewport();
        const QSize size = view->size();
        const QColor field = kit::colors::field().now();
        const QColor dots = kit::colors::lineStrong().now();
        const qreal ratio = view->devicePixelRatioF();
        // Every scroll repaints the whole view; the grid is the same each time until the view's
        // size or the theme changes, so it is drawn once and copied. The first drawing of a
        // grid that tiles goes straight to the view, which spares the opening frame a copy of
        // the whole view; the picture is made when the same grid is drawn again.
        const GridLook look{size * ratio, ratio, field, dots};
        if (look != m_gridLook) {
            const bool tiles = std::abs(kGridStep * ratio - std::round(kGridStep * ratio)) <= 1e-9;
            if (tiles && look != std::exchange(m_drawnLook, look)) {
                QPainter painter(view);
                paintTiledGrid(painter, size, ratio, field, dots);
                return;
            }
            m_grid = QPixmap(size * ratio);
            m_grid.setDevicePixelRatio(ratio);
            m_gridLook = look;
            QPainter grid(&m_grid);
            paintTiledGrid(grid, size, ratio, field, dots);
        }
        QPainter painter(view);
        if (m_grid.isNull()) {
            paintGrid(painter, size, field, dots);
            return;
        }
        // Copied a rectangle at a time: a copy clipped to a rectangle is a plain blit.
        for (const QRect& part : event->region()) {
            painter.setClipRect(part);
            painter.drawPixmap(0, 0, m_grid);
        }
    }

private:
    static void paintGrid(QPainter& painter, QSize size, const QColor& field, const QColor& dots)
    {
        painter.fillRect(QRect(QPoint(), size), field);
        if (size.width() <= 0)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dots);
        for (qreal x = 0; x < size.width(); x += kGridStep) {
            for (qreal y = 0; y < size.height(); y += kGridStep)
                painter.drawEllipse(QRectF(x, y, kGridDot, kGridDot));
        }
    }

    // The grid from one step's tile, which repeats exactly when a step is a whole number of
    // device pixels; otherwise dot by dot.
    static void paintTiledGrid(QPainter& painter, QSize size, qreal ratio, const QColor& field, const QColor& dots)
    {
        const qreal deviceStep = kGridStep * ratio;
        if (size.isEmpty() || std::abs(deviceStep - std::round(deviceStep)) > 1e-9) {
            paintGrid(painter, size, field, dots);
            return;
        }
        QPixmap tile(int(std::round(deviceStep)), int(std::round(deviceStep)));
        tile.setDevicePixelRatio(ratio);
        {
            QPainter tilePainter(&tile);
            paintGrid(tilePainter, QSize(int(kGridStep), int(kGridStep)), field, dots);
        }
        painter.drawTiledPixmap(QRectF(QPointF(), QSizeF(size)), tile);
    }

    // What a grid is drawn from: two equal looks draw the same.
    struct GridLook {
        QSize pixels;
        qreal ratio = 0;
        QColor field;
        QColor dots;
        bool operator==(const GridLook&) const = default;
    };

    QPixmap m_grid;
    // The look of the picture, and of the grid last drawn straight to the view.
    GridLook m_gridLook;
    GridLook m_drawnLook;
};

// The zoom buttons and percentage on a small plate.
class PipelineCanvas::ZoomBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF plate = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::colors::panel().now());
        painter.drawRoundedRect(plate, 7, 7);
        painter.setPen(QPen(kit::colors::line().now(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    }
};

PipelineCanvas::PipelineCanvas(PipelineEditorState& state, std::optional<PipelineRegistry> registry,
                               PipelineCanvasServices& services, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services)
    , m_gestures(new PipelineCanvasGestures(state, this))
{
    m_gestures->setRegistry(std::move(registry));
    setFocusPolicy(Qt::StrongFocus);

    m_scroll = new Scroll(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    for (QScrollBar* bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()})
        bar->setStyle(canvasScrollBarStyle());
    // The grid covers the whole view in the field's solid colour: filling it first as well
    // would cost every frame a fill of the view.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_content = new Content(*this, *m_gestures, nullptr);
    m_content->setFocusProxy(this);
    m_scroll->setWidget(m_content);
    // The grid shows through the content.
    m_content->setAutoFillBackground(false);

    m_addStep = new kit::OrvaneButton(uiText("Add step"), kit::ButtonRole::Secondary, this);
    m_addStep->setSymbol(kit::Symbol::Plus);
    QObject::connect(m_addStep, &QAbstractButton::clicked, this, &PipelineCanvas::openAddStep);

    m_zoomBar = new ZoomBar(this);
    auto* bar = new QHBoxLayout(m_zoomBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    const kit::ThemeColor& tint = kit::colors::textSecondary();
    m_zoomOut = new kit::IconButton(kit::Symbol::Minus, 26, 11, tint, m_zoomBar);
    m_zoomOut->setToolTip(uiText("Zoom out"));
    m_zoomLabel = new QLabel(m_zoomBar);
    m_zoomLabel->setFont(kit::fonts::themeFont(9.5, QFont::Normal));
    m_zoomLabel->setFixedWidth(38);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    kit::ThemeInk::applyText(m_zoomLabel, kit::colors::textTertiary());
    m_zoomIn = new kit::IconButton(kit::Symbol::Plus, 26, 11, tint, m_zoomBar);
    m_zoomIn->setToolTip(uiText("Zoom in"));
    m_fit = new kit::IconButton(kit::Symbol::ArrowsOutward, 26, 10, tint, m_zoomBar);
    m_fit->setToolTip(uiText("Show the whole pipeline"));
    for (kit::IconButton* button : {m_zoomOut, m_zoomIn, m_fit}) {
        button->setFocusPolicy(Qt::NoFocus);
        kit::nameFromToolTip(button);
    }
    bar->addWidget(m_zoomOut);
    bar->addWidget(m_zoomLabel);
    bar->addWidget(m_zoomIn);
    bar->addWidget(m_fit);
    QObject::connect(m_zoomOut, &QAbstractButton::clicked, m_gestures, &PipelineCanvasGestures::zoomOut);
    QObject::connect(m_zoomIn, &QAbstractButton::clicked, m_gestures, &PipelineCanvasGestures::zoomIn);
    QObject::connect(m_fit, &QAbstractButton::clicked, this, [this] { m_gestures->fit(QSizeF(size())); });

    QObject::connect(&m_state, &PipelineEditorState::changed, this, [this](PipelineEditorState::Aspect aspect) {
        switch (aspect) {
        case PipelineEditorState::Aspect::Kind:
        case PipelineEditorState::Aspect::Document:
        case PipelineEditorState::Aspect::Validation:
        case PipelineEditorState::Aspect::Selection:
        case PipelineEditorState::Aspect::SelectedEdge:
            sync();
            break;
        case PipelineEditorState::Aspect::Registry: {
            const PipelineEditorBackend* model = m_state.backend();
            const PipelineRegistry* registry = model ? model->pipelineRegistry() : nullptr;
            m_gestures->setRegistry(registry ? std::optional(*registry) : std::nullopt);
            break;
        }
        default:
            break;
        }
    });
    QObject::connect(m_gestures, &PipelineCanvasGestures::changed, this, &PipelineCanvas::sync);
    // Nothing is laid out before the first showing, when the zoom that fits the view is known.

    m_laterCards = new QTimer(this);
    m_laterCards->setSingleShot(true);
    m_laterCards->setInterval(0);
    QObject::connect(m_laterCards, &QTimer::timeout, this, &PipelineCanvas::makeLaterCards);
    m_content->whenFirstDrawn([this] {
        m_drawn = true;
        if (!m_later.empty())
            m_laterCards->start();
    });
    for (QScrollBar* bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, this, &PipelineCanvas::makeCardsInView);
}

PipelineCanvas::~PipelineCanvas() = default;

void PipelineCanvas::setRegistry(std::optional<PipelineRegistry> registry)
{
    m_gestures->setRegistry(std::move(registry));
}

QWidget* PipelineCanvas::content() const
{
    return m_content;
}

QScrollArea* PipelineCanvas::scrollArea() const
{
    return m_scroll;
}

PipelineStepCard* PipelineCanvas::card(const QString& nodeID) const
{
    // A card made when asked for is one the canvas would have made a turn or two later anyway.
    return const_cast<PipelineCanvas*>(this)->cardMadeOnDemand(nodeID);
}

PipelineStepCard* PipelineCanvas::cardMadeOnDemand(QString nodeID)
{
    if (const auto made = m_cards.find(nodeID); made != m_cards.end())
        return made->second;
    const auto later = std::ranges::find(m_later, nodeID, &LaterCard::nodeID);
    if (later == m_later.end())
        return nullptr;
    const LaterCard step = *later;
    m_later.erase(later);
    makeCards({step});
    const auto made = m_cards.find(nodeID);
    return made == m_cards.end() ? nullptr : made->second;
}

void PipelineCanvas::sync()
{
    if (!m_laidOut)
        return;
    const std::optional<PipelineDocument>& doc = m_state.doc();
    const QSizeF frame = canvas::frameSize(doc ? &*doc : nullptr, m_gestures->registry(), m_gestures->zoom());
    const bool resized = m_content->size() != frame.toSize();
    m_content->setFixedSize(frame.toSize());
    // The wires first: the loops' outlines are stroked on a worker while the cards are made.
    const bool rezoomed = std::exchange(m_drawnZoom, m_gestures->zoom()) != m_gestures->zoom();
    m_content->refresh(resized || rezoomed);
    syncCards();
    m_zoomLabel->setText(canvas::zoomPercent(m_gestures->zoom()));
    const bool editable = !m_state.isReadOnly();
    if (m_addStep->isHidden() == editable)
        m_addStep->setHidden(!editable);
    if (!editable && m_popover)
        m_popover->close();
}

void PipelineCanvas::syncCards()
{
    const std::optional<PipelineDocument>& doc = m_state.doc();
    std::set<QString> present;
    std::vector<PipelineStepCard*> order;
    std::vector<PipelineStepCard*> made;
    const QRect viewed = viewedArea();
    // The steps drawn by the content that change with this: where they were and where they are.
    QRegion redrawn;
    const auto drawnByContent = [&](const LaterCard& step) {
        if (!m_drawn)
            return;
        if (const PipelineNode* node = canvasLaterNode(m_state, step.nodeID, step.index))
            redrawn += canvasCardArea(*node, *m_gestures) & viewed;
    };
    std::ranges::for_each(m_later, drawnByContent);
    m_later.clear();
    // Making and showing a card is most of what a step costs the first drawing: the first
    // drawing has the content draw the steps, and their cards are made a few at a time from the
    // turn after; steps out of view get theirs then, or as soon as they come into view. With
    // an assistive technology listening, the steps in view get their cards at once.
    const bool cardsInView = m_drawn || QAccessible::isActive();
    if (doc) {
        order.reserve(doc->nodes.size());
        for (size_t i = 0; i < doc->nodes.size(); ++i) {
            const PipelineNode& node = doc->nodes[i];
            if (!present.insert(node.id).second)
                continue;
            const auto found = m_cards.find(node.id);
            PipelineStepCard* card = found == m_cards.end() ? nullptr : found->second;
            if (!card) {
                if (!viewed.isEmpty() && (!cardsInView || !canvasCardArea(node, *m_gestures).intersects(viewed))) {
                    m_later.push_back({node.id, i});
                    drawnByContent(m_later.back());
                    continue;
                }
                card = new PipelineStepCard(*m_gestures, node.id, m_content);
                m_cards.emplace(node.id, card);
                made.push_back(card);
            }
            card->sync(i);
            order.push_back(card);
        }
    }
    for (PipelineStepCard* card : made)
        card->show();
    // Not before the first drawing, whose turn they would otherwise share.
    if (!m_later.empty() && m_drawn)
        m_laterCards->start();
    // Later steps cover earlier ones; restacking every card at every change costs a drag its frame.
    if (order != m_stacked) {
        // New cards lie over the others in the order made: a pipeline's first cards, or steps
        // added at its end, are stacked as they should be already.
        std::vector<PipelineStepCard*> lying;
        lying.reserve(m_stacked.size() + made.size());
        for (PipelineStepCard* card : m_stacked) {
            if (present.contains(card->nodeID()))
                lying.push_back(card);
        }
        lying.insert(lying.end(), made.begin(), made.end());
        if (lying != order) {
            for (PipelineStepCard* card : order)
                card->raise();
        }
        m_stacked = order;
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (present.contains(it->first)) {
            ++it;
            continue;
        }
        // A card may be gone from inside its own event; it is released afterwards.
        it->second->hide();
        it->second->deleteLater();
        it = m_cards.erase(it);
    }
    // A card that moved may now lie over a later step the content draws.
    std::vector<PipelineStepCard*> under = made;
    if (!m_later.empty()) {
        for (PipelineStepCard* card : order) {
            if (card->geometry().intersects(viewed) && std::ranges::find(made, card) == made.end())
                under.push_back(card);
        }
    }
    makeCardsOver(std::move(under));
    if (!redrawn.isEmpty())
        m_content->update(redrawn);
}

void PipelineCanvas::makeCardsOver(std::vector<PipelineStepCard*> made)
{
    const std::optional<PipelineDocument>& doc = m_state.doc();
    while (doc && !made.empty() && !m_later.empty()) {
        const PipelineStepCard* card = made.back();
        made.pop_back();
        const PipelineNode* under = doc->nodeWithID(card->nodeID());
        if (!under)
            continue;
        const size_t below = size_t(under - doc->nodes.data());
        std::vector<LaterCard> over;
        std::erase_if(m_later, [&](const LaterCard& step) {
            const PipelineNode* node = canvasLaterNode(m_state, step.nodeID, step.index);
            if (!node)
                return true;
            if (size_t(node - doc->nodes.data()) <= below || !canvasCardArea(*node, *m_gestures).intersects(card->geometry()))
                return false;
            over.push_back(step);
            return true;
        });
        for (const LaterCard& step : over) {
            const PipelineNode* node = canvasLaterNode(m_state, step.nodeID, step.index);
            if (node && !m_cards.contains(node->id))
                made.push_back(makeCard(*node, size_t(node - doc->nodes.data())));
        }
    }
}

PipelineStepCard* PipelineCanvas::cardToComeAt(QPoint at)
{
    // The later of two steps lies over the earlier.
    for (auto step = m_later.rbegin(); step != m_later.rend(); ++step) {
        const PipelineNode* node = canvasLaterNode(m_state, step->nodeID, step->index);
        if (node && canvasCardArea(*node, *m_gestures).contains(at))
            return cardMadeOnDemand(step->nodeID);
    }
    return nullptr;
}

void PipelineCanvas::paintCardsToCome(QPainter& painter, const QRegion& exposed) const
{
    const qreal ratio = m_content->devicePixelRatioF();
    const QRect bounds = exposed.boundingRect();
    const double zoom = m_gestures->zoom();
    const double margin = std::max(10.0, 12 * zoom);
    for (const LaterCard& step : m_later) {
        const PipelineNode* node = canvasLaterNode(m_state, step.nodeID, step.index);
        if (!node)
            continue;
        // Most steps lie outside what is exposed, which their sides and top tell without looking
        // up the module their height needs; a pixel either way covers the area's rounding.
        const double left = (node->x.value_or(0) + canvas::kCardLeft) * zoom - margin;
        const double top = (node->y.value_or(0) + canvas::kCardTop) * zoom - margin;
        if (left > bounds.right() + 1 || left + (canvas::kCardWidth * zoom + 2 * margin) < bounds.left() - 1
            || top > bounds.bottom() + 1)
            continue;
        const QRect area = canvasCardArea(*node, *m_gestures);
        if (!exposed.intersects(area))
            continue;
        const QPointF origin =
            canvas::cardRect(*node, m_gestures->registry(), m_gestures->zoom()).topLeft() - QPointF(area.topLeft());
        const std::optional<PipelineStepCard::Face> face =
            PipelineStepCard::faceOf(*m_gestures, step.nodeID, node, origin, area.size(), ratio);
        if (!face)
            continue;
        // Not clipped to the card: the card draws nothing outside it, and a clip of its own would
        // smooth the edges of its symbols a shade differently.
        painter.save();
        painter.translate(area.topLeft());
        m_toCome.paint(painter, *face);
        painter.restore();
    }
}

PipelineStepCard* PipelineCanvas::makeCard(const PipelineNode& node, size_t index)
{
    auto* card = new PipelineStepCard(*m_gestures, node.id, m_content);
    m_cards[node.id] = card;
    card->sync(index);
    // Under the card of the first later step that has one, or over them all.
    PipelineStepCard* above = nullptr;
    const std::vector<PipelineNode>& nodes = m_state.doc()->nodes;
    for (size_t i = index + 1; i < nodes.size() && !above; ++i) {
        const auto later = m_cards.find(nodes[i].id);
        if (later != m_cards.end() && later->second != card)
            above = later->second;
    }
    if (above) {
        card->stackUnder(above);
        m_stacked.insert(std::ranges::find(m_stacked, above), card);
    } else {
        m_stacked.push_back(card);
    }
    card->show();
    return card;
}

QRect PipelineCanvas::viewedArea() const
{
    const QWidget* view = m_scroll->viewport();
    return {m_content->mapFrom(view, QPoint(0, 0)), view->size()};
}

void PipelineCanvas::makeCardsInView()
{
    // Before the first drawing the content draws the steps in view.
    if (m_later.empty() || !m_drawn)
        return;
    const QRect viewed = viewedArea();
    std::vector<LaterCard> coming;
    std::erase_if(m_later, [&](const LaterCard& step) {
        const PipelineNode* node = canvasLaterNode(m_state, step.nodeID, step.index);
        if (!node)
            return true;
        if (!canvasCardArea(*node, *m_gestures).intersects(viewed))
            return false;
        coming.push_back(step);
        return true;
    });
    makeCards(coming);
}

void PipelineCanvas::makeCards(const std::vector<LaterCard>& steps)
{
    std::vector<PipelineStepCard*> made;
    for (const LaterCard& step : steps) {
        const PipelineNode* node = canvasLaterNode(m_state, step.nodeID, step.index);
        if (node && !m_cards.contains(node->id))
            made.push_back(makeCard(*node, size_t(node - m_state.doc()->nodes.data())));
    }
    makeCardsOver(std::move(made));
}

void PipelineCanvas::makeLaterCards()
{
    // The last steps first: a card made lies over the steps still drawn by the content, and
    // those are then all earlier steps, which lie under it anyway.
    const size_t count = std::min(m_later.size(), kLaterCardsATurn);
    const auto first = m_later.end() - static_cast<std::ptrdiff_t>(count);
    const std::vector<LaterCard> coming(first, m_later.end());
    m_later.erase(first, m_later.end());
    makeCards(coming);
    if (!m_later.empty())
        m_laterCards->start();
}

void PipelineCanvas::placeControls()
{
    m_scroll->setGeometry(rect());
    const QSize button = m_addStep->sizeHint();
    const QSize bar = m_zoomBar->sizeHint();
    const int rowHeight = std::max(button.height(), bar.height());
    const int rowTop = height() - kControlsPadding - rowHeight;
    m_addStep->setGeometry(kControlsPadding, rowTop + (rowHeight - button.height()) / 2, button.width(), button.height());
    const int barLeft = std::max(width() - kControlsPadding - bar.width(), kControlsPadding + button.width() + kControlsSpacing);
    m_zoomBar->setGeometry(barLeft, rowTop + (rowHeight - bar.height()) / 2, bar.width(), bar.height());
    m_addStep->raise();
    m_zoomBar->raise();
}

void PipelineCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
    makeCardsInView();
}

void PipelineCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeControls();
    if (m_laidOut)
        return;
    // Fitted first, so a long pipeline's cards and wires are laid out once, at the zoom they
    // are shown at, and not first at 100 % as well.
    m_gestures->fit(QSizeF(size()));
    m_laidOut = true;
    sync();
}

void PipelineCanvas::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_gestures->press()) {
        m_gestures->cardDragCancelled();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        m_gestures->deleteSelection();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PipelineCanvas::changeEvent(QEvent* event)
{
    // The window going to the back takes the pointer with it: a drag ends there.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_gestures->press())
        m_gestures->cardDragCancelled();
    QWidget::changeEvent(event);
}

void PipelineCanvas::hideEvent(QHideEvent* event)
{
    if (m_gestures->press())
        m_gestures->cardDragCancelled();
    QWidget::hideEvent(event);
}

bool PipelineCanvas::addingStep() const
{
    return m_popover && m_popover->isVisible();
}

void PipelineCanvas::openAddStep()
{
    if (addingStep() || m_state.isReadOnly())
        return;
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAutoFillBackground(true);
    kit::ThemeInk::apply(popover, {{QPalette::Window, kit::colors::floatingPanel()}});
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<PipelineCanvas> self(this);
    layout->addWidget(m_services.modulePicker(m_gestures->registry(), [self](const QString& key) {
        if (self)
            self->pickModule(key);
    }, popover));
    m_popover = popover;
    popover->adjustSize();
    // Above the button, its arrow edge at the bottom.
    kit::showPopupAt(popover, m_addStep->mapToGlobal(QPoint(0, -popover->height() - 6)), m_addStep);
}

void PipelineCanvas::pickModule(const QString& moduleKey)
{
    // Closed before the step is added; it is released once its own click has been handled.
    if (QFrame* popover = std::exchange(m_popover, nullptr))
        popover->close();
    m_gestures->addStep(moduleKey);
}

} // namespace orvane
