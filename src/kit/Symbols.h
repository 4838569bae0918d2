#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace orvane::kit {

// The few symbols the kit draws itself, painted as vector shapes in any colour.
enum class Symbol {
    CheckmarkCircleFill,
    ExclamationTriangleFill,
    // The pipeline canvas's marks and zoom controls.
    ExclamationOctagonFill,
    Minus,
    ArrowsOutward,
    InfoCircleFill,
    XMark,
    DocOnDoc,
    Checkmark,
    // The pipeline inspectors' glyphs.
    XMarkOctagon,
    CheckmarkShield,
    ExclamationShield,
    Trash,
    ArrowRight,
    ArrowUturnBackward,
    // The window frame's and sidebar's glyphs.
    MagnifyingGlass,
    SunMax,
    MoonStars,
    CircleLeftHalfFilled,
    SidebarTrailing,
    Plus,
    ChevronDown,
    ChevronUp,
    ChevronRight,
    Sparkles,
    Gearshape,
    ArrowDownCircleFill,
    ArrowClockwise,
    // The sidebar rows' and the palette's glyphs.
    Folder,
    Ellipsis,
    SquareAndPencil,
    Pin,
    PinFill,
    ArchiveBox,
    ClockArrows,
    Globe,
    ConnectedDots,
    Bubbles,
    CircleDotted,
    DocText,
    Flag,
    // The pipeline module categories' glyphs.
    Bolt,
    DocTextMagnifyingGlass,
    PersonCropSquare,
    WandAndStars,
    ArrowTriangleBranch,
    TrayAndArrowUp,
    Clock,
    // The editing chat's send button.
    ArrowUp,
    // The pipeline editor's header.
    ChevronLeft,
    ArrowUturnForward,
    PlusSquareOnSquare,
    // The phone link's button and panel.
    Iphone,
    IphoneRadiowaves,
    IphoneSlash,
    AppleLogo,
    ArrowDownCircle,
    PlayCircle,
    // The task and work item cards' marks, their result actions and the decision comments.
    Circle,
    CircleFill,
    PauseFill,
    PauseCircle,
    SquareGrid2x2,
    Questionmark,
    QuoteOpening,
    CheckmarkSealFill,
    ExclamationTriangle,
    PlayFill,
    TextBubble,
    QuestionmarkBubble,
    ListBulletRectangle,
    ArrowUpForwardSquare,
    ArrowTurnDownRight,
    ArrowTriangleMerge,
};

// Draws the symbol filling `box` (kept square and centred).
void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);

// The colour a fraction of the way from one colour to another, alpha included.
[[nodiscard]] QColor blendColors(const QColor& from, const QColor& to, qreal fraction);

} // namespace orvane::kit
