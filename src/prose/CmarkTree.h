#pragma once

#include <QByteArray>
#include <QString>

struct cmark_node;
struct cmark_parser;

namespace orvane {

// One markdown text parsed by cmark-gfm with the extensions "autolink", "strikethrough",
// "tagfilter", "tasklist" and "table", attached in that order. The parser and the tree are
// freed together; nodes never outlive the tree. Safe from any thread (one tree per thread).
class CmarkTree final {
public:
    explicit CmarkTree(const QByteArray& utf8);
    ~CmarkTree();
    CmarkTree(const CmarkTree&) = delete;
    CmarkTree& operator=(const CmarkTree&) = delete;

    // The document node, or null when the parser could not be made or gave no document.
    [[nodiscard]] cmark_node* document() const { return m_document; }

    [[nodiscard]] static QString typeOf(cmark_node* node);
    [[nodiscard]] static QString literalOf(cmark_node* node);
    [[nodiscard]] static QString urlOf(cmark_node* node);
    // The plain text of a whole subtree, walked without recursion (for nesting past any limit).
    [[nodiscard]] static QString flattenedText(cmark_node* node);

private:
    cmark_parser* m_parser = nullptr;
    cmark_node* m_document = nullptr;
};

} // namespace orvane
