#include "prose/ProseTextWriter.h"

#include "prose/CmarkTree.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cmath>
#include <numeric>

namespace orvane {

namespace {

constexpr qreal kBodyLineSpacing = 2.97;
constexpr qreal kCodeLineSpacing = 11.5 * 0.2;
constexpr qreal kMarkerColumn = 20.25;

std::optional<qreal> maxOf(std::optional<qreal> a, std::optional<qreal> b)
{
    if (a && b)
        return std::max(*a, *b);
    return a ? a : b;
}

QString withoutTrailingNewline(QString text)
{
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString asLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(u'\n', QChar::LineSeparator);
}

bool isSeparator(QChar c)
{
    return c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

} // namespace

ProseTextWriter::ProseTextWriter(const QStringList& roots, ProseAppearance appearance)
    : m_roots(roots)
    , m_appearance(appearance)
{
    startDocument();
}

ProseTextWriter::~ProseTextWriter() = default;

void ProseTextWriter::startDocument()
{
    m_current = std::make_unique<QTextDocument>();
    m_document = m_current.get();
    m_document->setUndoRedoEnabled(false);
    m_document->setDocumentMargin(0);
    m_document->setDefaultFont(ProseInk::font({}));
    m_cursor = QTextCursor(m_document);
    m_cursor.beginEditBlock();
    m_markers.clear();
    m_cellBreaks.clear();
    m_newlines.clear();
    m_paragraphStarts.clear();
    m_written = false;
    m_fresh = true;
    m_freshNewline = -1;
    m_partCells = 0;
    m_sink.endRun();
}

qsizetype ProseTextWriter::partCharacters() const
{
    return m_document->characterCount();
}

bool ProseTextWriter::partFull() const
{
    return m_written && (partCharacters() >= kPartCharacters || m_partCells >= kPartCells);
}

void ProseTextWriter::maybeNextPart(const BlockStyle& style)
{
    if (style.frames == 0 && partFull())
        nextPart();
}

ProseRender ProseTextWriter::finishPart()
{
    m_cursor.endEditBlock();
    ProseRender done;
    done.spacingBefore = std::exchange(m_spacingBefore, 0);
    finish(done);
    done.document = std::move(m_current);
    m_document = nullptr;
    return done;
}

void ProseTextWriter::nextPart()
{
    m_totalCharacters += partCharacters();
    m_totalCells += m_partCells;
    m_done.push_back(finishPart());
    if (!m_shownParts && (m_totalCharacters >= kShownCharacters || m_totalCells >= kShownCells)) {
        m_shownParts = m_partsBefore + qsizetype(m_done.size());
        m_cutTableRows = m_tableRows;
    }
    startDocument();
}

namespace {

// Where the given line (from 1) starts in the text; -1 past its end.
qsizetype lineStart(const QString& text, int line)
{
    qsizetype at = 0;
    for (int l = 1; l < line; ++l) {
        at = text.indexOf(u'\n', at);
        if (at < 0)
            return -1;
        ++at;
    }
    return at;
}

// Appended text can change a block before the last only through a reference or footnote
// definition, which links text anywhere; carriage returns would make the line count differ.
bool settlesBeforeLast(const QString& text)
{
    return !text.contains(QStringLiteral("]:")) && !text.contains(u'\r');
}

} // namespace

std::optional<ProseRenders> ProseTextWriter::render(const QString& markdown, const QStringList& roots,
                                                    ProseAppearance appearance, Growth growth, const Settled& known)
{
    // Characters QTextDocument keeps for its own structure never come from the text.
    QString text = markdown;
    for (QChar& c : text) {
        if (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1 || c == QChar::ParagraphSeparator
            || c == QChar::ObjectReplacementCharacter)
            c = QChar::ReplacementCharacter;
    }
    const CmarkTree tree(text.toUtf8());
    if (!tree.document())
        return std::nullopt;
    ProseTextWriter writer(roots, appearance);
    BlockStyle top;
    top.color = ProseInk::body(appearance);
    const bool settles = growth == Growth::Growing && settlesBeforeLast(text);
    if (cmark_node* last = cmark_node_last_child(tree.document()); settles && known && last && cmark_node_previous(last)) {
        const qsizetype from = lineStart(text, cmark_node_get_start_line(last));
        if (const std::optional<ProseSettled> state = from > 0 ? known(from) : std::nullopt) {
            // As the whole render stands when it reaches the last block, the settled parts done.
            writer.m_partsBefore = state->parts;
            writer.m_totalCharacters = state->characters;
            writer.m_totalCells = state->cells;
            writer.m_shownParts = state->shownParts;
            writer.m_cutTableRows = state->cutTableRows;
            writer.m_spacingBefore = state->spacingBefore;
            writer.writeBlock(last, top, 0);
            ProseRenders result;
            result.settledParts = state->parts;
            result.settledSource = from;
            result.settled = state;
            result.settledOmitted = true;
            result.parts = std::move(writer.m_done);
            result.parts.push_back(writer.finishPart());
            result.shownParts = writer.m_shownParts.value_or(state->parts + qsizetype(result.parts.size()));
            result.cutTableRows = writer.m_cutTableRows;
            return result;
        }
    }
    qsizetype settledParts = 0;
    qsizetype settledSource = -1;
    std::optional<ProseSettled> settled;
    cmark_node* previous = nullptr;
    for (cmark_node* node = cmark_node_first_child(tree.document()); node; node = cmark_node_next(node)) {
        if (previous) {
            writer.m_pending += gap(node, previous, false);
            writer.maybeNextPart(top);
        }
        if (settles && previous && !cmark_node_next(node)) {
            const qsizetype from = lineStart(text, cmark_node_get_start_line(node));
            // A part may have just ended at this block for its size.
            if (from > 0 && (writer.m_written || !writer.m_done.empty())) {
                // A document lays out no margin above its first block: the space between the
                // parts is the part's own, kept beside it. After a frame (a code block, quote,
                // table or rule) the whole text lays out none either.
                const qreal top = writer.takeTopSpace();
                const bool afterFrame = writer.m_fresh && writer.m_freshNewline >= 0;
                // Whole pixels, as the rows are placed: the part below sits within one of
                // where the whole text has it.
                const qreal before = afterFrame ? 0.0 : std::round(top);
                if (writer.m_written)
                    writer.nextPart();
                writer.m_spacingBefore = before;
                settledParts = qsizetype(writer.m_done.size());
                settledSource = from;
                settled = ProseSettled { settledParts, before, writer.m_totalCharacters, writer.m_totalCells,
                                         writer.m_shownParts, writer.m_cutTableRows };
            }
        }
        writer.writeBlock(node, top, 0);
        previous = node;
    }
    ProseRenders result;
    result.settledParts = settledParts;
    result.settledSource = settledSource;
    result.settled = settled;
    result.parts = std::move(writer.m_done);
    result.parts.push_back(writer.finishPart());
    result.shownParts = writer.m_shownParts.value_or(qsizetype(result.parts.size()));
    result.cutTableRows = writer.m_cutTableRows;
    return result;
}

InlineStyle ProseTextWriter::bodyStyle(const BlockStyle& style) const
{
    InlineStyle s;
    s.color = style.color;
    return s;
}

ProseTextWriter::Spacing ProseTextWriter::blockSpacing(cmark_node* node)
{
    auto own = [](cmark_node* n) -> Spacing {
        switch (cmark_node_get_type(n)) {
        case CMARK_NODE_PARAGRAPH:
        case CMARK_NODE_HTML_BLOCK:
            return { 0.0, 10.0 };
        case CMARK_NODE_HEADING:
            switch (cmark_node_get_heading_level(n)) {
            case 1: return { 16.0, 6.0 };
            case 2: return { 14.0, 5.0 };
            case 3: return { 12.0, 4.0 };
            default: return {};
            }
        case CMARK_NODE_CODE_BLOCK:
            return { 4.0, 12.0 };
        case CMARK_NODE_THEMATIC_BREAK:
            return { 12.0, 12.0 };
        case CMARK_NODE_BLOCK_QUOTE:
            return { 6.0, 10.0 };
        case CMARK_NODE_ITEM:
            return { 3.0, std::nullopt };
        default: {
            const QString type = CmarkTree::typeOf(n);
            if (type == u"table")
                return { 4.0, 12.0 };
            if (type == u"tasklist")
                return { 3.0, std::nullopt };
            return {};
        }
        }
    };
    const cmark_node_type type = cmark_node_get_type(node);
    const QString typeName = CmarkTree::typeOf(node);
    const bool combines = type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_ITEM || type == CMARK_NODE_LIST
        || typeName == u"tasklist";
    if (!combines)
        return own(node);
    // Every descendant's own pair folds in; walked without recursion, so depth costs nothing.
    Spacing out;
    cmark_iter* iter = cmark_iter_new(node);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node* current = cmark_iter_get_node(iter);
        if ((cmark_node_get_type(current) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE)
            continue;
        const Spacing s = own(current);
        out.before = maxOf(out.before, s.before);
        out.after = maxOf(out.after, s.after);
    }
    cmark_iter_free(iter);
    return out;
}

qreal ProseTextWriter::gap(cmark_node* next, cmark_node* previous, bool tight)
{
    const std::optional<qreal> before = blockSpacing(next).before;
    const std::optional<qreal> after = tight ? std::nullopt : blockSpacing(previous).after;
    return maxOf(before, after).value_or(8.0);
}

qreal ProseTextWriter::takeTopSpace()
{
    const qreal top = std::max(m_pending - m_lastLineSpacing, 0.0);
    m_pending = 0;
    m_lastLineSpacing = 0;
    return top;
}

void ProseTextWriter::breakLine()
{
    if (m_fresh) {
        // The separator of the frame just opened or closed already ends the line before.
        if (m_written && m_freshNewline >= 0)
            m_newlines.insert(m_freshNewline);
        m_fresh = false;
        m_freshNewline = -1;
        return;
    }
    if (!m_written)
        return;
    QTextCharFormat carried;
    const QTextCharFormat last = m_cursor.charFormat();
    carried.setFont(last.font(), QTextCharFormat::FontPropertiesAll);
    carried.setForeground(last.foreground());
    m_newlines.insert(m_cursor.position());
    m_cursor.insertBlock(QTextBlockFormat(), carried);
}

void ProseTextWriter::appendParagraph(const std::function<void()>& content, const BlockStyle& style, qreal indent,
                                      qreal lineSpacing, qreal minimumLineHeight)
{
    QTextBlockFormat format;
    format.setTopMargin(std::max(m_pending - m_lastLineSpacing, 0.0));
    format.setLeftMargin(indent);
    if (lineSpacing > 0)
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    else if (minimumLineHeight > 0)
        format.setLineHeight(minimumLineHeight, QTextBlockFormat::MinimumHeight);
    breakLine();
    m_paragraphStarts.insert(m_cursor.block().position());
    const qsizetype start = m_cursor.position();
    if (m_pendingMarker) {
        const PendingMarker marker = *m_pendingMarker;
        m_pendingMarker.reset();
        format.setTextIndent(marker.outer - indent);
        // Tab positions count from where the first line starts, the marker's outer edge.
        format.setTabPositions({ QTextOption::Tab(marker.column - marker.outer, QTextOption::RightTab),
                                 QTextOption::Tab(indent - marker.outer, QTextOption::LeftTab) });
        m_cursor.setBlockFormat(format);
        QTextCharFormat tab;
        tab.setFont(ProseInk::font({}), QTextCharFormat::FontPropertiesAll);
        tab.setForeground(marker.ink);
        tab.setProperty(kProseMarkerProperty, marker.copy);
        QTextCharFormat text = marker.format;
        text.setProperty(kProseMarkerProperty, marker.copy);
        m_cursor.insertText(QStringLiteral("\t"), tab);
        m_cursor.insertText(marker.text, text);
        m_cursor.insertText(QStringLiteral("\t"), tab);
        m_markers.append({ start, m_cursor.position() - start, marker.copy });
    } else {
        m_cursor.setBlockFormat(format);
    }
    m_sink.endRun();
    if (style.frames == 0) {
        // A paragraph too long for one part goes on in the next, its later lines unindented.
        QTextBlockFormat continued = format;
        continued.setTopMargin(0);
        continued.setTextIndent(0);
        continued.clearProperty(QTextFormat::TabPositions);
        m_sink.setContinuation(ProseTextSink::Continuation {
            [this] { return kPartCharacters - partCharacters(); },
            [this, continued] {
                nextPart();
                m_cursor.setBlockFormat(continued);
                m_paragraphStarts.insert(m_cursor.block().position());
                m_fresh = false;
                m_written = true;
            } });
    }
    content();
    m_sink.setContinuation(std::nullopt);
    if (m_cursor.position() > start)
        m_written = true;
    m_lastLineSpacing = lineSpacing;
    m_pending = 0;
}

void ProseTextWriter::writeInline(cmark_node* node, const InlineStyle& style)
{
    ProseInlineWriter(m_cursor, m_sink, m_markers, m_roots, m_appearance).write(node, style);
}

void ProseTextWriter::writeChildren(cmark_node* first, const BlockStyle& style, int level)
{
    cmark_node* previous = nullptr;
    for (cmark_node* node = first; node; node = cmark_node_next(node)) {
        if (previous) {
            m_pending += gap(node, previous, style.tight);
            maybeNextPart(style);
        }
        writeBlock(node, style, level);
        previous = node;
    }
}

void ProseTextWriter::writeBlock(cmark_node* node, const BlockStyle& style, int level)
{
    const InlineStyle body = bodyStyle(style);
    if (level > kMaxBlockDepth) {
        // Nesting past any sensible depth is shown as its plain text, without recursion.
        const QString text = CmarkTree::flattenedText(node);
        appendParagraph([&] { m_sink.insert(text, body.format()); }, style, style.indent, kBodyLineSpacing, 0);
        return;
    }
    const QString type = CmarkTree::typeOf(node);
    if (type == u"paragraph") {
        appendParagraph([&] { writeInline(node, body); }, style, style.indent, kBodyLineSpacing, 0);
    } else if (type == u"heading") {
        const int headingLevel = cmark_node_get_heading_level(node);
        if (headingLevel >= 1 && headingLevel <= 3) {
            InlineStyle heading = body;
            heading.size = headingLevel == 1 ? 16 : headingLevel == 2 ? 14.5 : 13.5;
            heading.weight = QFont::DemiBold;
            heading.color = ProseInk::heading(m_appearance);
            appendParagraph([&] { writeInline(node, heading); }, style, style.indent, 0,
                            ProseInk::headingLineHeight(headingLevel));
        } else {
            appendParagraph([&] { writeInline(node, body); }, style, style.indent, 0, 0);
        }
    } else if (type == u"html_block") {
        // Shown literally, tags included: never interpreted.
        const QString text = asLines(withoutTrailingNewline(CmarkTree::literalOf(node)));
        appendParagraph([&] { m_sink.insert(text, body.format()); }, style, style.indent, kBodyLineSpacing, 0);
    } else if (type == u"code_block") {
        writeCodeBlock(node, style);
    } else if (type == u"block_quote") {
        writeQuote(node, style, level);
    } else if (type == u"list") {
        writeList(node, style, level);
    } else if (type == u"thematic_break") {
        writeRule(style);
    } else if (type == u"table") {
        writeTable(node, style);
    } else if (cmark_node_first_child(node)) {
        appendParagraph([&] { writeInline(node, body); }, style, style.indent, kBodyLineSpacing, 0);
    }
}

QTextFrame* ProseTextWriter::beginFrame(ProseDecoration decoration, qreal marginLeft, qreal extraLeft)
{
    const qreal top = takeTopSpace();
    QTextFrameFormat format;
    format.setTopMargin(top);
    format.setLeftMargin(marginLeft + extraLeft);
    format.setPadding(0);
    format.setBorder(0);
    format.setProperty(ProseInk::kDecorationProperty, int(decoration));
    format.setProperty(ProseInk::kMarginLeftProperty, marginLeft);
    format.setProperty(ProseInk::kMarginTopProperty, top);
    if (!m_fresh) {
        m_freshNewline = m_cursor.position();
        m_fresh = true;
    }
    return m_cursor.insertFrame(format);
}

void ProseTextWriter::endFrame(QTextFrame* frame)
{
    const int end = frame->lastPosition();
    m_cursor.setPosition(end + 1);
    m_fresh = true;
    m_freshNewline = end;
}

void ProseTextWriter::writeCodeBlock(cmark_node* node, const BlockStyle& style)
{
    if (m_pendingMarker)
        appendParagraph([] {}, style, style.indent, kBodyLineSpacing, 0);
    const QString text = asLines(withoutTrailingNewline(CmarkTree::literalOf(node)));
    QTextFrame* frame = nullptr;
    auto open = [&] {
        frame = beginFrame(ProseDecoration::Code, std::max(style.indent, 0.0), 0);
        breakLine();
        // Qt ignores a frame's first and last block margins: the frame's padding gives 10 above,
        // the block's own 1 more at the sides, and a negative bottom margin takes the last line's
        // spacing back from the padding below (10 - 2.3 as drawn).
        QTextFrameFormat frameFormat = frame->frameFormat();
        frameFormat.setPadding(10);
        frameFormat.setBottomMargin(-kCodeLineSpacing);
        frame->setFrameFormat(frameFormat);
        QTextBlockFormat format;
        format.setLeftMargin(1);
        format.setRightMargin(1);
        format.setLineHeight(kCodeLineSpacing, QTextBlockFormat::LineDistanceHeight);
        format.setNonBreakableLines(false);
        m_cursor.setBlockFormat(format);
        m_paragraphStarts.insert(m_cursor.block().position());
        m_sink.endRun();
    };
    open();
    InlineStyle code;
    code.size = 11.5;
    code.monospaced = true;
    code.color = style.color;
    if (!text.isEmpty()) {
        if (style.frames == 0) {
            // A code block too long for one part goes on in a box of its own in the next.
            m_sink.setContinuation(ProseTextSink::Continuation {
                [this] { return kPartCharacters - partCharacters(); },
                [&] {
                    endFrame(frame);
                    nextPart();
                    open();
                    m_written = true;
                } });
        }
        m_sink.insert(text, code.format());
        m_sink.setContinuation(std::nullopt);
        m_written = true;
    }
    endFrame(frame);
    m_pending = 0;
    m_lastLineSpacing = 0;
}

void ProseTextWriter::writeQuote(cmark_node* node, const BlockStyle& style, int level)
{
    QTextFrame* frame = beginFrame(ProseDecoration::Quote, std::max(style.indent, 0.0), 12);
    BlockStyle inner = style;
    inner.frames += 1;
    inner.inQuote = true;
    inner.indent = 0;
    inner.color = ProseInk::quote(m_appearance);
    writeChildren(cmark_node_first_child(node), inner, level + 1);
    endFrame(frame);
}

void ProseTextWriter::writeList(cmark_node* node, const BlockStyle& style, int level)
{
    const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
    const int start = cmark_node_get_list_start(node);
    const bool tight = cmark_node_get_list_tight(node) != 0;
    QList<cmark_node*> items;
    for (cmark_node* item = cmark_node_first_child(node); item; item = cmark_node_next(item))
        items.append(item);
    const int depth = style.depth + 1;
    const bool taskList = std::any_of(items.begin(), items.end(), [](cmark_node* n) { return CmarkTree::typeOf(n) == u"tasklist"; });

    QTextCharFormat markerFormat;
    markerFormat.setForeground(style.color);
    qreal column = kMarkerColumn;
    if (taskList) {
        markerFormat.setFont(ProseInk::font({}), QTextCharFormat::FontPropertiesAll);
    } else if (ordered) {
        markerFormat.setFont(ProseInk::numberFont(), QTextCharFormat::FontPropertiesAll);
        if (!items.isEmpty()) {
            const qint64 last = qint64(start) + items.size() - 1;
            const qint64 widest = std::max(std::llabs(qint64(start)), std::llabs(last));
            const qsizetype digits = QString::number(widest).size();
            column = std::max(std::ceil(qreal(digits) * ProseInk::digitWidth() + ProseInk::periodWidth()), kMarkerColumn);
        }
    } else {
        markerFormat.setFont(ProseInk::bulletFont(), QTextCharFormat::FontPropertiesAll);
        markerFormat.setBaselineOffset(ProseInk::bulletBaselinePercent(std::min(depth, 3)));
    }
    const qreal contentIndent = style.indent + column + 9;
    BlockStyle inner = style;
    inner.indent = contentIndent;
    inner.depth = depth;
    inner.tight = tight;
    const QString indentation = QString(4 * (depth - 1), u' ');
    static const std::array<std::pair<QString, QString>, 3> bullets {
        std::pair { QStringLiteral("●"), QStringLiteral("•") }, std::pair { QStringLiteral("○"), QStringLiteral("◦") },
        std::pair { QStringLiteral("■"), QStringLiteral("▪") } };
    for (qsizetype i = 0; i < items.size(); ++i) {
        cmark_node* item = items.at(i);
        if (i > 0) {
            m_pending += gap(item, items.at(i - 1), tight);
            maybeNextPart(style);
        }
        PendingMarker marker;
        if (taskList) {
            const bool checked = CmarkTree::typeOf(item) == u"tasklist" && cmark_gfm_extensions_get_tasklist_item_checked(item);
            marker.text = checked ? QStringLiteral("☑") : QStringLiteral("☐");
            marker.copy = indentation + marker.text + u' ';
        } else if (ordered) {
            marker.text = QString::number(qint64(start) + i) + u'.';
            marker.copy = indentation + marker.text + u' ';
        } else {
            const auto& [shown, copied] = bullets.at(size_t(std::min(depth, 3) - 1));
            marker.text = shown;
            marker.copy = indentation + copied + u' ';
        }
        marker.format = markerFormat;
        marker.ink = style.color;
        marker.outer = style.indent;
        marker.column = style.indent + column;
        m_pendingMarker = marker;
        writeChildren(cmark_node_first_child(item), inner, level + 1);
        if (m_pendingMarker)
            appendParagraph([] {}, inner, contentIndent, kBodyLineSpacing, 0);
    }
}

void ProseTextWriter::writeTable(cmark_node* node, const BlockStyle& style)
{
    if (m_pendingMarker)
        appendParagraph([] {}, style, style.indent, kBodyLineSpacing, 0);
    QList<cmark_node*> rows;
    int columns = 0;
    qsizetype bodyRows = 0;
    for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
        rows.append(row);
        if (CmarkTree::typeOf(row) != u"table_header")
            ++bodyRows;
        int cells = 0;
        for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
            ++cells;
        columns = std::max(columns, cells);
    }
    if (rows.isEmpty() || columns == 0)
        return;
    const bool nested = style.frames > 0;
    // A table too large for one part is cut between rows; its pieces share column widths, so
    // the columns line up from one piece to the next.
    const bool cut = !nested && qsizetype(rows.size()) * columns > kPartCells;
    const QColor rule = ProseInk::rule(m_appearance);
    QTextTableFormat format;
    // Qt honours per-cell border widths only with collapsed borders; a nested table gets the
    // same look from its cells' zero left and top borders.
    format.setBorderCollapse(true);
    format.setBorder(1);
    format.setBorderBrush(rule);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setLeftMargin(std::max(style.indent, 0.0));
    format.setProperty(ProseInk::kMarginLeftProperty, std::max(style.indent, 0.0));
    if (cut) {
        QList<qsizetype> widest(columns, 3);
        for (cmark_node* row : std::as_const(rows)) {
            int c = 0;
            for (cmark_node* cell = cmark_node_first_child(row); cell && c < columns; cell = cmark_node_next(cell), ++c)
                widest[c] = std::clamp<qsizetype>(CmarkTree::flattenedText(cell).size(), widest[c], 40);
        }
        const qreal sum = std::accumulate(widest.begin(), widest.end(), qreal(0));
        QList<QTextLength> widths;
        for (const qsizetype w : std::as_const(widest))
            widths.append(QTextLength(QTextLength::PercentageLength, qreal(w) * 100 / sum));
        format.setColumnWidthConstraints(widths);
        m_tableRows = bodyRows;
    }
    qsizetype first = 0;
    while (first < rows.size()) {
        qsizetype count = rows.size() - first;
        if (cut) {
            if (first > 0 || (m_written && m_partCells + columns > kPartCells))
                nextPart();
            count = std::min(count, std::max<qsizetype>(1, (kPartCells - m_partCells) / columns));
        }
        const qreal top = first == 0 ? takeTopSpace() : 0;
        QTextTableFormat piece = format;
        piece.setTopMargin(top);
        piece.setProperty(ProseInk::kMarginTopProperty, top);
        if (!m_fresh) {
            m_freshNewline = m_cursor.position();
            m_fresh = true;
        }
        QTextTable* table = m_cursor.insertTable(int(count), columns, piece);
        for (int r = 0; r < count; ++r) {
            cmark_node* row = rows.at(first + r);
            const bool header = CmarkTree::typeOf(row) == u"table_header";
            InlineStyle rowStyle = bodyStyle(style);
            if (header) {
                rowStyle.weight = QFont::DemiBold;
                rowStyle.color = ProseInk::heading(m_appearance);
            }
            QList<cmark_node*> cells;
            for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
                cells.append(cell);
            for (int c = 0; c < columns; ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setTopPadding(5);
                cellFormat.setBottomPadding(5);
                cellFormat.setLeftPadding(9);
                cellFormat.setRightPadding(9);
                cellFormat.setBorder(1);
                cellFormat.setBorderBrush(rule);
                cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                if (nested && c >= 1)
                    cellFormat.setLeftBorder(0);
                if ((nested && r >= 1) || (first > 0 && r == 0))
                    cellFormat.setTopBorder(0);
                cell.setFormat(cellFormat);
                m_cursor = cell.firstCursorPosition();
                if (r == 0 && c == 0) {
                    breakLine();
                } else {
                    const qsizetype separator = cell.firstPosition() - 1;
                    if (c >= 1)
                        m_cellBreaks.append(separator);
                    m_newlines.insert(separator);
                    m_fresh = false;
                    m_freshNewline = -1;
                }
                m_paragraphStarts.insert(m_cursor.block().position());
                m_sink.endRun();
                const qsizetype before = m_cursor.position();
                if (c < cells.size())
                    writeInline(cells.at(c), rowStyle);
                if (m_cursor.position() == before)
                    m_cursor.insertText(QStringLiteral(" "), rowStyle.format());
                m_written = true;
            }
        }
        endFrame(table);
        m_partCells += count * columns;
        first += count;
    }
    m_tableRows.reset();
    m_pending = 0;
    m_lastLineSpacing = 0;
}

void ProseTextWriter::writeRule(const BlockStyle& style)
{
    QTextFrame* frame = beginFrame(ProseDecoration::Rule, std::max(style.indent, 0.0), 0);
    breakLine();
    QTextBlockFormat format;
    format.setLineHeight(1, QTextBlockFormat::FixedHeight);
    m_cursor.setBlockFormat(format);
    m_paragraphStarts.insert(m_cursor.block().position());
    QTextCharFormat space;
    space.setFont(ProseInk::ruleFont(), QTextCharFormat::FontPropertiesAll);
    space.setForeground(Qt::transparent);
    space.setProperty(kProseMarkerProperty, QString());
    const qsizetype at = m_cursor.position();
    m_cursor.insertText(QStringLiteral(" "), space);
    m_markers.append({ at, 1, QString() });
    m_written = true;
    endFrame(frame);
    m_pending = 0;
    m_lastLineSpacing = 0;
}

void ProseTextWriter::finish(ProseRender& render)
{
    // Blocks Qt adds around frames take no room; blocks written on purpose keep theirs.
    QTextBlockFormat none;
    none.setLineHeight(0, QTextBlockFormat::FixedHeight);
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty() && !m_paragraphStarts.contains(block.position()))
            QTextCursor(block).setBlockFormat(none);
    }
    const QString raw = m_document->toRawText();
    const qsizetype length = std::max<qsizetype>(m_document->characterCount() - 1, 0);
    QString out;
    out.reserve(length);
    QList<ProseMarker> markers = m_markers;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = i < raw.size() ? raw.at(i) : QChar(QChar::ParagraphSeparator);
        if (isSeparator(c)) {
            if (m_newlines.contains(i)) {
                out += u'\n';
            } else {
                out += c;
                markers.append({ i, 1, QString() });
            }
        } else if (c == QChar::LineSeparator) {
            out += u'\n';
        } else {
            out += c;
        }
    }
    std::sort(markers.begin(), markers.end(), [](const ProseMarker& a, const ProseMarker& b) { return a.start < b.start; });
    // Frame characters next to each other (or to a rule's space) read as one decoration run.
    QList<ProseMarker> merged;
    for (const ProseMarker& m : std::as_const(markers)) {
        if (!merged.isEmpty() && merged.last().end() == m.start && merged.last().copy.isEmpty() && m.copy.isEmpty()
            && isSeparator(out.at(m.start)))
            merged.last().length += m.length;
        else
            merged.append(m);
    }
    std::sort(m_cellBreaks.begin(), m_cellBreaks.end());
    render.markers = merged;
    render.cellBreaks = m_cellBreaks;
    render.out = out;
}

} // namespace orvane
