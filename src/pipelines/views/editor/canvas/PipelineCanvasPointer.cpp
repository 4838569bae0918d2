#include "pipelines/views/editor/canvas/PipelineCanvasParts.h"

#include "kit/MouseForward.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

// The pointer and the keys on the canvas: a press on a step the content draws goes to its card,
// a click elsewhere selects the wire under it, and Escape, Delete and the window going away end
// or act on the gesture under way.

namespace orvane {

namespace {
namespace canvas = pipelinecanvas;
} // namespace

bool PipelineCanvas::Content::event(QEvent* event)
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

void PipelineCanvas::Content::mousePressEvent(QMouseEvent* event)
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

void PipelineCanvas::Content::mouseMoveEvent(QMouseEvent* event)
{
    if (m_forwarded)
        forward(m_forwarded, event);
    else
        QWidget::mouseMoveEvent(event);
}

void PipelineCanvas::Content::mouseReleaseEvent(QMouseEvent* event)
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

void PipelineCanvas::Content::forward(PipelineStepCard* card, QMouseEvent* event)
{
    kit::forwardMouse(event, card, card->mapFrom(this, event->position()));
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

} // namespace orvane
