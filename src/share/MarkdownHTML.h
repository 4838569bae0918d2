#pragma once

#include <QString>

namespace orvane {

// HTML for shared markdown files and the share server's notice pages.
namespace MarkdownHTML {

// The five characters HTML gives meaning to, for element content and attribute values alike.
[[nodiscard]] QString escape(const QString& text);

} // namespace MarkdownHTML

} // namespace orvane
