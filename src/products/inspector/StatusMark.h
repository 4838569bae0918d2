#pragma once

#include <QString>

namespace orvane {

// The text of an engine or agent message without the status marks it begins with ("❌",
// "⚠️", "🚫", "⏸", "🗑"), walked once in that order, so marks are dropped only when they
// stand in that order. A mark counts only as a whole character as the reader sees it: a
// warning sign without its emoji selector, or a mark joined to what follows, stays. After a
// mark only blanks are trimmed, never line breaks.
[[nodiscard]] QString stripStatusMark(const QString& text);

} // namespace orvane
