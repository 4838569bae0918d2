/*
 * Turns steps and connections into rectangles, port points and wire outlines, and finds which of
 * them lies under a point. Positions go from canvas units to points in the card and port
 * functions; `wires` joins port points into paths, and the hit tests measure against those same
 * shapes. Nothing is cached, so results follow the document, registry and zoom passed in, and a
 * point must be given at that same zoom. The later functions choose labels, borders and tones, and
 * build a new step without adding it to the document.
 */
#include "pipelines/editor/canvas/CanvasGeometry.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEdits.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::pipelinecanvas {

namespace {

// The same height as a card with a single port row: 40 + 8 + 20.
constexpr double kBareCardHeight = 68;
// Measured from the step's position, not the card's edge: 32 + 40 + 10 = 82 units down.
constexpr double kFirstRowCentre = kCardTop + kHeaderHeight + kPortRowHeight / 2;
const QString kAny = QStringLiteral("any");

// The row of the first port with that id; 0 when it is not listed.
double portRow(const std::vector<PipelinePortSpec>& ports, QStringView portID)
{
    const auto port = std::ranges::find_if(ports, [&](const PipelinePortSpec& p) { return p.id == portID; });
    return port == ports.end() ? 0 : static_cast<double>(port - ports.begin());
}

// The pointer leads into `ports`, so it holds only while that vector lives unchanged.
const PipelinePortSpec* firstPort(const std::vector<PipelinePortSpec>& ports, QStringView portID)
{
    const auto port = std::ranges::find_if(ports, [&](const PipelinePortSpec& p) { return p.id == portID; });
    return port == ports.end() ? nullptr : &*port;
}

QString shown(const PipelineText& text, bool ukrainian)
{
    return ukrainian ? text.uk : text.en;
}

QString typeName(const QString& type, const PipelineRegistry* registry, bool ukrainian)
{
    if (registry) {
        const auto name = registry->types.find(type);
        if (name != registry->types.end())
            return shown(name->second, ukrainian);
    }
    return type;
}

// The cubic Bézier formula: t = 0 gives `p0`, t = 1 gives the segment's end. A segment doesn't
// store its start, so the caller passes it in.
QPointF cubicAt(QPointF p0, const WirePath::Segment& s, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * s.control1 + 3 * u * t * t * s.control2 + t * t * t * s.to;
}

double distanceToLine(QPointF a, QPointF b, QPointF p)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Clamping keeps the nearest point between the ends: from (0, 0) to (10, 0), the point (13, 4)
    // gives 1.3, cut to 1, and a distance of 5. When both ends coincide, t = 0 avoids a division
    // by zero and measures to `a`.
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

double snapped(double v)
{
    // Halves round up here: 13 becomes 12, 14 becomes 16. Negative values end at 0.
    return std::max(0.0, std::round(v / 4) * 4);
}

} // namespace

// The result points into the registry, so it must not be kept longer than the registry's entry.
const PipelineModuleSpec* moduleSpec(const PipelineNode& node, const PipelineRegistry* registry)
{
    if (!registry)
        return nullptr;
    const auto module = registry->modules.find(node.moduleKey());
    return module == registry->modules.end() ? nullptr : &module->second;
}

double cardHeight(const PipelineNode& node, const PipelineRegistry* registry)
{
    const PipelineModuleSpec* module = moduleSpec(node, registry);
    if (!module)
        return kBareCardHeight;
    // The 1 keeps a row's space for a module without ports. Three inputs and one output give 40 +
    // 8 + 3 x 20 = 108.
    const size_t rows = std::max<size_t>({module->inPorts.size(), module->outPorts.size(), 1});
    return kHeaderHeight + 8 + kPortRowHeight * static_cast<double>(rows);
}

QRectF cardRect(const PipelineNode& node, const PipelineRegistry* registry, double zoom)
{
    return {(node.x.value_or(0) + kCardLeft) * zoom, (node.y.value_or(0) + kCardTop) * zoom, kCardWidth * zoom,
            cardHeight(node, registry) * zoom};
}

