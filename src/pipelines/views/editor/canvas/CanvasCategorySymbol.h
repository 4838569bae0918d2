#pragma once

#include "kit/Symbols.h"

#include <QString>

namespace orvane {

// The symbol a step card shows for its module's category. The module palette owns the
// categories' symbols; until the canvas is joined to it, the kit's nearest glyphs stand in.
[[nodiscard]] kit::Symbol canvasCategorySymbol(const QString& category);

} // namespace orvane
