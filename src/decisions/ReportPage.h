#pragma once

#include <QString>

namespace orvane {

// A standalone HTML page of a Markdown report, for the viewer and for agents that point at
// the page: its own styles, the title escaped, raw HTML and unsafe links of the Markdown
// left out. Pure; safe from any thread.
class ReportPage final {
public:
    [[nodiscard]] static QString fromMarkdown(const QString& title, const QString& markdown);
};

} // namespace orvane
