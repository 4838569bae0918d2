#pragma once

#include "prose/ProseInk.h"
#include "prose/ProseMarker.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTextCharFormat>
#include <QUrl>

#include <optional>

struct cmark_node;
class QTextCursor;

namespace orvane {

class ProseTextSink;

// How one inline run looks; copied and changed per nesting level.
struct InlineStyle {
    qreal size = 13.5;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    bool monospaced = false;
    QColor color;
    std::optional<QColor> background;
    std::optional<QUrl> link;
    bool strike = false;

    [[nodiscard]] QTextCharFormat format() const;
};

// Writes the inline children of one block (text, breaks, code spans, inline HTML as text,
// emphasis, strong, strikethrough, links, images) at a cursor. Images that are file links to
// a picture inside the roots are decoded with limits and shown; all others show their alt text.
class ProseInlineWriter final {
public:
    ProseInlineWriter(QTextCursor& cursor, ProseTextSink& sink, QList<ProseMarker>& markers, const QStringList& roots,
                      ProseAppearance appearance);

    // Appends the node's inline children; returns the number of characters written.
    qsizetype write(cmark_node* block, const InlineStyle& style);

    [[nodiscard]] static QString plainText(cmark_node* node);

    // The picture shown for an image file inside the roots, decoded with a size check first,
    // at most 680 wide and 420 high; nothing for anything else.
    [[nodiscard]] static std::optional<QImage> imageFor(const QUrl& url, const QStringList& roots,
                                                        ProseAppearance appearance);

    static constexpr int kMaxDepth = 200;

private:
    void writeInlines(cmark_node* first, const InlineStyle& style, int depth);
    void append(const QString& text, const QTextCharFormat& format);
    void writeImage(cmark_node* node, const InlineStyle& style);

    QTextCursor& m_cursor;
    ProseTextSink& m_sink;
    QList<ProseMarker>& m_markers;
    const QStringList& m_roots;
    ProseAppearance m_appearance;
    bool m_afterLineBreak = false;
};

} // namespace orvane
