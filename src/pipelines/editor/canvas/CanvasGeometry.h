#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineValidation.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace orvane {

// Where the pipeline canvas puts things and what lies under a point. A step's `x` and `y`
// are canvas units (a missing one counts as 0); on screen a unit is `zoom` points, so every
// point below is already multiplied by the zoom. A step's module is the registry's entry
// under its module key; without a registry, or with a key it lacks, the step has none.
// Pure.
namespace pipelinecanvas {

inline constexpr double kCardWidth = 176;
inline constexpr double kHeaderHeight = 40;
inline constexpr double kPortRowHeight = 20;
// A card's top-left corner lies this far from the step's position.
inline constexpr double kCardLeft = 64;
inline constexpr double kCardTop = 32;
inline constexpr double kCornerRadius = 8;
// A connection's loop hangs this many canvas units below its lower end.
inline constexpr double kLoopDrop = 70;
// Clicks this close to a wire's curve reach it.
inline constexpr double kWireReach = 6;
inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 1.6;
inline constexpr double kZoomStep = 0.1;

[[nodiscard]] const PipelineModuleSpec* moduleSpec(const PipelineNode& node, const PipelineRegistry* registry);
// In canvas units: 68 without a module, else a header and one row per port of the longer side.
[[nodiscard]] double cardHeight(const PipelineNode& node, const PipelineRegistry* registry);
[[nodiscard]] QRectF cardRect(const PipelineNode& node, const PipelineRegistry* registry, double zoom);
// The card with a margin round it, so a press on a port dot sticking out still reaches it.
[[nodiscard]] QRectF cardHitRect(const PipelineNode& node, const PipelineRegistry* registry, double zoom);
// Port centres on the card's left (input) and right (output) edge, at the middle of the
// port's row; row 0 for a port the module does not list.
[[nodiscard]] QPointF inputPortPoint(const PipelineNode& node, QStringView portID, const PipelineRegistry* registry, double zoom);
[[nodiscard]] QPointF outputPortPoint(const PipelineNode& node, QStringView portID, const PipelineRegistry* registry,
                                      double zoom);

// The content in canvas units: (600, 300) without steps, else room for the lowest and
// rightmost cards, and below them for hanging loops.
[[nodiscard]] QSizeF contentSize(const PipelineDocument* document, const PipelineRegistry* registry);
// The scrolled frame in points: the content with a margin, never under 700 x 460 units.
[[nodiscard]] QSizeF frameSize(const PipelineDocument* document, const PipelineRegistry* registry, double zoom);

// An endpoint split at its last ".": a step id may hold dots, a port id may not.
struct Endpoint {
    QString node;
    QString port;
    bool operator==(const Endpoint&) const = default;
};
[[nodiscard]] Endpoint splitEndpoint(QStringView endpoint);

// A wire's outline from an output to an input: forward as one curve, backward through the
// middle height when the rows are far enough apart, else hanging `drop` below the lower end
// (a loop always hangs). The bends' constants are points at every zoom.
struct WirePath {
    struct Segment {
        enum class Kind { Line, Cubic };
        Kind kind = Kind::Line;
        QPointF control1;
        QPointF control2;
        QPointF to;
        bool operator==(const Segment&) const = default;
    };
    QPointF start;
    std::vector<Segment> segments;
    bool hangs = false;
    // Where a loop's label sits: the bottom of a hanging wire, else the middle of its ends.
    QPointF labelPoint;
    bool operator==(const WirePath&) const = default;
};
[[nodiscard]] WirePath wirePath(QPointF from, QPointF to, bool loop, double drop);
// The shortest distance from the point to the wire's curve.
[[nodiscard]] double distanceToWire(const WirePath& path, QPointF point);

// A connection that can be drawn: both of its steps exist.
struct Wire {
    QString key;
    size_t edgeIndex = 0;
    WirePath path;
    std::optional<PipelineLoop> loop;
};
// The document's drawable connections, in its order.
[[nodiscard]] std::vector<Wire> wires(const PipelineDocument& document, const PipelineRegistry* registry, double zoom);

// The step whose card (with its margin) lies under the point; of overlapping cards the one
// drawn last, on top.
[[nodiscard]] std::optional<QString> cardAt(const PipelineDocument& document, const PipelineRegistry* registry, double zoom,
                                            QPointF point);
// The edge key of the connection whose curve passes within `kWireReach` of the point; the one
// drawn last when several do.
[[nodiscard]] std::optional<QString> wireAt(const PipelineDocument& document, const PipelineRegistry* registry, double zoom,
                                            QPointF point);
// The first output port of the step whose centre lies within max(12 x zoom, 10) points.
[[nodiscard]] std::optional<PipelinePortSpec> outputPortHit(const PipelineNode& node, const PipelineRegistry* registry,
                                                            double zoom, QPointF point);
// What a wire pulled from that output carries: its type, "any" without one or a module.
[[nodiscard]] QString wireType(const PipelineNode& node, QStringView portID, const PipelineRegistry* registry);

struct PortRef {
    QString node;
    QString port;
    bool operator==(const PortRef&) const = default;
};
// The accepting input port of another step nearest the point, closer than max(26 x zoom, 18)
// points; of ports equally near, the first in document order.
[[nodiscard]] std::optional<PortRef> dropTarget(const PipelineDocument& document, const PipelineRegistry* registry,
                                                double zoom, const QString& sourceNode, const QString& type, QPointF point);

// Where a step dragged by `translation` points from `start` lands: on multiples of 4 canvas
// units, never left of or above 0.
[[nodiscard]] QPointF movedPosition(QPointF start, QPointF translation, double zoom);
// A move starts once the pointer is more than this many points away.
inline constexpr double kMoveThreshold = 3;

// The zoom buttons step by a tenth, added and kept unrounded, between 50 % and 160 %.
[[nodiscard]] double zoomedOut(double zoom);
[[nodiscard]] double zoomedIn(double zoom);
// The zoom that shows the whole content in a view of that size: never above 100 % or below
// 50 %, on a multiple of 5 %; none for an empty view or content.
[[nodiscard]] std::optional<double> fittedZoom(QSizeF content, QSizeF view);
// "80%".
[[nodiscard]] QString zoomPercent(double zoom);

// A port's default label when the registry gives it none: an input names the types it takes, an
// output its verdict ("if passed") or the type it gives.
[[nodiscard]] QString inputPortLabel(const PipelinePortSpec& port, const PipelineRegistry* registry, bool ukrainian);
[[nodiscard]] QString outputPortLabel(const PipelinePortSpec& port, const PipelineRegistry* registry, bool ukrainian);
// The label a port shows: its own, else the default.
[[nodiscard]] QString portLabel(const PipelinePortSpec& port, bool input, const PipelineRegistry* registry, bool ukrainian);
// "back · at most 3", the number in the interface language's locale; "back · no limit" for 0.
[[nodiscard]] QString loopLabel(const PipelineLoop& loop);
// Space kept between two loop labels that would otherwise cover each other.
inline constexpr double kLoopLabelGap = 4;
// The loop labels' frames, each centred on its wire's label point as far as the others allow:
// loops ending at one step hang at the same height, so a label that would cover one placed
// before it (in document order) moves down below it. Sizes are points at every zoom.
[[nodiscard]] std::vector<QRectF> separatedLabels(const std::vector<QRectF>& wanted, double gap = kLoopLabelGap);

// The line under a card's title: the module's title, "Not in the engine yet" for a module
// the engine cannot run, the module key without a module; none when it would repeat the title.
struct ModuleLine {
    QString text;
    bool notInEngine = false;
    bool operator==(const ModuleLine&) const = default;
};
[[nodiscard]] std::optional<ModuleLine> moduleLine(const PipelineNode& node, const PipelineDocument* document,
                                                   const PipelineRegistry* registry, bool ukrainian,
                                                   pipelinelayout::Titles titles = pipelinelayout::Titles::AsTyped);

enum class CardBorder { Error, Selected, Rest };
enum class IssueMark { None, Error, Warning };
struct CardLook {
    CardBorder border = CardBorder::Rest;
    // Dashed unless the engine can run the step's module.
    bool dashed = true;
    bool selected = false;
    IssueMark mark = IssueMark::None;
    // Every finding on the step, one a line.
    QString issueText;
    bool operator==(const CardLook&) const = default;
};
[[nodiscard]] CardLook cardLook(const PipelineNode& node, const PipelineRegistry* registry,
                                const std::vector<PipelineIssue>& issues, const std::optional<QString>& selection,
                                bool ukrainian);

enum class WireTone { Selected, Loop, Rest };
[[nodiscard]] WireTone wireTone(const Wire& wire, const std::optional<QString>& selectedEdge);

// A new step of that module: its id, the module's defaults (none when it has none), beside
// the selected step or right of all the others. None without a document, a registry or the
// module.
[[nodiscard]] std::optional<PipelineNode> newStep(const PipelineDocument* document, const PipelineRegistry* registry,
                                                  const QString& moduleKey, const std::optional<QString>& selection);

} // namespace pipelinecanvas

} // namespace orvane