QRectF cardHitRect(const PipelineNode& node, const PipelineRegistry* registry, double zoom)
{
    // The margin equals the reach in `outputPortHit`; change them together, or a press that hits a
    // port dot could miss its card. Its floor of 10 points keeps small cards easy to hit: at zoom
    // 0.5 the scaled margin would be just 6.
    const double margin = std::max(10.0, 12 * zoom);
    return cardRect(node, registry, zoom).adjusted(-margin, -margin, margin, margin);
}

QPointF inputPortPoint(const PipelineNode& node, QStringView portID, const PipelineRegistry* registry, double zoom)
{
    const PipelineModuleSpec* module = moduleSpec(node, registry);
    const double row = module ? portRow(module->inPorts, portID) : 0;
    return QPointF(node.x.value_or(0) + kCardLeft, node.y.value_or(0) + kFirstRowCentre + kPortRowHeight * row) * zoom;
}

QPointF outputPortPoint(const PipelineNode& node, QStringView portID, const PipelineRegistry* registry, double zoom)
{
    const PipelineModuleSpec* module = moduleSpec(node, registry);
    const double row = module ? portRow(module->outPorts, portID) : 0;
    return QPointF(node.x.value_or(0) + kCardLeft + kCardWidth, node.y.value_or(0) + kFirstRowCentre + kPortRowHeight * row)
        * zoom;
}

QSizeF contentSize(const PipelineDocument* document, const PipelineRegistry* registry)
{
    if (!document || document->nodes.empty())
        return {600, 300};
    // Starting at minus infinity rather than 0 lets the first step set the bounds even when its
    // coordinates are negative.
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    for (const PipelineNode& node : document->nodes) {
        right = std::max(right, node.x.value_or(0) + kCardWidth);
        bottom = std::max(bottom, node.y.value_or(0) + cardHeight(node, registry));
    }
    const bool loops = std::ranges::any_of(document->edges, [](const PipelineEdge& e) { return e.loop.has_value(); });
    // `right` and `bottom` leave out the card's offset from its position, so 128 and 64 hold that
    // offset (64 and 32) plus as much again on the far side. The 90 makes room for a loop's
    // 70-unit drop. One bare card at (24, 24) gives 328 x 196 without loops.
    return {128 + right, 64 + bottom + (loops ? 90 : 0) + 40};
}

QSizeF frameSize(const PipelineDocument* document, const PipelineRegistry* registry, double zoom)
{
    const QSizeF content = contentSize(document, registry);
    // The minimum applies before the zoom, so the frame shrinks and grows with it. A document
    // without steps gives 840 x 460 units.
    return {std::max(content.width() + 240, 700.0) * zoom, std::max(content.height() + 160, 460.0) * zoom};
}

Endpoint splitEndpoint(QStringView endpoint)
{
    const qsizetype dot = endpoint.lastIndexOf(QLatin1Char('.'));
    // Without a dot the port is empty, and the port point then falls back to row 0 unless the
    // module lists an empty id.
    if (dot < 0)
        return {endpoint.toString(), QString()};
    return {endpoint.left(dot).toString(), endpoint.mid(dot + 1).toString()};
}

