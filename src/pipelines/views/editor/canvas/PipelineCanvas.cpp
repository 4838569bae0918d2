#include "pipelines/views/editor/canvas/PipelineCanvas.h"

#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/PopupPlacement.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/views/editor/canvas/PipelineCanvasParts.h"
#include "pipelines/views/editor/canvas/PipelineCanvasServices.h"
#include "pipelines/views/editor/canvas/PipelineStepCard.h"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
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

} // namespace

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
