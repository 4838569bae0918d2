/*
 * Holds the CSS that the report pages carry inside themselves, in two sheets. baseStyle has the
 * colours, the fonts and the parts that both kinds of page use; taskStyle adds the contents list,
 * the stream sections and the check tables of a task report. The second builds on the first, so it
 * has to come after it in the same style element. The selectors are tied to the class names that
 * the HTML builders write, and a name changed on one side loses its styling on the other.
 */
#include "model/reports/ReportHTML.h"

namespace orvane {

// The style sheets are fixed texts. Font stacks start with the Mac's names and go on with
// the fonts a Linux desktop has.
const QString& ReportHTML::baseStyle()
{
    // Colours are custom properties on :root, and the dark block sets them again, so most rules
    // need no dark version. --brand and --brand-field are left out of it and look the same in both
    // schemes. A colour written straight into a rule, like that of the blocked chip, needs its own
    // dark rule placed after the light one, because a media query adds no specificity. For the
    // same reason the print block stands last: its light background and text must win when a dark
    // desktop prints.
    static const QString style = QStringLiteral(R"css(:root {
  color-scheme: light dark;
  --bg: #f6f6f7; --panel: #ffffff; --line: rgba(0,0,0,.075); --line-strong: rgba(0,0,0,.14);
  --text: #202023; --text-2: #626268; --text-3: #96969b;
  --accent: #4b7510; --accent-2: #3c5f0d; --green: #1f6b41;
  --brand: #c7f183; --brand-field: #16291c;
  --shadow: 0 1px 2px rgba(43,43,46,.05), 0 10px 26px rgba(43,43,46,.07);
  --font: -apple-system, BlinkMacSystemFont, "SF Pro Text", "SF Pro Display", "Helvetica Neue", system-ui, Cantarell, "Noto Sans", "DejaVu Sans", sans-serif;
  --mono: ui-monospace, SFMono-Regular, Menlo, "DejaVu Sans Mono", monospace;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #19191a; --panel: #242426; --line: rgba(255,255,255,.075); --line-strong: rgba(255,255,255,.13);
    --text: #f2f2f3; --text-2: #b5b5bb; --text-3: #77777e;
    --accent: #b4e76d; --accent-2: #c7f183; --green: #69c58c;
    --shadow: 0 1px 2px rgba(0,0,0,.2), 0 10px 26px rgba(0,0,0,.28);
  }
}
* { box-sizing: border-box; }
html, body { margin: 0; background: var(--bg); color: var(--text); }
body { font-family: var(--font); font-size: 14.5px; line-height: 1.5; -webkit-font-smoothing: antialiased; }
code, pre { font-family: var(--mono); }
a { color: var(--accent); }
.wrap { max-width: 940px; margin: 0 auto; padding: 54px 32px 80px; }
header { margin-bottom: 34px; }
.eyebrow, .tag, .chip, .badge, .block-h, .toc-h, .st, .attn .head {
  font-size: 9.5px; font-weight: 700; text-transform: uppercase; letter-spacing: .09em;
}
.eyebrow { color: var(--accent-2); margin: 22px 0 8px; font-size: 10px; }
h1 { font-size: 31px; font-weight: 600; line-height: 1.15; letter-spacing: -.01em; max-width: 24ch; margin: 0; }
.summary { color: var(--text-2); font-size: 15px; max-width: 66ch; margin: 12px 0 0; }
.brand { display: inline-flex; align-items: center; gap: 9px; color: var(--text); text-decoration: none; }
.plate { display: inline-flex; align-items: center; justify-content: center; width: 24px; height: 24px;
  border-radius: 6px; background: var(--brand-field); color: var(--brand); }
.word { font-size: 14px; font-weight: 600; }
.word em { font-style: normal; color: var(--text-3); font-weight: 500; }
.item { margin: 0 0 34px; }
.pair { display: grid; gap: 12px; }
.pair.two { grid-template-columns: 1fr 1fr; }
.pair.one { grid-template-columns: 1fr; justify-items: start; }
.pair.one .shot { max-width: 100%; width: fit-content; }
.pair.one .shot img { max-height: min(72vh, 680px); width: auto; max-width: 100%; }
@media (max-width: 760px) { .pair.two { grid-template-columns: 1fr; } }
.shot { background: var(--panel); border: 1px solid var(--line); border-radius: 12px; box-shadow: var(--shadow); overflow: hidden; }
.shot-head { height: 30px; display: flex; align-items: center; padding: 0 12px; border-bottom: 1px solid var(--line); }
.tag { color: var(--text-3); }
.shot.after .tag { color: var(--accent-2); }
.shot img { display: block; width: 100%; height: auto; }
figcaption { color: var(--text-2); font-size: 12.5px; margin-top: 11px; }
.media { margin: 0 0 34px; }
.media video { display: block; width: 100%; background: #000; border: 1px solid var(--line); border-radius: 12px; box-shadow: var(--shadow); }
.empty { color: var(--text-3); font-size: 14px; }
.note { font-size: 14.5px; }
footer { margin-top: 44px; padding-top: 16px; border-top: 1px solid var(--line); color: var(--text-3); font-size: 11px; }
.prose { max-width: 70ch; }
.prose h2 { font-size: 19px; font-weight: 620; margin: 30px 0 10px; }
.prose h3 { font-size: 15.5px; font-weight: 650; margin: 22px 0 8px; }
.prose h4 { font-size: 14px; font-weight: 650; color: var(--text-2); margin: 18px 0 6px; }
.prose p { font-size: 14.5px; line-height: 1.68; margin: 0 0 12px; }
.prose li { font-size: 14.5px; line-height: 1.62; }
.prose ul, .prose ol { padding-left: 22px; margin: 0 0 12px; }
.prose li::marker { color: var(--text-3); font-variant-numeric: tabular-nums; }
.prose strong { font-weight: 640; }
.prose code { font-size: 12.5px; background: var(--bg); border: 1px solid var(--line); border-radius: 5px; padding: 1px 4px; }
.prose pre { background: var(--bg); border: 1px solid var(--line); border-radius: 10px; padding: 12px 14px; overflow-x: auto; }
.prose pre code { background: none; border: 0; padding: 0; font-size: 12px; line-height: 1.55; }
.prose table.doc { width: 100%; border-collapse: separate; border-spacing: 0; font-size: 13px; background: var(--panel);
  border: 1px solid var(--line); border-radius: 10px; overflow: hidden; margin: 0 0 14px; }
.prose table.doc th, .prose table.doc td { text-align: left; padding: 8px 12px; border-bottom: 1px solid var(--line); }
.prose table.doc tbody tr:last-child td { border-bottom: 0; }
.prose table.doc th { color: var(--text-2); font-size: 11.5px; font-weight: 650; text-transform: uppercase; background: var(--bg); }
.prose hr { border: 0; border-top: 1px solid var(--line); margin: 22px 0; }
.prose blockquote { margin: 0 0 12px; padding-left: 14px; border-left: 2px solid var(--line-strong); color: var(--text-2); }
.answers { margin-top: 26px; }
.answer { border-top: 1px solid var(--line); padding-top: 18px; margin-bottom: 26px; }
.answer > h2 { display: flex; flex-wrap: wrap; align-items: baseline; gap: 10px; font-size: 17px; font-weight: 620; margin: 0 0 10px; }
.answer .num { flex: 1 1 auto; }
.answer .chip { border-radius: 999px; border: 1px solid var(--line-strong); color: var(--text-2); padding: 3px 9px; white-space: nowrap; }
.answer.closed .chip { color: var(--green); border-color: color-mix(in srgb, var(--green) 45%, transparent); }
.answer.partial .chip { color: var(--accent); border-color: color-mix(in srgb, var(--accent) 45%, transparent); }
.answer.blocked .chip, .answer.notclosed .chip { color: #c2410c; border-color: rgba(194,65,12,.45); }
@media (prefers-color-scheme: dark) {
  .answer.blocked .chip, .answer.notclosed .chip { color: #fb923c; border-color: rgba(251,146,60,.45); }
}
.answer .proof { margin-top: 14px; }
.proof .item { margin-bottom: 16px; }
.attn { background: var(--panel); border: 1px solid var(--line-strong); border-radius: 12px; box-shadow: var(--shadow);
  padding: 16px 20px; margin-top: 22px; }
.attn .head { color: var(--accent-2); margin: 0 0 8px; }
.attn ul { padding-left: 20px; margin: 0; }
.attn li { font-size: 14px; line-height: 1.6; margin-bottom: 5px; }
@media print {
  :root { --bg: #ffffff; --panel: #ffffff; --line: rgba(0,0,0,.14); --text: #111113; --text-2: #4a4a52; --text-3: #7a7a82; --shadow: none; }
  .wrap { max-width: none; padding: 24px 26px; }
  .item, .shot, .media { break-inside: avoid; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
})css");
    // Some sizes depend on each other. A single shot is held to min(72vh, 680px): in a window
    // 800px high that is 576px, and at 1000px the 72vh would be 720px, so 680px applies. A pair of
    // shots falls to one column at 760px and below, through a rule that must follow the two-column
    // one. The .prose rules cover h2 to h4, the heading levels that prose can write. In print,
    // break-inside keeps a shot on one page, and the exact colour setting asks the browser to keep
    // backgrounds it would otherwise leave out.
    return style;
}

// Not usable alone: it reads --text-3, --line, --green, --mono and others that only baseStyle
// declares, and without them those var() values would be invalid. The small capital look of
// .badge, .block-h, .toc-h and .st also comes from a shared rule there, so here they get little
// more than colour and spacing. .gate-h is not in that shared rule and states its size, weight and
// spacing itself.
const QString& ReportHTML::taskStyle()
{
    // The classes after .st are the raw status words that statusClass lets through, not the words
    // shown to the reader: a skipped check reads "not run" but is styled by .st.skipped. The reds
    // of .badge.failed and .st.fail are fixed values, so each has a dark rule after it. In print a
    // stream may run over several pages, while its head is kept with the block that follows, so a
    // title is not left alone at the foot of a page.
    static const QString style = QStringLiteral(R"css(.context { color: var(--text-3); font-size: 11.5px; margin-top: 14px; }
.toc { border-top: 1px solid var(--line-strong); border-bottom: 1px solid var(--line); margin-bottom: 40px; padding: 12px 0 6px; }
.toc-h { color: var(--text-3); margin: 0 0 6px; }
.toc ol { list-style: none; margin: 0; padding: 0; }
.toc li { border-top: 1px solid var(--line); }
.toc li:first-child { border-top: 0; }
.toc a { display: flex; align-items: center; gap: 11px; padding: 9px 0; color: var(--text); text-decoration: none; }
.toc-n { color: var(--text-3); font-variant-numeric: tabular-nums; min-width: 1.5em; }
.toc-t { flex: 1 1 auto; }
.toc a:hover .toc-t { text-decoration: underline; }
.badge { border-radius: 5px; padding: 3px 7px; white-space: nowrap; }
.badge.delivered { color: var(--green); background: color-mix(in srgb, var(--green) 12%, transparent); }
.badge.failed { color: #c0392f; background: rgba(192,57,47,.11); }
.badge.unfinished { color: var(--text-2); background: var(--line); }
@media (prefers-color-scheme: dark) { .badge.failed { color: #f08a80; background: rgba(240,138,128,.13); } }
.stream { margin-bottom: 46px; }
.stream-head { display: flex; align-items: center; gap: 12px; padding-bottom: 12px; margin-bottom: 16px; border-bottom: 1px solid var(--line-strong); }
.stream-n { color: var(--text-3); font-variant-numeric: tabular-nums; font-weight: 600; }
.stream-id { flex: 1 1 auto; }
.stream h2 { font-size: 19px; font-weight: 600; margin: 0; }
.where { color: var(--text-3); font-size: 11.5px; margin: 2px 0 0; }
.stream-summary { color: var(--text-2); font-size: 14px; max-width: 70ch; }
.gate { display: flex; flex-direction: column; gap: 4px; background: rgba(196,120,32,.09); border: 1px solid rgba(196,120,32,.2);
  border-radius: 9px; padding: 10px 14px; margin: 0 0 20px; }
.gate-h { color: #a86a1c; font-size: 9.5px; font-weight: 700; text-transform: uppercase; letter-spacing: .09em; }
.gate-b { color: var(--text-2); font-size: 13px; }
@media (prefers-color-scheme: dark) { .gate-h { color: #e0a75c; } }
.block-h { color: var(--text-3); margin: 0 0 8px; }
.evidence, .changes, .findings { margin-top: 20px; }
.evidence table { width: 100%; border-collapse: collapse; font-size: 12.5px; }
.evidence td { padding: 7px 8px 7px 0; border-top: 1px solid var(--line); vertical-align: top; }
.evidence tr:first-child td { border-top: 0; }
.crit { width: 26%; font-weight: 500; }
.cmd { color: var(--text-3); font-family: var(--mono); font-size: 11.5px; }
.crit-note { display: block; color: var(--text-2); font-family: var(--font); margin-top: 3px; }
.st { color: var(--text-3); }
.st.pass { color: var(--green); }
.st.fail { color: #c0392f; }
@media (prefers-color-scheme: dark) { .st.fail { color: #f08a80; } }
.st.inconclusive, .st.unknown, .st.skipped { color: var(--text-3); }
.stat { font-size: 12.5px; color: var(--text-2); font-variant-numeric: tabular-nums; margin: 0 0 6px; }
.commits, .findings ul { font-size: 12.5px; color: var(--text-2); margin: 0; padding-left: 20px; }
@media print {
  .stream { break-inside: auto; }
  .stream-head { break-after: avoid; }
  .toc a { color: #111113; }
})css");
    // The caller gets a reference to the one shared text, and joining it to the base sheet makes a
    // new string. Both sheets go into the page unescaped, so neither may contain a closing style
    // tag. Percent signs, as in the 26% column width, do no harm because the page is joined with +
    // and never filled in through arg().
    return style;
}

} // namespace orvane