WirePath wirePath(QPointF from, QPointF to, bool loop, double drop)
{
    using Kind = WirePath::Segment::Kind;
    WirePath path;
    path.start = from;
    const double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    if (!loop && x0 <= x1) {
        // The control points lie level with their ends, so the wire leaves and arrives
        // horizontally. At least 40 points of pull keep the bend visible when the ends are nearly
        // above each other; 200 points apart, k is 100.
        const double k = std::max(std::abs(x1 - x0) / 2, 40.0);
        path.segments.push_back({Kind::Cubic, {x0 + k, y0}, {x1 - k, y1}, to});
    } else if (!loop && std::abs(y1 - y0) > 40) {
        const double m = (y0 + y1) / 2;
        path.segments.push_back({Kind::Cubic, {x0 + 34, y0}, {x0 + 34, m}, {x0 + 24, m}});
        // Runs leftward at the middle height, from 24 points right of the output to 24 points left
        // of the input.
        path.segments.push_back({Kind::Line, {}, {}, {x1 - 24, m}});
        path.segments.push_back({Kind::Cubic, {x1 - 34, m}, {x1 - 34, y1}, to});
    } else {
        // y grows downward, so the larger y is the lower end. Both curves have a control point at
        // height `b` where they meet, which makes the join level and puts the wire's lowest point
        // there.
        const double b = std::max(y0, y1) + drop;
        const double c = (x0 + x1) / 2;
        path.segments.push_back({Kind::Cubic, {x0 + 60, y0}, {x0 + 40, b}, {c, b}});
        path.segments.push_back({Kind::Cubic, {x1 - 40, b}, {x1 - 60, y1}, to});
        path.hangs = true;
    }
    // In the routes that don't hang, the middle of the two ends lies on the wire itself, since
    // those outlines are symmetric about it.
    path.labelPoint = path.hangs ? QPointF((x0 + x1) / 2, std::max(y0, y1) + drop) : (from + to) / 2;
    return path;
}

double distanceToWire(const WirePath& path, QPointF point)
{
    // A curve is measured as 48 straight pieces, so its distance is a close approximation, while a
    // straight segment's is exact. More steps cost time on each hit test.
    constexpr int kSteps = 48;
    // A path without segments stays infinitely far away and so is never hit.
    double best = std::numeric_limits<double>::infinity();
    QPointF at = path.start;
    for (const WirePath::Segment& segment : path.segments) {
        if (segment.kind == WirePath::Segment::Kind::Line) {
            best = std::min(best, distanceToLine(at, segment.to, point));
        } else {
            // `previous` walks along the curve while `at` must stay at the segment's start,
            // because `cubicAt` needs that for each step.
            QPointF previous = at;
            for (int i = 1; i <= kSteps; ++i) {
                const QPointF next = cubicAt(at, segment, static_cast<double>(i) / kSteps);
                best = std::min(best, distanceToLine(previous, next, point));
                previous = next;
            }
        }
        at = segment.to;
    }
    return best;
}

std::vector<Wire> wires(const PipelineDocument& document, const PipelineRegistry* registry, double zoom)
{
    std::vector<Wire> out;
    out.reserve(document.edges.size());
    // Every wire looks up two steps: by a table, not a walk over every step each time. The
    // first step of an id wins, as the walk had it.
    QHash<QStringView, const PipelineNode*> byID;
    byID.reserve(qsizetype(document.nodes.size()));
    // The keys are views of the ids in `document`, not copies, so the table must not outlive it or
    // see its ids change.
    for (const PipelineNode& node : document.nodes)
        if (!byID.contains(QStringView(node.id)))
            byID.insert(QStringView(node.id), &node);
    for (size_t i = 0; i < document.edges.size(); ++i) {
        const PipelineEdge& edge = document.edges[i];
        const Endpoint from = splitEndpoint(edge.from);
        const Endpoint to = splitEndpoint(edge.to);
        const PipelineNode* source = byID.value(from.node, nullptr);
        const PipelineNode* target = byID.value(to.node, nullptr);
        if (!source || !target)
            continue;
        // `i` is the place in `document.edges`, which can differ from the place in `out`: if edge
        // 0 lacks a step, the wire of edge 1 comes first but still carries index 1.
        out.push_back({edge.id(), i,
                       wirePath(outputPortPoint(*source, from.port, registry, zoom),
                                inputPortPoint(*target, to.port, registry, zoom), edge.loop.has_value(), kLoopDrop * zoom),
                       edge.loop});
    }
    return out;
}

