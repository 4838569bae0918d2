#pragma once

#include <QByteArray>
#include <QString>

namespace orvane {

// A standalone HTML page of a Markdown report, for the viewer and for agents that point at
// the page: its own styles, the title escaped, raw HTML and unsafe links of the Markdown
// left out. Pure; safe from any thread.
class ReportPage final {
public:
    [[nodiscard]] static QString fromMarkdown(const QString& title, const QString& markdown);
    // Whether the opening bytes of a file are those of a page made here: only such a page
    // may be replaced by a newer one, never a page someone wrote by hand.
    [[nodiscard]] static bool madeHere(const QByteArray& head);
    // How many opening bytes `madeHere` needs.
    static constexpr qint64 kHeadBytes = 512;
};

} // namespace orvane
