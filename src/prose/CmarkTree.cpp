/*
 * Parses one UTF-8 markdown text into a cmark tree in the constructor and keeps parser and tree
 * until the destructor. The static readers need only a node, so they work on any node whose tree
 * still lives, and they give empty strings where cmark has nothing. flattenedText gathers a
 * subtree's words through literalOf.
 */
#include "prose/CmarkTree.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <mutex>

namespace orvane {

CmarkTree::CmarkTree(const QByteArray& utf8)
{
    // The library's registration sets a global without a lock.
    static std::once_flag registered;
    // Must come before the lookups below, which find extensions by name among the registered ones.
    // Threads arriving together wait here until the first has finished.
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    m_parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    if (!m_parser)
        return;
    // A name the library does not know is skipped, and the text is parsed without that extension.
    for (const char* name : { "autolink", "strikethrough", "tagfilter", "tasklist", "table" }) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(m_parser, extension);
    }
    cmark_parser_feed(m_parser, utf8.constData(), size_t(utf8.size()));
    m_document = cmark_parser_finish(m_parser);
}

CmarkTree::~CmarkTree()
{
    // The finished tree belongs to the caller of cmark_parser_finish, so freeing the parser alone
    // would leave it allocated. Either pointer may be null when the constructor stopped early.
    if (m_document)
        cmark_node_free(m_document);
    if (m_parser)
        cmark_parser_free(m_parser);
}

QString CmarkTree::typeOf(cmark_node* node)
{
    const char* type = cmark_node_get_type_string(node);
    return type ? QString::fromLatin1(type) : QString();
}

QString CmarkTree::literalOf(cmark_node* node)
{
    const char* literal = cmark_node_get_literal(node);
    return literal ? QString::fromUtf8(literal) : QString();
}

QString CmarkTree::urlOf(cmark_node* node)
{
    const char* url = cmark_node_get_url(node);
    return url ? QString::fromUtf8(url) : QString();
}

QString CmarkTree::flattenedText(cmark_node* node)
{
    QString out;
    cmark_iter* iter = cmark_iter_new(node);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node* current = cmark_iter_get_node(iter);
        // Containers are met twice, on entering and on leaving; counting only the first keeps text
        // and separators from doubling.
        if (event != CMARK_EVENT_ENTER)
            continue;
        const cmark_node_type type = cmark_node_get_type(current);
        // A paragraph or heading adds a space only when text came before without one, so heading
        // "A" followed by paragraph "B" gives "A B".
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE || type == CMARK_NODE_CODE_BLOCK
            || type == CMARK_NODE_HTML_INLINE || type == CMARK_NODE_HTML_BLOCK)
            out += literalOf(current);
        else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)
            out += u' ';
        else if (type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING)
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
    }
    cmark_iter_free(iter);
    return out.trimmed();
}

} // namespace orvane