std::optional<QString> cardAt(const PipelineDocument& document, const PipelineRegistry* registry, double zoom, QPointF point)
{
    for (auto node = document.nodes.rbegin(); node != document.nodes.rend(); ++node) {
        if (cardHitRect(*node, registry, zoom).contains(point))
            return node->id;
    }
    return std::nullopt;
}

std::optional<QString> wireAt(const PipelineDocument& document, const PipelineRegistry* registry, double zoom, QPointF point)
{
    // Builds the paths anew for the test. The reach is in points and isn't scaled, so a wire is
    // equally easy to hit at any zoom.
    const std::vector<Wire> drawn = wires(document, registry, zoom);
    for (auto wire = drawn.rbegin(); wire != drawn.rend(); ++wire) {
        if (distanceToWire(wire->path, point) <= kWireReach)
            return wire->key;
    }
    return std::nullopt;
}

std::optional<PipelinePortSpec> outputPortHit(const PipelineNode& node, const PipelineRegistry* registry, double zoom,
                                              QPointF point)
{
    const PipelineModuleSpec* module = moduleSpec(node, registry);
    if (!module)
        return std::nullopt;
    // At zoom 1 the reach is 12 points with ports 20 apart, so neighbouring areas overlap, and the
    // order of `outPorts` decides there, not the distance.
    const double reach = std::max(12 * zoom, 10.0);
    for (const PipelinePortSpec& port : module->outPorts) {
        const QPointF centre = outputPortPoint(node, port.id, registry, zoom);
        if (std::hypot(centre.x() - point.x(), centre.y() - point.y()) <= reach)
            return port;
    }
    return std::nullopt;
}

QString wireType(const PipelineNode& node, QStringView portID, const PipelineRegistry* registry)
{
    const PipelineModuleSpec* module = moduleSpec(node, registry);
    // An unlisted port must give "any" here, so the search can't fall back to the first row as
    // `portRow` does.
    const PipelinePortSpec* port = module ? firstPort(module->outPorts, portID) : nullptr;
    return port ? port->producedType() : kAny;
}

std::optional<PortRef> dropTarget(const PipelineDocument& document, const PipelineRegistry* registry, double zoom,
                                  const QString& sourceNode, const QString& type, QPointF point)
{
    const double radius = std::max(26 * zoom, 18.0);
    std::optional<PortRef> best;
    // Serves as both the limit and the best distance so far. The strict comparison below leaves
    // out a port exactly on the limit and keeps the earlier of two equally near.
    double bestDistance = radius;
    for (const PipelineNode& node : document.nodes) {
        if (node.id == sourceNode)
            continue;
        const PipelineModuleSpec* module = moduleSpec(node, registry);
        if (!module)
            continue;
        for (const PipelinePortSpec& port : module->inPorts) {
            // Filtering before measuring means a nearer port that refuses the type doesn't hide a
            // farther one that takes it.
            if (!PipelinePortSpec::accepts(type, port.acceptedTypes()))
                continue;
            const QPointF centre = inputPortPoint(node, port.id, registry, zoom);
            const double d = std::hypot(centre.x() - point.x(), centre.y() - point.y());
            if (d < bestDistance) {
                bestDistance = d;
                best = PortRef{node.id, port.id};
            }
        }
    }
    return best;
}

QPointF movedPosition(QPointF start, QPointF translation, double zoom)
{
    // `start` is in canvas units but `translation` in points, hence the division; `zoom` must not
    // be 0. The sum is snapped, not the shift: from 24, a drag of 9 points at zoom 0.5 gives 42,
    // which lands on 44.
    return {snapped(start.x() + translation.x() / zoom), snapped(start.y() + translation.y() / zoom)};
}

double zoomedOut(double zoom)
{
    return std::max(zoom - kZoomStep, kMinZoom);
}

double zoomedIn(double zoom)
{
    return std::min(zoom + kZoomStep, kMaxZoom);
}

