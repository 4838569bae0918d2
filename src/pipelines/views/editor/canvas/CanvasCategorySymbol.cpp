/*
 * Looks a category name up in a small fixed table, first match winning, and falls back to one
 * general glyph.
 */
#include "pipelines/views/editor/canvas/CanvasCategorySymbol.h"

#include <utility>

namespace orvane {

kit::Symbol canvasCategorySymbol(const QString& category)
{
    static const std::pair<const char*, kit::Symbol> kNearest[] = {
        {"trigger", kit::Symbol::Flag},       {"prep", kit::Symbol::DocText},     {"agent", kit::Symbol::Sparkles},
        {"skill", kit::Symbol::Gearshape},    {"gate", kit::Symbol::Checkmark},   {"flow", kit::Symbol::ConnectedDots},
        {"out", kit::Symbol::ArchiveBox},
    };
    for (const auto& [known, symbol] : kNearest) {
        // The comparison is exact and case-sensitive: "gate" gives Checkmark, while "Gate" or an
        // empty category falls through to ClockArrows.
        if (category == QLatin1StringView(known))
            return symbol;
    }
    return kit::Symbol::ClockArrows;
}

} // namespace orvane
