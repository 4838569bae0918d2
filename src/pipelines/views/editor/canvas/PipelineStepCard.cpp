#include "pipelines/views/editor/canvas/PipelineStepCard.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/views/editor/palette/ModuleCategoryMark.h"
#include "kit/SoftShadow.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QTransform>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orvane {

namespace {

namespace canvas = pipelinecanvas;

constexpr qreal kHeaderPadding = 9;
constexpr qreal kHeaderTop = 7;
constexpr qreal kSymbolBox = 16;
constexpr qreal kSymbolGlyph = 11;
constexpr qreal kHeaderSpacing = 7;
constexpr qreal kMarkSize = 10;
constexpr qreal kDotDiameter = 9;
constexpr qreal kDotRing = 1.2;
// A dot takes hovers this far round its circle.
constexpr qreal kDotReach = kDotDiameter / 2 + 6;
constexpr qreal kLabelInset = 10;

QRectF cardBody(qreal height)
{
    return {0, 0, canvas::kCardWidth, height};
}

QRectF issueMarkBox()
{
    return {canvas::kCardWidth - kHeaderPadding - kMarkSize, kHeaderTop + 2, kMarkSize, kMarkSize};
}

QPointF rowCentre(int row, bool input)
{
    return {input ? 0.0 : canvas::kCardWidth, canvas::kHeaderHeight + canvas::kPortRowHeight * (row + 0.5)};
}

void drawDotShape(QPainter& painter, QPointF centre, const QColor& ring, const QColor& fill)
{
    const qreal r = kDotDiameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(ring, kDotRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r - kDotRing / 2, r - kDotRing / 2);
}

// Every port's dot is one of a few pictures: drawn once for its scale, colours and where its
// centre falls within a device pixel (in quarters), then copied.
void paintDot(QPainter& painter, QPointF centre, const QColor& ring, const QColor& fill)
{
    const QTransform transform = painter.worldTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || transform.m11() <= 0) {
        drawDotShape(painter, centre, ring, fill);
        return;
    }
    const qreal scale = transform.m11() * ratio;
    const QPointF device = transform.map(centre) * ratio;
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const int quarterX = std::min(3, int((device.x() - whole.x()) * 4));
    const int quarterY = std::min(3, int((device.y() - whole.y()) * 4));
    const int half = int(std::ceil(kDotDiameter * scale / 2)) + 1;
    // Found by value among the few in use, without making a text key for each dot.
    struct KeptDot {
        qreal scale;
        QRgb ring;
        QRgb fill;
        int quarterX;
        int quarterY;
        QPixmapCache::Key key;
    };
    static std::vector<KeptDot> kept;
    constexpr size_t kDotsKept = 128;
    const auto found = std::ranges::find_if(kept, [&](const KeptDot& k) {
        return k.scale == scale && k.ring == ring.rgba() && k.fill == fill.rgba() && k.quarterX == quarterX
            && k.quarterY == quarterY;
    });
    QPixmap picture;
    if (found == kept.end() || !QPixmapCache::find(found->key, &picture)) {
        QImage image(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter dot(&image);
            dot.setRenderHint(QPainter::Antialiasing);
            dot.translate(half + quarterX / 4.0, half + quarterY / 4.0);
            dot.scale(scale, scale);
            drawDotShape(dot, QPointF(), ring, fill);
        }
        picture = QPixmap::fromImage(image);
        const QPixmapCache::Key key = QPixmapCache::insert(picture);
        if (found != kept.end()) {
            found->key = key;
        } else {
            if (kept.size() >= kDotsKept)
                kept.erase(kept.begin());
            kept.push_back({scale, ring.rgba(), fill.rgba(), quarterX, quarterY, key});
        }
    }
    picture.setDevicePixelRatio(ratio);
    // Only the transform changes for the copy: saving the whole painter for it costs more.
    painter.setWorldTransform(QTransform());
    painter.drawPixmap(QPointF(whole.x() - half, whole.y() - half) / ratio, picture);
    painter.setWorldTransform(transform);
}