std::optional<double> fittedZoom(QSizeF content, QSizeF view)
{
    if (content.width() <= 0 || view.width() <= 0)
        return std::nullopt;
    // Leaves 20 points of the view's width and 70 of its height free, and the tighter direction
    // decides. Content of 1000 x 400 in a view of 750 x 400 gives min(0.73, 0.825) = 0.73, rounded
    // to 0.75 below.
    const double s = std::min((view.width() - 20) / content.width(), (view.height() - 70) / content.height());
    if (s >= 1)
        return 1.0;
    // The floor comes before the rounding, so a view lower than 70 points, where the quotient is
    // negative, still gives 0.5.
    return std::round(std::max(s, kMinZoom) / 0.05) * 0.05;
}

QString zoomPercent(double zoom)
{
    // Zooms reached by adding tenths can lie a hair below the round value, and cutting off the
    // fraction would then show 79% for 80%.
    return QString::number(std::lround(zoom * 100)) + QLatin1Char('%');
}

QString inputPortLabel(const PipelinePortSpec& port, const PipelineRegistry* registry, bool ukrainian)
{
    QStringList names;
    for (const QString& type : port.acceptedTypes()) {
        // "any" says nothing next to named types, so it appears only when no other name is left.
        if (type != kAny)
            names.append(typeName(type, registry, ukrainian));
    }
    if (names.isEmpty())
        return typeName(kAny, registry, ukrainian);
    if (names.size() <= 2)
        return names.join(QStringLiteral(" / "));
    // Three or more names are cut to two: A, B and C give "A / B …".
    return names.first() + QStringLiteral(" / ") + names.at(1) + QStringLiteral(" …");
}

QString outputPortLabel(const PipelinePortSpec& port, const PipelineRegistry* registry, bool ukrainian)
{
    // The verdict ids are tested before the type, so a "pass" port shows its verdict even if it
    // also declares a type.
    if (port.id == QLatin1StringView("pass"))
        return uiText("if passed");
    if (port.id == QLatin1StringView("fail"))
        return uiText("if sent back");
    if (port.id == QLatin1StringView("yes"))
        return uiText("yes");
    if (port.id == QLatin1StringView("no"))
        return uiText("no");
    // A port without a type has its own id looked up as a type name, and the raw id is shown if
    // the registry doesn't know it.
    return typeName(port.type.value_or(port.id), registry, ukrainian);
}

QString portLabel(const PipelinePortSpec& port, bool input, const PipelineRegistry* registry, bool ukrainian)
{
    // A label that is present wins even when its text is empty.
    if (port.label)
        return shown(*port.label, ukrainian);
    return input ? inputPortLabel(port, registry, ukrainian) : outputPortLabel(port, registry, ukrainian);
}

QString loopLabel(const PipelineLoop& loop)
{
    if (loop.max == 0)
        return uiText("back · no limit");
    return uiText("back · at most %lld", {QLocale().toString(loop.max)});
}

std::vector<QRectF> separatedLabels(const std::vector<QRectF>& wanted, double gap)
{
    std::vector<QRectF> placed;
    placed.reserve(wanted.size());
    for (QRectF rect : wanted) {
        // Each move goes below a label it met, so the search ends: there are finitely many.
        for (bool moved = true; moved;) {
            moved = false;
            // A move can push the label onto one already checked, so the scan repeats until a pass
            // moves nothing.
            for (const QRectF& other : placed) {
                if (rect.intersects(other.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2))) {
                    // The new top is a full gap below `other`, beyond the half gap tested above,
                    // so the two no longer meet. Three labels 20 high, all wanted at top 100, end
                    // at 100, 124 and 148 with a gap of 4.
                    rect.moveTop(other.bottom() + gap);
                    moved = true;
                }
            }
        }
        placed.push_back(rect);
    }
    return placed;
}

