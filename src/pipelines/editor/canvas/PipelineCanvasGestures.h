#pragma once

#include "model/pipeline/PipelineRegistry.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace orvane {

class PipelineEditorState;

// What the pipeline canvas does with the pointer and its controls: a press on a step card
// either moves the step or pulls a wire out of one of its output ports, a wire dropped on an
// accepting input of another step connects them, clicks select, Delete removes, the zoom
// buttons and fitting scale the canvas, and a module picked from the palette becomes a new
// step. Every change of the document goes through the editing state; a built-in pipeline
// can be looked at, zoomed and selected in, nothing more. Locations are points of the
// scrolled content (canvas units times the zoom). Main thread only.
class PipelineCanvasGestures final : public QObject {
    Q_OBJECT
public:
    // The wire being pulled, from an output port to the pointer.
    struct PendingWire {
        QString fromNode;
        QString fromPort;
        // What it carries: the port's type, "any" without one.
        QString type;
        QPointF start;
        QPointF end;
        bool operator==(const PendingWire&) const = default;
    };
    // What a card drag started as; decided on its first change and kept to the release.
    struct Press {
        enum class Kind { Move, Wire };
        Kind kind = Kind::Move;
        QString node;
        // The output port a wire comes from.
        QString port;
        bool operator==(const Press&) const = default;
    };

    enum class Aspect { Zoom, Pending, Registry };
    Q_ENUM(Aspect)

    explicit PipelineCanvasGestures(PipelineEditorState& state, QObject* parent = nullptr);

    [[nodiscard]] PipelineEditorState& state() const { return m_state; }
    // None while the registry is not loaded: no step can be added, no wire dropped.
    [[nodiscard]] const PipelineRegistry* registry() const { return m_registry ? &*m_registry : nullptr; }
    void setRegistry(std::optional<PipelineRegistry> registry);
    [[nodiscard]] double zoom() const { return m_zoom; }
    [[nodiscard]] const std::optional<PendingWire>& pending() const { return m_pending; }
    [[nodiscard]] const std::optional<Press>& press() const { return m_press; }

    // A drag on a step's card (a click is one of length 0), from `start` to `current`.
    void cardDragChanged(const QString& nodeID, QPointF start, QPointF current);
    void cardDragEnded(const QString& nodeID, QPointF end);
    // A drag that ends without a release (Escape, the window losing the pointer): a move
    // keeps where the step got to as one change, a wire is dropped unconnected.
    void cardDragCancelled();

    void selectNode(const QString& nodeID);
    void selectEdge(const QString& edgeKey);
    void clearSelection();
    // The selected step with its connections, else the selected connection.
    void deleteSelection();
    void connect(const QString& fromNode, const QString& fromPort, const QString& toNode, const QString& toPort);
    // A step of that module beside the selected one (or right of all), selected.
    void addStep(const QString& moduleKey);

    void zoomIn();
    void zoomOut();
    // The zoom that shows the whole pipeline in a view of that size.
    void fit(QSizeF viewSize);
    void setZoom(double zoom);

signals:
    void changed(orvane::PipelineCanvasGestures::Aspect aspect);

private:
    void setPending(std::optional<PendingWire> pending);

    PipelineEditorState& m_state;
    std::optional<PipelineRegistry> m_registry;
    double m_zoom = 1.0;
    std::optional<PendingWire> m_pending;
    std::optional<Press> m_press;
};

} // namespace orvane