// The widths of the port columns measured for a set of labels in a font.
struct StepCardColumns {
    QStringList labels;
    QFont font;
    qreal input = 0;
    qreal output = 0;
};

constexpr size_t kColumnsKept = 64;

std::vector<StepCardColumns>& measuredColumns()
{
    static std::vector<StepCardColumns> measured;
    return measured;
}

// What a card's shadow, body and border are drawn from: cards that agree on it look alike.
struct StepCardFrame {
    QColor shadow;
    qreal blur = 0;
    QColor panel;
    QColor border;
    qreal width = 1;
    bool dashed = false;
    qreal height = 0;
    double zoom = 1;
    QPointF origin;
    QSize size;
    qreal ratio = 1;
    bool operator==(const StepCardFrame&) const = default;
};

void paintCardFrame(QPainter& painter, const StepCardFrame& frame)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.origin);
    painter.scale(frame.zoom, frame.zoom);
    const QRectF body = cardBody(frame.height);
    kit::paintSoftShadow(painter, body, canvas::kCornerRadius, frame.shadow, frame.blur, QPointF(0, 1));
    QPainterPath shape;
    shape.addRoundedRect(body, canvas::kCornerRadius, canvas::kCornerRadius);
    painter.fillPath(shape, frame.panel);
    QPen border(frame.border, frame.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    border.setMiterLimit(10);
    if (frame.dashed)
        border.setDashPattern({4 / frame.width, 3 / frame.width});
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = frame.width / 2;
    painter.drawRoundedRect(body.adjusted(inset, inset, -inset, -inset), canvas::kCornerRadius - inset,
                            canvas::kCornerRadius - inset);
}

// The layered shadow and the rounded body are the dearest part of a card to draw, and a long
// pipeline's cards mostly share them, so each look is drawn once and copied. The application's
// cache holds the pictures: it is bounded and goes with the application, before the platform's
// pictures do. The few looks in use are found by value, without making a text key for each.
// A look's picture and the part of it that is drawn on, in device pixels: the card's margin
// round its shadow is clear, and copying clear pixels changes nothing.
struct StepCardFramePicture {
    QPixmap picture;
    QRect drawn;
};