std::optional<ModuleLine> moduleLine(const PipelineNode& node, const PipelineDocument* document,
                                     const PipelineRegistry* registry, bool ukrainian, pipelinelayout::Titles titles)
{
    const PipelineModuleSpec* module = moduleSpec(node, registry);
    ModuleLine line;
    if (!module)
        line.text = node.moduleKey();
    else if (module->exec)
        line.text = shown(module->t, ukrainian);
    else
        line = {uiText("Not in the engine yet"), true};
    // `titles` should be the same choice the card's title is drawn with, or the comparison is made
    // against a title the user doesn't see.
    if (line.text == pipelinelayout::stepTitle(node, document, registry, titles))
        return std::nullopt;
    return line;
}

// `issues` must hold this step's findings only, as nothing here filters them by step.
CardLook cardLook(const PipelineNode& node, const PipelineRegistry* registry, const std::vector<PipelineIssue>& issues,
                  const std::optional<QString>& selection, bool ukrainian)
{
    CardLook look;
    const PipelineModuleSpec* module = moduleSpec(node, registry);
    look.dashed = !(module && module->exec);
    // An empty selection equals no id, so nothing is selected then.
    look.selected = selection == node.id;
    const bool error = std::ranges::any_of(issues, [](const PipelineIssue& i) { return i.level == QLatin1StringView("error"); });
    // An error outranks the selection for the border, while `selected` stays set so that the
    // caller can still show it. Warnings alone don't change the border.
    if (error)
        look.border = CardBorder::Error;
    else if (look.selected)
        look.border = CardBorder::Selected;
    if (!issues.empty()) {
        // Any level other than "error" is marked as a warning.
        look.mark = error ? IssueMark::Error : IssueMark::Warning;
        QStringList lines;
        for (const PipelineIssue& issue : issues)
            lines.append(shown(issue.msg, ukrainian));
        look.issueText = lines.join(QLatin1Char('\n'));
    }
    return look;
}

WireTone wireTone(const Wire& wire, const std::optional<QString>& selectedEdge)
{
    // Selection comes first, so a selected loop loses its loop tone.
    if (selectedEdge == wire.key)
        return WireTone::Selected;
    return wire.loop ? WireTone::Loop : WireTone::Rest;
}

std::optional<PipelineNode> newStep(const PipelineDocument* document, const PipelineRegistry* registry,
                                    const QString& moduleKey, const std::optional<QString>& selection)
{
    if (!document || !registry)
        return std::nullopt;
    const auto module = registry->modules.find(moduleKey);
    if (module == registry->modules.end())
        return std::nullopt;
    PipelineNode node;
    // Unique only against the document as it is now; two calls without adding the first step give
    // the same id.
    node.id = pipelineedits::newNodeID(*document, moduleKey);
    node.module = QStringLiteral("orvane/") + moduleKey + QStringLiteral("@1");
    if (module->second.p) {
        QJsonObject params;
        for (const PipelineParamSpec& setting : *module->second.p) {
            // Settings without a default are left out, and `params` stays unset if none has one.
            if (setting.defaultValue)
                params.insert(setting.k, *setting.defaultValue);
        }
        if (!params.isEmpty())
            node.params = params;
    }
    const PipelineNode* selected = selection ? document->nodeWithID(*selection) : nullptr;
    // A selection that no longer exists, or has no x, falls through to the right of the others.
    if (selected && selected->x) {
        node.x = *selected->x + 230;
    } else {
        std::optional<double> rightmost;
        // The maximum starts from the first step, not from 0, so steps at -500 and -300 give a new
        // x of -70. A document without steps gives 230.
        for (const PipelineNode& other : document->nodes)
            rightmost = std::max(rightmost.value_or(other.x.value_or(0)), other.x.value_or(0));
        node.x = 230 + rightmost.value_or(0);
    }
    // Taken from the selected step even when its missing x sent the new one to the far right.
    node.y = selected ? selected->y.value_or(24) : 24;
    return node;
}

} // namespace orvane::pipelinecanvas
