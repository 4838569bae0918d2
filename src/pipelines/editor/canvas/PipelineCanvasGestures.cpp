#include "pipelines/editor/canvas/PipelineCanvasGestures.h"

#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/PipelineEdits.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

PipelineCanvasGestures::PipelineCanvasGestures(PipelineEditorState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
}

void PipelineCanvasGestures::setRegistry(std::optional<PipelineRegistry> registry)
{
    if (m_registry == registry)
        return;
    m_registry = std::move(registry);
    emit changed(Aspect::Registry);
}

void PipelineCanvasGestures::setZoom(double zoom)
{
    if (m_zoom == zoom)
        return;
    m_zoom = zoom;
    emit changed(Aspect::Zoom);
}

void PipelineCanvasGestures::setPending(std::optional<PendingWire> pending)
{
    if (m_pending == pending)
        return;
    m_pending = std::move(pending);
    emit changed(Aspect::Pending);
}

void PipelineCanvasGestures::cardDragChanged(const QString& nodeID, QPointF start, QPointF current)
{
    const std::optional<PipelineDocument>& doc = m_state.doc();
    const PipelineNode* node = doc ? doc->nodeWithID(nodeID) : nullptr;
    if (!m_press) {
        m_state.setSelection(nodeID);
        m_state.setSelectedEdge(std::nullopt);
        // In a built-in pipeline every press is a move, and moves are refused there.
        const std::optional<PipelinePortSpec> port =
            node && !m_state.isReadOnly() ? pipelinecanvas::outputPortHit(*node, registry(), m_zoom, start) : std::nullopt;
        m_press = port ? Press{Press::Kind::Wire, nodeID, port->id} : Press{Press::Kind::Move, nodeID, QString()};
    }
    if (m_press->kind == Press::Kind::Wire) {
        const QPointF origin =
            node ? pipelinecanvas::outputPortPoint(*node, m_press->port, registry(), m_zoom) : QPointF();
        const QString type = node ? pipelinecanvas::wireType(*node, m_press->port, registry()) : QStringLiteral("any");
        setPending(PendingWire{nodeID, m_press->port, type, origin, current});
        return;
    }
    const QPointF translation = current - start;
    if (m_state.isReadOnly() || std::hypot(translation.x(), translation.y()) <= pipelinecanvas::kMoveThreshold)
        return;
    m_state.beginGesture();
    const QPointF from = m_state.startPosition(nodeID).value_or(QPointF());
    m_state.placeStep(nodeID, pipelinecanvas::movedPosition(from, translation, m_zoom));
}

void PipelineCanvasGestures::cardDragEnded(const QString& nodeID, QPointF end)
{
    const std::optional<Press> press = std::exchange(m_press, std::nullopt);
    if (press && press->kind == Press::Kind::Wire) {
        const std::optional<PipelineDocument>& doc = m_state.doc();
        const PipelineNode* node = doc ? doc->nodeWithID(nodeID) : nullptr;
        const PipelineModuleSpec* module = node ? pipelinecanvas::moduleSpec(*node, registry()) : nullptr;
        const bool listed = module && std::ranges::any_of(module->outPorts, [&](const PipelinePortSpec& p) {
                                return p.id == press->port;
                            });
        if (listed) {
            const QString type = pipelinecanvas::wireType(*node, press->port, registry());
            if (const auto target = pipelinecanvas::dropTarget(*doc, registry(), m_zoom, nodeID, type, end))
                connect(nodeID, press->port, target->node, target->port);
        }
    } else if (press) {
        m_state.endGesture();
    }
    setPending(std::nullopt);
}

void PipelineCanvasGestures::cardDragCancelled()
{
    const std::optional<Press> press = std::exchange(m_press, std::nullopt);
    if (press && press->kind == Press::Kind::Move)
        m_state.endGesture();
    setPending(std::nullopt);
}

void PipelineCanvasGestures::selectNode(const QString& nodeID)
{
    m_state.setSelection(nodeID);
    m_state.setSelectedEdge(std::nullopt);
}

void PipelineCanvasGestures::selectEdge(const QString& edgeKey)
{
    m_state.setSelection(std::nullopt);
    m_state.setSelectedEdge(edgeKey);
}

void PipelineCanvasGestures::clearSelection()
{
    m_state.setSelection(std::nullopt);
    m_state.setSelectedEdge(std::nullopt);
}

void PipelineCanvasGestures::deleteSelection()
{
    if (const std::optional<QString> step = m_state.selection()) {
        m_state.edit([&](PipelineDocument& document) { pipelineedits::removeNode(document, *step); });
    } else if (const std::optional<QString> edge = m_state.selectedEdge()) {
        m_state.edit([&](PipelineDocument& document) {
            std::erase_if(document.edges, [&](const PipelineEdge& e) { return e.id() == *edge; });
        });
    }
}

void PipelineCanvasGestures::connect(const QString& fromNode, const QString& fromPort, const QString& toNode,
                                     const QString& toPort)
{
    m_state.connectPorts(fromNode, fromPort, toNode, toPort);
}

void PipelineCanvasGestures::addStep(const QString& moduleKey)
{
    const std::optional<PipelineDocument>& doc = m_state.doc();
    if (auto node = pipelinecanvas::newStep(doc ? &*doc : nullptr, registry(), moduleKey, m_state.selection()))
        m_state.addStep(std::move(*node));
}

void PipelineCanvasGestures::zoomIn()
{
    setZoom(pipelinecanvas::zoomedIn(m_zoom));
}

void PipelineCanvasGestures::zoomOut()
{
    setZoom(pipelinecanvas::zoomedOut(m_zoom));
}

void PipelineCanvasGestures::fit(QSizeF viewSize)
{
    const std::optional<PipelineDocument>& doc = m_state.doc();
    if (const auto zoom = pipelinecanvas::fittedZoom(pipelinecanvas::contentSize(doc ? &*doc : nullptr, registry()), viewSize))
        setZoom(*zoom);
}

} // namespace orvane