QRect stepCardDrawnPart(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

StepCardFramePicture framePicture(const StepCardFrame& frame)
{
    struct Kept {
        StepCardFrame frame;
        QPixmapCache::Key key;
        QRect drawn;
    };
    static std::vector<Kept> kept;
    constexpr size_t kLooksKept = 64;
    QPixmap picture;
    const auto found = std::ranges::find_if(kept, [&](const Kept& k) { return k.frame == frame; });
    if (found != kept.end() && QPixmapCache::find(found->key, &picture))
        return {picture, found->drawn};
    QImage image((QSizeF(frame.size) * frame.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(frame.ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintCardFrame(painter, frame);
    }
    const QRect drawn = stepCardDrawnPart(image);
    picture = QPixmap::fromImage(image);
    const QPixmapCache::Key key = QPixmapCache::insert(picture);
    if (found != kept.end()) {
        found->key = key;
        found->drawn = drawn;
    } else {
        if (kept.size() >= kLooksKept)
            kept.erase(kept.begin());
        kept.push_back({frame, key, drawn});
    }
    return {picture, drawn};
}

} // namespace

PipelineStepCard::PipelineStepCard(PipelineCanvasGestures& gestures, QString nodeID, QWidget* parent)
    : QAbstractButton(parent)
    , m_gestures(gestures)
    , m_nodeID(std::move(nodeID))
{
    setFocusPolicy(Qt::NoFocus);
    // The accessible press selects; the pointer goes through the drag handlers instead.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { m_gestures.selectNode(m_nodeID); });
}

const PipelineNode* PipelineStepCard::node() const
{
    const std::optional<PipelineDocument>& doc = m_gestures.state().doc();
    if (!doc)
        return nullptr;
    // Every card paints many times between edits: a walk over every step each time makes a
    // long pipeline's frame quadratic.
    const std::vector<PipelineNode>& nodes = doc->nodes;
    if (m_nodeCount == nodes.size() && m_nodeIndex < nodes.size() && nodes[m_nodeIndex].id == m_nodeID)
        return &nodes[m_nodeIndex];
    const PipelineNode* found = doc->nodeWithID(m_nodeID);
    if (found) {
        m_nodeIndex = size_t(found - nodes.data());
        m_nodeCount = nodes.size();
    }
    return found;
}

void PipelineStepCard::sync(std::optional<size_t> index)
{
    if (index) {
        // Checked by the look-up like any other place it was last seen at.
        const std::optional<PipelineDocument>& doc = m_gestures.state().doc();
        m_nodeIndex = *index;
        m_nodeCount = doc ? doc->nodes.size() : 0;
    }
    const PipelineNode* step = node();
    if (!step)
        return;
    const double zoom = m_gestures.zoom();
    const QRect area = canvas::cardHitRect(*step, m_gestures.registry(), zoom).toAlignedRect();
    m_origin = canvas::cardRect(*step, m_gestures.registry(), zoom).topLeft() - QPointF(area.topLeft());
    const bool moved = geometry() != area;
    setGeometry(area);
    const std::optional<PipelineDocument>& doc = m_gestures.state().doc();
    const QString title =
        pipelinelayout::stepTitle(*step, doc ? &*doc : nullptr, m_gestures.registry(), m_gestures.state().titles());
    if (accessibleName() != title)
        setAccessibleName(title);
    // A move redraws both places by itself; a card that shows what it showed is left alone.
    if (!moved && (!m_drawn || face() != m_drawn))
        update();
}

QPointF PipelineStepCard::contentPoint(QPointF globalPosition) const
{
    return parentWidget()->mapFromGlobal(globalPosition);
}

void PipelineStepCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The content hands its focus on to the canvas, where Delete is heard.
    parentWidget()->setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    m_dragStart = contentPoint(event->globalPosition());
    m_gestures.cardDragChanged(m_nodeID, m_dragStart, m_dragStart);
    event->accept();
}

void PipelineStepCard::mouseMoveEvent(QMouseEvent* event)
{
    // A drag the canvas cancelled stays over until the next press.
    if (!m_dragging || !m_gestures.press())
        return;
    m_gestures.cardDragChanged(m_nodeID, m_dragStart, contentPoint(event->globalPosition()));
    event->accept();
}

void PipelineStepCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (!m_gestures.press())
        return;
    const QPointF end = contentPoint(event->globalPosition());
    m_gestures.cardDragChanged(m_nodeID, m_dragStart, end);
    m_gestures.cardDragEnded(m_nodeID, end);
    event->accept();
}

bool PipelineStepCard::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractButton::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const PipelineNode* step = node();
    const double zoom = m_gestures.zoom();
    if (!step || zoom <= 0) {
        QToolTip::hideText();
        return true;
    }
    const QPointF at = (QPointF(help->pos()) - m_origin) / zoom;
    const PipelineCanvasGestures& g = m_gestures;
    const canvas::CardLook look = canvas::cardLook(*step, g.registry(), g.state().issuesForNode(m_nodeID),
                                                   g.state().selection(), pipelinelayout::ukrainian());
    QString text;
    if (look.mark != canvas::IssueMark::None && issueMarkBox().adjusted(-3, -3, 3, 3).contains(at))
        text = look.issueText;
    if (const PipelineModuleSpec* module = canvas::moduleSpec(*step, g.registry()); text.isEmpty() && module) {
        for (int row = 0; row < static_cast<int>(module->outPorts.size()); ++row) {
            const QPointF d = at - rowCentre(row, false);
            if (std::hypot(d.x(), d.y()) <= kDotReach)
                text = uiText("Drag to an input to connect");
        }
    }
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, this);
    return true;
}

