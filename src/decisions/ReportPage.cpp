/*
 * Builds a self-contained HTML page from a report's Markdown and recognises such pages later.
 * fromMarkdown() renders the text with cmark and sets it into a fixed frame with the style and a
 * marker; madeHere() searches the start of a file for that marker. Both use the same constant, so
 * changing it leaves pages written earlier unrecognised.
 */
#include "decisions/ReportPage.h"

#include "prose/CmarkTree.h"

#include <cmark-gfm.h>

#include <cstdlib>

namespace orvane {

namespace {

// The dark scheme only redefines the four colour variables; the rules below serve both schemes.
const char* const kReportPageStyle = R"(
:root { color-scheme: light dark; --ink: #202023; --muted: #626268; --rule: rgba(0,0,0,.075); --band: #F6F6F7; }
@media (prefers-color-scheme: dark) { :root { --ink: #F2F2F3; --muted: #B5B5BB; --rule: rgba(255,255,255,.075); --band: #19191A; } }
body { margin: 0; font: 15px/1.55 -apple-system, "Segoe UI", "Helvetica Neue", Arial, sans-serif; color: var(--ink); }
main { max-width: 760px; margin: 0 auto; padding: 40px 28px 64px; }
h1, h2, h3 { line-height: 1.25; }
a { color: #4B7510; }
code, pre { font-family: ui-monospace, "SF Mono", Menlo, monospace; font-size: 13px; background: var(--band); border-radius: 6px; }
code { padding: 1px 4px; }
pre { padding: 12px 14px; overflow-x: auto; }
pre code { padding: 0; background: none; }
table { border-collapse: collapse; }
th, td { border: 1px solid var(--rule); padding: 6px 10px; text-align: left; }
blockquote { margin: 0; padding-left: 14px; border-left: 3px solid var(--rule); color: var(--muted); }
img { max-width: 100%; }
)";

// Early in the head, so a short read of the file finds it.
const char* const kMadeHereMark = "<meta name=\"generator\" content=\"orvane-report-page\">";

} // namespace

bool ReportPage::madeHere(const QByteArray& head)
{
    // Only the first kHeadBytes are searched, so the whole marker has to lie within them.
    return head.left(kHeadBytes).contains(kMadeHereMark);
}

QString ReportPage::fromMarkdown(const QString& title, const QString& markdown)
{
    QString body;
    const CmarkTree tree(markdown.toUtf8());
    // If there is no document or no rendering, the body stays empty and the frame is still
    // returned complete.
    if (cmark_node* document = tree.document()) {
        // The safe default: raw HTML and javascript: links of the agent's text are not carried over.
        if (char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, nullptr)) {
            // The caller owns the buffer cmark returns; fromUtf8() copies it, so it can be freed
            // at once.
            body = QString::fromUtf8(html);
            std::free(html);
        }
    }
    // The marker stands before the title, so a long title cannot push it out of the searched
    // range. The title is plain text and is escaped, while the body is already HTML and goes in as
    // it is.
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n")
           + QString::fromLatin1(kMadeHereMark)
           + QStringLiteral("\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>")
           + title.toHtmlEscaped() + QStringLiteral("</title>\n<style>") + QString::fromUtf8(kReportPageStyle)
           + QStringLiteral("</style>\n</head>\n<body>\n<main>\n") + body + QStringLiteral("</main>\n</body>\n</html>\n");
}

} // namespace orvane
