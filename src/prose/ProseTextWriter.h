#pragma once

#include "prose/ProseInk.h"
#include "prose/ProseInlineWriter.h"
#include "prose/ProseMarker.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QTextCursor>

#include <memory>
#include <optional>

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
};

// Writes one markdown text through cmark-gfm's node tree into one QTextDocument with the
// application's own typography. HTML is shown as text, never interpreted; nothing is loaded
// from outside the roots. Safe from any thread: it uses QImage only.
class ProseTextWriter final {
public:
    [[nodiscard]] static std::optional<ProseRender> render(const QString& markdown, const QStringList& roots,
                                                           ProseAppearance appearance);

    static constexpr int kMaxBlockDepth = 48;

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

    ProseTextWriter(QTextDocument& document, const QStringList& roots, ProseAppearance appearance);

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

    QTextDocument& m_document;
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
};

} // namespace orvane