std::optional<PipelineStepCard::Face> PipelineStepCard::face() const
{
    return faceOf(m_gestures, m_nodeID, node(), m_origin, size(), devicePixelRatioF());
}

std::optional<PipelineStepCard::Face> PipelineStepCard::faceOf(const PipelineCanvasGestures& g, const QString& nodeID,
                                                               const PipelineNode* step, QPointF origin, QSize size,
                                                               qreal ratio)
{
    if (!step)
        return std::nullopt;
    const PipelineRegistry* registry = g.registry();
    const std::optional<PipelineDocument>& doc = g.state().doc();
    const bool ukrainian = pipelinelayout::ukrainian();
    const PipelineModuleSpec* module = canvas::moduleSpec(*step, registry);
    const canvas::CardLook look = canvas::cardLook(*step, registry, g.state().issuesForNode(nodeID), g.state().selection(), ukrainian);
    Face f;
    f.title = pipelinelayout::stepTitle(*step, doc ? &*doc : nullptr, registry, g.state().titles());
    if (auto line = canvas::moduleLine(*step, doc ? &*doc : nullptr, registry, ukrainian, g.state().titles())) {
        f.moduleLine = std::move(line->text);
        f.notInEngine = line->notInEngine;
    }
    f.hasModule = module != nullptr;
    f.symbol = moduleCategorySymbol(module ? module->cat : QString());
    f.selected = look.selected;
    f.border = int(look.border);
    f.dashed = look.dashed;
    f.mark = int(look.mark);
    f.height = canvas::cardHeight(*step, registry);
    f.zoom = g.zoom();
    f.origin = origin;
    f.size = size;
    f.ratio = ratio;
    if (module) {
        const std::optional<PipelineCanvasGestures::PendingWire>& pending = g.pending();
        f.inputs.reserve(module->inPorts.size());
        for (const PipelinePortSpec& port : module->inPorts)
            f.inputs.push_back({canvas::portLabel(port, true, registry, ukrainian),
                                pending && pending->fromNode != nodeID
                                    && PipelinePortSpec::accepts(pending->type, port.acceptedTypes())});
        f.outputs.reserve(module->outPorts.size());
        for (const PipelinePortSpec& port : module->outPorts)
            f.outputs.push_back({canvas::portLabel(port, false, registry, ukrainian),
                                 pending && pending->fromNode == nodeID && pending->fromPort == port.id});
    }
    f.titleFont = kit::fonts::themeFont(11.5, QFont::Medium);
    f.lineFont = kit::fonts::themeFont(9.5, QFont::Normal);
    f.shadow = kit::ThemeColor::shadowTint(look.selected ? 0.1 : 0.04).now();
    f.panel = kit::colors::panel().now();
    f.borderColor = (look.border == canvas::CardBorder::Error ? kit::colors::problem()
                     : look.border == canvas::CardBorder::Selected ? kit::colors::accent()
                                                                    : kit::colors::lineStrong())
                        .now();
    f.titleColor = kit::colors::textPrimary().now();
    f.symbolColor = kit::colors::textSecondary().now();
    f.lineColor = (f.notInEngine ? kit::colors::attention() : kit::colors::textFaint()).now();
    f.markColor = (look.mark == canvas::IssueMark::Error ? kit::colors::problem() : kit::colors::attention()).now();
    f.labelColor = kit::colors::textTertiary().now();
    f.dotRing = kit::colors::textFaint().now();
    f.dotFill = kit::colors::panel().now();
    f.litRing = kit::colors::accent().now();
    f.litFill = f.litRing;
    return f;
}

PipelineStepCard::~PipelineStepCard()
{
    QPixmapCache::remove(m_picture);
}

