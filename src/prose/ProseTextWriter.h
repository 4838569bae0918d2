#pragma once

#include "prose/ProseInk.h"
#include "prose/ProseInlineWriter.h"
#include "prose/ProseMarker.h"
#include "prose/ProseTextSink.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct cmark_node;
class QTextDocument;
class QTextFrame;

namespace orvane {

// What one render gives: the document and, in its positions, the decoration runs, the
// newlines between two cells of a table row, and the displayed text.
struct ProseRender {
    std::unique_ptr<QTextDocument> document;
    QList<ProseMarker> markers;     // ascending, never overlapping
    QList<qsizetype> cellBreaks;    // cell separators that copy and search as a tab
    // One character per document position: text as shown, "\n" for a line break (frame and
    // block characters included), the frame characters themselves where they are markers.
    QString out;
    // Room above the part, between it and the part before.
    qreal spacingBefore = 0;
};

// Where a growing text's settled blocks left the writer: with their parts kept from an earlier
// render of the same settled text, its last block is written alone from here.
struct ProseSettled {
    qsizetype parts = 0;
    qreal spacingBefore = 0; // above the last block's part
    qsizetype characters = 0;
    qsizetype cells = 0;
    std::optional<qsizetype> shownParts;
    std::optional<qsizetype> cutTableRows;
};

// A render in parts, each a document of its own, so that no one layout grows with the whole
// text; a view shows the first `shownParts` until asked for the rest.
struct ProseRenders {
    std::vector<ProseRender> parts;
    qsizetype shownParts = 0;
    // The body rows of the table the shown parts end inside, if they do.
    std::optional<qsizetype> cutTableRows;
    // For a growing text: the parts before this one hold the blocks of the text's first
    // `settledSource` characters, which what is appended can no longer change; -1 when none.
    qsizetype settledParts = 0;
    qsizetype settledSource = -1;
    std::optional<ProseSettled> settled;
    // The settled parts were not written again (the caller has them): `parts` holds only what
    // follows them.
    bool settledOmitted = false;
};

// Writes one markdown text through cmark-gfm's node tree into one QTextDocument with the
// application's own typography. HTML is shown as text, never interpreted; nothing is loaded
// from outside the roots. Safe from any thread: it uses QImage only.
class ProseTextWriter final {
public:
    // A growing text (an answer still streaming in) has its last top-level block in a part of
    // its own, so each addition lays out that block alone; what it shows is the same.
    enum class Growth { Whole, Growing };
    // Asked, for a growing text, with the length of its settled start: where an earlier render
    // of that same start left the writer, when its parts are at hand.
    using Settled = std::function<std::optional<ProseSettled>(qsizetype settledSource)>;
    [[nodiscard]] static std::optional<ProseRenders> render(const QString& markdown, const QStringList& roots,
                                                            ProseAppearance appearance, Growth growth = Growth::Whole,
                                                            const Settled& known = {});

    static constexpr int kMaxBlockDepth = 48;
    // A part ends at the first place it may after it holds this many characters or table
    // cells: between blocks, between table rows, or inside a paragraph's or code block's
    // text, never inside a quote or a table cell.
    static constexpr qsizetype kPartCharacters = 50'000;
    static constexpr qsizetype kPartCells = 1'000;
    // The parts shown before "show all" end with the first that brings the total this far.
    static constexpr qsizetype kShownCharacters = 200'000;
    static constexpr qsizetype kShownCells = 1'000;

private:
    struct BlockStyle {
        int frames = 0;     // nesting of quotes and cells around the block
        bool inQuote = false;
        qreal indent = 0;
        int depth = 0;
        bool tight = false;
        QColor color;
    };
    struct PendingMarker {
        QString text;
        QString copy;
        QTextCharFormat format;
        QColor ink;
        qreal outer = 0;
        qreal column = 0;
    };
    struct Spacing {
        std::optional<qreal> before;
        std::optional<qreal> after;
    };

    ProseTextWriter(const QStringList& roots, ProseAppearance appearance);
    ~ProseTextWriter();

    void startDocument();
    [[nodiscard]] qsizetype partCharacters() const;
    [[nodiscard]] bool partFull() const;
    // Begins a new part when this one is full and the place allows it.
    void maybeNextPart(const BlockStyle& style);
    void nextPart();
    ProseRender finishPart();

    void writeBlock(cmark_node* node, const BlockStyle& style, int level);
    void writeChildren(cmark_node* first, const BlockStyle& style, int level);
    [[nodiscard]] static qreal gap(cmark_node* next, cmark_node* previous, bool tight);
    [[nodiscard]] static Spacing blockSpacing(cmark_node* node);
    [[nodiscard]] qreal takeTopSpace();
    void appendParagraph(const std::function<void()>& content, const BlockStyle& style, qreal indent,
                         qreal lineSpacing, qreal minimumLineHeight);
    void breakLine();
    void writeCodeBlock(cmark_node* node, const BlockStyle& style);
    void writeQuote(cmark_node* node, const BlockStyle& style, int level);
    void writeList(cmark_node* node, const BlockStyle& style, int level);
    void writeTable(cmark_node* node, const BlockStyle& style);
    void writeRule(const BlockStyle& style);
    void writeInline(cmark_node* node, const InlineStyle& style);
    [[nodiscard]] InlineStyle bodyStyle(const BlockStyle& style) const;
    QTextFrame* beginFrame(ProseDecoration decoration, qreal marginLeft, qreal extraLeft);
    void endFrame(QTextFrame* frame);
    void finish(ProseRender& render);

    std::unique_ptr<QTextDocument> m_current;
    QTextDocument* m_document = nullptr;
    QTextCursor m_cursor;
    const QStringList& m_roots;
    ProseAppearance m_appearance;
    QList<ProseMarker> m_markers;
    QList<qsizetype> m_cellBreaks;
    QSet<qsizetype> m_newlines;          // separator characters that stand for a line break
    QSet<qsizetype> m_paragraphStarts;   // blocks written on purpose (kept even when empty)
    qreal m_pending = 0;
    qreal m_lastLineSpacing = 0;
    std::optional<PendingMarker> m_pendingMarker;
    bool m_written = false;              // anything is in the document
    bool m_fresh = true;                 // the cursor stands in an empty block nothing has used
    qsizetype m_freshNewline = -1;       // the separator that ends what was written before it
    ProseTextSink m_sink { m_cursor, m_markers };
    std::vector<ProseRender> m_done;      // the parts before the current one
    qsizetype m_partCells = 0;
    qsizetype m_totalCharacters = 0;      // of the finished parts
    qsizetype m_totalCells = 0;
    std::optional<qsizetype> m_shownParts;
    std::optional<qsizetype> m_cutTableRows;
    std::optional<qsizetype> m_tableRows; // body rows of the table being cut into parts
    qreal m_spacingBefore = 0;           // of the current part
    qsizetype m_partsBefore = 0;         // finished parts not written by this writer
};

} // namespace orvane
