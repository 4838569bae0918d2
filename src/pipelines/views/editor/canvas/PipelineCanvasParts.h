#pragma once

// The canvas's own widgets, for the canvas's files alone: the content that draws the wires and
// takes the pointer where no card is, the scroll view over the dotted grid, and the zoom bar.

#include "pipelines/views/editor/canvas/PipelineCanvas.h"
#include "pipelines/views/editor/canvas/PipelineCanvasWires.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QMouseEvent;
class QPaintEvent;

namespace orvane {

namespace pipelinecanvas {
// Beyond the widest pen and its round caps.
inline constexpr qreal kWireMargin = 4;
} // namespace pipelinecanvas

// The scrolled content: the wires, the loop labels and the wire being pulled, beneath the
// cards. A click where no card is selects the wire under it, or clears the selection. It keeps
// the wires as last laid out, so a change redraws only the wires it moved. Its drawing lies in
// PipelineCanvasContent.cpp, its pointer in PipelineCanvasPointer.cpp.
class PipelineCanvas::Content final : public QWidget {
public:
    Content(PipelineCanvas& canvas, PipelineCanvasGestures& gestures, QWidget* parent);

    // Lays the wires out anew and marks what differs from the last layout for redrawing: all
    // of it when `everything` (a new zoom or size), else the places of the wires, labels and
    // pulled wire that changed.
    void refresh(bool everything);

    // Called once, when the content is first drawn.
    void whenFirstDrawn(std::function<void()> drawn) { m_firstDrawn = std::move(drawn); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void forward(PipelineStepCard* card, QMouseEvent* event);

    struct Layout {
        std::vector<pipelinecanvas::Wire> wires;
        std::vector<pipelinecanvas::WireTone> tones;
        std::vector<QString> labelTexts;
        std::vector<QRectF> labels;
        std::optional<pipelinecanvas::WirePath> pending;
        // The dashed wires' outlines, by wire, and the pulled wire's.
        std::vector<pipelinecanvas::CanvasLoopOutline> dashed;
        pipelinecanvas::CanvasDashedOutline pendingOutline;
    };

    // The outline of a loop of this shape and width, kept from when it was last laid out at this
    // zoom, or stroked on a worker thread while the cards are made: a long loop's dashes cost a
    // first frame a millisecond or more, and zooming back finds them stroked.
    pipelinecanvas::CanvasLoopOutline loopOutline(const pipelinecanvas::WirePath& wire, qreal width);

    PipelineCanvas& m_canvas;
    PipelineCanvasGestures& m_gestures;
    Layout m_layout;
    QHash<QByteArray, pipelinecanvas::CanvasLoopOutline> m_outlines;
    std::function<void()> m_firstDrawn;
    // The card a press on a step drawn here went to, for as long as the button is held.
    QPointer<PipelineStepCard> m_forwarded;
    bool m_pressed = false;
};

// The scroll view, backed by the screen background and the dotted grid, which stays put
// while the content scrolls and keeps its spacing at every zoom (PipelineCanvasGrid.cpp).
class PipelineCanvas::Scroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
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
    void paintEvent(QPaintEvent*) override;
};

} // namespace orvane
