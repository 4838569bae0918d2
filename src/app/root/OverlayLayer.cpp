/*
 * Keeps one widget stretched over its host by filtering the host's resize events, and turns Escape
 * and backdrop clicks into the dismiss callback. It never closes itself: the callback's owner
 * decides what happens to the layer.
 */
#include "app/root/OverlayLayer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane::app {

OverlayLayer::OverlayLayer(QWidget* host, Backdrop backdrop, std::function<void()> dismiss)
    : QWidget(host)
    , m_backdrop(backdrop)
    , m_dismiss(std::move(dismiss))
{
    // Without a focus policy the layer would get no key presses of its own, and Escape would miss
    // it.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setGeometry(host->rect());
    host->installEventFilter(this);
}

void OverlayLayer::setContent(QWidget* content)
{
    // The old content is deleted at once, so a caller must not keep a pointer to it; null just
    // empties the layer.
    delete m_content;
    m_content = content;
    if (m_content)
        layout()->addWidget(m_content);
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayLayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted before the callback, which may already hide this layer.
        event->accept();
        if (m_dismiss)
            m_dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayLayer::mousePressEvent(QMouseEvent* event)
{
    // Only the backdrop: clicks on the content are the content's.
    if (m_backdrop == Backdrop::Dim && m_dismiss) {
        event->accept();
        m_dismiss();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OverlayLayer::paintEvent(QPaintEvent*)
{
    if (m_backdrop != Backdrop::Dim)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, kDimOpacity));
}

} // namespace orvane::app
