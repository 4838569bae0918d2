#include "pipelines/views/editor/canvas/PipelineCanvas.h"

#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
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

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace orvane {

namespace {

namespace canvas = pipelinecanvas;

constexpr int kControlsPadding = 10;
constexpr int kControlsSpacing = 6;
constexpr qreal kGridStep = 24;
constexpr qreal kGridDot = 1.2;
constexpr qreal kLabelHeight = 16;
constexpr qreal kLabelPadding = 5;
// Beyond the widest pen and its round caps.
constexpr qreal kWireMargin = 4;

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

QPen wirePen(const QColor& color, qreal width, bool dashed, qreal on, qreal off)
{
    QPen pen(wireInkOverField(color), width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (dashed)
        pen.setDashPattern({on / width, off / width});
    return pen;
}

} // namespace

// The scrolled content: the wires, the loop labels and the wire being pulled, beneath the
// cards. A click where no card is selects the wire under it, or clears the selection.
class PipelineCanvas::Content final : public QWidget {
public:
    Content(PipelineCanvasGestures& gestures, QWidget* parent)
        : QWidget(parent)
        , m_gestures(gestures)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const std::optional<PipelineDocument>& doc = m_gestures.state().doc();
        if (!doc)
            return;
        // A long pipeline's wires mostly lie outside the part being drawn; stroking them
        // anyway, only to clip them away, costs a scroll or a drag its frame.
        const QRectF exposed = QRectF(event->rect()).adjusted(-kWireMargin, -kWireMargin, kWireMargin, kWireMargin);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const std::optional<QString>& selectedEdge = m_gestures.state().selectedEdge();
        const QColor amber = kit::colors::attention().now();
        const std::vector<canvas::Wire> wires = canvas::wires(*doc, m_gestures.registry(), m_gestures.zoom());
        std::vector<QString> labelTexts;
        std::vector<QRectF> wantedLabels;
        for (const canvas::Wire& wire : wires) {
            if (!wire.loop)
                continue;
            labelTexts.push_back(canvas::loopLabel(*wire.loop));
            wantedLabels.push_back(loopLabelFrame(labelTexts.back(), wire.path.labelPoint));
        }
        const std::vector<QRectF> labels = canvas::separatedLabels(wantedLabels);
        // The plain wires share one pen, set once; the loops and the selected wire are drawn over
        // them. Each wire is stroked alone: one path of them all makes the rasterizer's rows long
        // and costs more than it saves.
        std::vector<QPainterPath> plain;
        std::vector<std::pair<const canvas::Wire*, QPainterPath>> marked;
        for (const canvas::Wire& wire : wires) {
            QPainterPath path = painterPath(wire.path);
            // A cubic lies within its control points.
            if (!path.controlPointRect().intersects(exposed))
                continue;
            if (canvas::wireTone(wire, selectedEdge) == canvas::WireTone::Rest && !wire.loop)
                plain.push_back(std::move(path));
            else
                marked.emplace_back(&wire, std::move(path));
        }
        painter.setBrush(Qt::NoBrush);
        if (!plain.empty()) {
            QColor faint = kit::colors::textFaint().now();
            faint.setAlphaF(faint.alphaF() * 0.7F);
            painter.setPen(wirePen(faint, 1.4, false, 5, 4));
            for (const QPainterPath& path : plain)
                painter.drawPath(path);
        }
        std::ranges::stable_partition(marked, [&](const auto& entry) {
            return canvas::wireTone(*entry.first, selectedEdge) != canvas::WireTone::Selected;
        });
        for (const auto& [wire, path] : marked) {
            const canvas::WireTone tone = canvas::wireTone(*wire, selectedEdge);
            QColor color = tone == canvas::WireTone::Selected ? kit::colors::accent().now()
                : tone == canvas::WireTone::Loop               ? amber
                                                               : kit::colors::textFaint().now();
            if (tone == canvas::WireTone::Rest)
                color.setAlphaF(color.alphaF() * 0.7F);
            painter.setPen(wirePen(color, tone == canvas::WireTone::Selected ? 2 : 1.4, wire->loop.has_value(), 5, 4));
            painter.drawPath(path);
        }
        // Over every wire, so no wire crosses a label it does not belong to.
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i].intersects(exposed))
                paintLoopLabel(painter, labelTexts[i], labels[i], amber);
        }
        if (const auto& pending = m_gestures.pending()) {
            painter.setPen(wirePen(kit::colors::accent().now(), 1.6, true, 4, 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(painterPath(canvas::wirePath(pending->start, pending->end, false, canvas::kLoopDrop)));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        setFocus(Qt::MouseFocusReason);
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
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

    PipelineCanvasGestures& m_gestures;
    bool m_pressed = false;
};

// The scroll view, backed by the screen background and the dotted grid, which stays put
// while the content scrolls and keeps its spacing at every zoom.
class PipelineCanvas::Scroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QWidget* view = viewport();
        const QSize size = view->size();
        const QColor field = kit::colors::field().now();
        const QColor dots = kit::colors::lineStrong().now();
        const qreal ratio = view->devicePixelRatioF();
        // Every scroll repaints the whole view; the grid is the same each time until the view's
        // size or the theme changes, so it is drawn once and copied.
        if (m_grid.size() != size * ratio || m_gridField != field || m_gridDots != dots || m_grid.devicePixelRatio() != ratio) {
            m_grid = QPixmap(size * ratio);
            m_grid.setDevicePixelRatio(ratio);
            m_gridField = field;
            m_gridDots = dots;
            QPainter grid(&m_grid);
            paintTiledGrid(grid, size, ratio, field, dots);
        }
        QPainter painter(view);
        if (m_grid.isNull())
            paintGrid(painter, size, field, dots);
        else
            painter.drawPixmap(0, 0, m_grid);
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

    QPixmap m_grid;
    QColor m_gridField;
    QColor m_gridDots;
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
    m_content = new Content(*m_gestures, nullptr);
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
    sync();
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
    const auto card = m_cards.find(nodeID);
    return card == m_cards.end() ? nullptr : card->second;
}

void PipelineCanvas::sync()
{
    const std::optional<PipelineDocument>& doc = m_state.doc();
    const QSizeF frame = canvas::frameSize(doc ? &*doc : nullptr, m_gestures->registry(), m_gestures->zoom());
    m_content->setFixedSize(frame.toSize());
    syncCards();
    m_content->update();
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
    if (doc) {
        for (const PipelineNode& node : doc->nodes) {
            if (!present.insert(node.id).second)
                continue;
            PipelineStepCard*& card = m_cards[node.id];
            if (!card) {
                card = new PipelineStepCard(*m_gestures, node.id, m_content);
                card->show();
            }
            card->sync();
            // Later steps cover earlier ones.
            card->raise();
        }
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
}

void PipelineCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeControls();
    if (!std::exchange(m_fitted, true))
        m_gestures->fit(QSizeF(size()));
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
    popover->move(m_addStep->mapToGlobal(QPoint(0, -popover->height() - 6)));
    popover->show();
}

void PipelineCanvas::pickModule(const QString& moduleKey)
{
    // Closed before the step is added; it is released once its own click has been handled.
    if (QFrame* popover = std::exchange(m_popover, nullptr))
        popover->close();
    m_gestures->addStep(moduleKey);
}

} // namespace orvane