void PipelineStepCard::paintEvent(QPaintEvent*)
{
    std::optional<Face> now = face();
    if (!now)
        return;
    // A card drawn for the first time is drawn in place, which is cheaper than a picture and
    // keeps a long pipeline's opening frame short; it keeps a picture once it is drawn again.
    if (!m_drawn) {
        QPainter direct(this);
        m_drawing.paint(direct, *now);
        m_drawn = std::move(now);
        return;
    }
    // A scroll or a drag repaints every card in view; most show what they showed before.
    QPixmap picture;
    if (now != m_drawn || !QPixmapCache::find(m_picture, &picture)) {
        QPixmapCache::remove(m_picture);
        picture = QPixmap((QSizeF(now->size) * now->ratio).toSize());
        picture.setDevicePixelRatio(now->ratio);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            m_drawing.paint(painter, *now);
        }
        m_picture = QPixmapCache::insert(picture);
        m_drawn = std::move(now);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void PipelineStepCard::Drawing::paint(QPainter& painter, const Face& f) const
{
    const canvas::CardLook look{canvas::CardBorder(f.border), f.dashed, f.selected, canvas::IssueMark(f.mark), {}};
    const bool strong = look.border != canvas::CardBorder::Rest;
    StepCardFrame frame;
    frame.shadow = f.shadow;
    frame.blur = look.selected ? 8 : 3;
    frame.panel = f.panel;
    frame.border = f.borderColor;
    frame.width = strong ? 1.5 : 1;
    frame.dashed = look.dashed;
    frame.height = f.height;
    frame.zoom = f.zoom;
    frame.origin = f.origin;
    frame.size = f.size;
    frame.ratio = f.ratio;

    const StepCardFramePicture framed = framePicture(frame);
    if (!framed.drawn.isEmpty())
        painter.drawPixmap(QPointF(framed.drawn.topLeft()) / f.ratio, framed.picture, QRectF(framed.drawn));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(f.origin);
    painter.scale(f.zoom, f.zoom);

    // The header: category symbol, title over module line, issue mark.
    const QRectF symbolBox(kHeaderPadding, kHeaderTop, kSymbolBox, kSymbolBox);
    kit::paintSymbol(painter, f.symbol,
                     QRectF(symbolBox.center() - QPointF(kSymbolGlyph / 2, kSymbolGlyph / 2), QSizeF(kSymbolGlyph, kSymbolGlyph)),
                     f.symbolColor);
    const qreal textLeft = kHeaderPadding + kSymbolBox + kHeaderSpacing;
    const qreal textRight = canvas::kCardWidth - kHeaderPadding
        - (look.mark != canvas::IssueMark::None ? kMarkSize + kHeaderSpacing : 0);
    const qreal textWidth = std::max<qreal>(0, textRight - textLeft);
    painter.setFont(f.titleFont);
    painter.setPen(f.titleColor);
    TextLine& title = textLine(0, f.title, f.titleFont, textWidth, painter.deviceTransform());
    const qreal titleHeight = title.height;
    drawLine(painter, title, QRectF(textLeft, kHeaderTop, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignTop);
    if (f.moduleLine) {
        painter.setFont(f.lineFont);
        painter.setPen(f.lineColor);
        TextLine& line = textLine(1, *f.moduleLine, f.lineFont, textWidth, painter.deviceTransform());
        drawLine(painter, line, QRectF(textLeft, kHeaderTop + titleHeight + 1, textWidth, line.height),
                 Qt::AlignLeft | Qt::AlignTop);
    }
    if (look.mark != canvas::IssueMark::None) {
        const bool error = look.mark == canvas::IssueMark::Error;
        kit::paintSymbol(painter, error ? kit::Symbol::ExclamationOctagonFill : kit::Symbol::ExclamationTriangleFill,
                         issueMarkBox(), f.markColor);
    }
    paintPorts(painter, f);
}

void PipelineStepCard::Drawing::paintPorts(QPainter& painter, const Face& f) const
{
    if (!f.hasModule)
        return;
    const QFont& labelFont = f.lineFont;
    const QFontMetricsF metrics(labelFont);
    // The two columns share the card's width, with room between them.
    const qreal room = canvas::kCardWidth - 2 * kLabelInset - 4;
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(f.inputs.size() + f.outputs.size() + 1));
    for (const PortFace& port : f.inputs)
        labels.append(port.label);
    // Apart, so an input and an output column of the same texts still differ.
    labels.append(QString());
    for (const PortFace& port : f.outputs)
        labels.append(port.label);
    if (labels != m_portLabels || labelFont != m_portFont) {
        // Cards of one module share their labels: the columns are measured once for them all.
        std::vector<StepCardColumns>& measured = measuredColumns();
        const auto known = std::ranges::find_if(
            measured, [&](const StepCardColumns& c) { return c.labels == labels && c.font == labelFont; });
        if (known != measured.end()) {
            m_portLabels = labels;
            m_portFont = labelFont;
            m_inputWidth = known->input;
            m_outputWidth = known->output;
        }
    }
    if (labels != m_portLabels || labelFont != m_portFont) {
        qreal inputWidth = 0, outputWidth = 0;
        const qsizetype inputs = static_cast<qsizetype>(f.inputs.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (i < inputs)
                inputWidth = std::max(inputWidth, metrics.horizontalAdvance(labels[i]));
            else if (i > inputs)
                outputWidth = std::max(outputWidth, metrics.horizontalAdvance(labels[i]));
        }
        if (inputWidth + outputWidth > room) {
            const qreal half = room / 2;
            if (inputWidth > half && outputWidth > half)
                inputWidth = outputWidth = half;
            else if (inputWidth > half)
                inputWidth = room - outputWidth;
            else
                outputWidth = room - inputWidth;
        }
        m_portLabels = labels;
        m_portFont = labelFont;
        m_inputWidth = inputWidth;
        m_outputWidth = outputWidth;
        std::vector<StepCardColumns>& measured = measuredColumns();
        if (measured.size() >= kColumnsKept)
            measured.erase(measured.begin());
        measured.push_back({labels, labelFont, inputWidth, outputWidth});
    }
    const qreal inputWidth = m_inputWidth;
    const qreal outputWidth = m_outputWidth;
    painter.setFont(labelFont);
    // The header's two lines take the first slots, the ports the rest in order.
    size_t slot = 2;
    const auto paintColumn = [&](const std::vector<PortFace>& ports, bool input, qreal width) {
        for (int row = 0; row < static_cast<int>(ports.size()); ++row) {
            const PortFace& port = ports[static_cast<size_t>(row)];
            const QPointF centre = rowCentre(row, input);
            TextLine& text = textLine(slot++, port.label, labelFont, width, painter.deviceTransform());
            const QRectF box(input ? kLabelInset : canvas::kCardWidth - kLabelInset - width,
                             centre.y() - canvas::kPortRowHeight / 2, width, canvas::kPortRowHeight);
            painter.setPen(f.labelColor);
            drawLine(painter, text, box, (input ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            paintDot(painter, centre, port.highlighted ? f.litRing : f.dotRing,
                     port.highlighted ? f.litFill : f.dotFill);
        }
    };
    paintColumn(f.inputs, true, inputWidth);
    paintColumn(f.outputs, false, outputWidth);
}

namespace {

// Lines laid out once for every card: most port labels and module lines repeat from card to
// card, and shaping them is most of a first frame's work. Main thread only, like the cards.
struct SharedLine {
    QStaticText text;
    qreal advance = -1;
    // The font's line height.
    qreal height = 0;
};

QHash<PipelineStepCard::LineKey, SharedLine>& sharedLines()
{
    static QHash<PipelineStepCard::LineKey, SharedLine> lines;
    return lines;
}

constexpr qsizetype kSharedLinesKept = 4096;

// A font's line height: a card's few fonts are measured once rather than for every new line,
// since each measure looks the font up again.
struct StepCardFontHeight {
    QFont font;
    qreal height;
};

std::vector<StepCardFontHeight>& measuredHeights()
{
    static std::vector<StepCardFontHeight> measured;
    return measured;
}

qreal lineHeight(const QFont& font)
{
    std::vector<StepCardFontHeight>& measured = measuredHeights();
    constexpr size_t kFontsKept = 16;
    const auto found = std::ranges::find_if(measured, [&](const StepCardFontHeight& m) { return m.font == font; });
    if (found != measured.end())
        return found->height;
    if (measured.size() >= kFontsKept)
        measured.erase(measured.begin());
    measured.push_back({font, QFontMetricsF(font).height()});
    return measured.back().height;
}

} // namespace

void PipelineStepCard::forgetSharedLines()
{
    sharedLines().clear();
    measuredColumns().clear();
    measuredHeights().clear();
}

PipelineStepCard::Drawing::TextLine& PipelineStepCard::Drawing::textLine(size_t slot, const QString& source, const QFont& font,
                                                       qreal width, const QTransform& device) const
{
    if (m_lines.size() <= slot)
        m_lines.resize(slot + 1);
    TextLine& line = m_lines[slot];
    // Where the line is drawn does not change how it is laid out.
    const QTransform scale(device.m11(), device.m12(), device.m13(), device.m21(), device.m22(), device.m23(), 0, 0,
                           device.m33());
    // Fonts compare by their attributes; the key, a long text of them, is made only on a change.
    if (line.width != width || line.scale != scale || line.source != source || line.font != font) {
        // A slot mostly keeps its font from card to card; only its text changes.
        const size_t fontHash = line.width >= 0 && line.font == font ? line.key.fontHash : qHash(font);
        line.source = source;
        line.font = font;
        line.width = width;
        line.scale = scale;
        line.key = LineKey{source, font, width, scale, fontHash};
        QHash<LineKey, SharedLine>& shared = sharedLines();
        auto found = shared.find(line.key);
        if (found == shared.end()) {
            if (shared.size() >= kSharedLinesKept)
                shared.clear();
            SharedLine made;
            made.height = lineHeight(font);
            made.text = QStaticText(source);
            made.text.setTextFormat(Qt::PlainText);
            // Most lines fit: laid out once as they are drawn, they need not be shaped again to
            // be cut. One that comes within a pixel of the edge is cut as before, which gives
            // back the whole line when it fits.
            bool whole = false;
            if (std::ranges::all_of(source, [](QChar c) { return c.isPrint(); })) {
                made.text.prepare(scale, font);
                whole = made.text.size().width() <= width - 1;
            }
            if (!whole) {
                made.text = QStaticText(QFontMetricsF(font).elidedText(source, Qt::ElideRight, width));
                made.text.setTextFormat(Qt::PlainText);
            }
            found = shared.insert(line.key, made);
        }
        line.text = found->text;
        line.advance = found->advance;
        line.height = found->height;
    }
    return line;
}

void PipelineStepCard::Drawing::drawLine(QPainter& painter, TextLine& line, const QRectF& box, Qt::Alignment alignment)
{
    qreal x = box.left();
    if (alignment.testFlag(Qt::AlignRight)) {
        if (line.advance < 0) {
            line.advance = QFontMetricsF(painter.font()).horizontalAdvance(line.text.text());
            const auto found = sharedLines().find(line.key);
            if (found != sharedLines().end())
                found->advance = line.advance;
        }
        x = box.right() - line.advance;
    }
    const qreal y = alignment.testFlag(Qt::AlignVCenter) ? box.top() + (box.height() - line.height) / 2 : box.top();
    painter.drawStaticText(QPointF(x, y), line.text);
}

} // namespace orvane
