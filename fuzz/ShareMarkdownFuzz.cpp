// A shared markdown file as an agent or a download may have written it: rendered into the
// page the phone's browser gets. Besides not crashing, no markup of the file's own may come
// through: every tag in the page is one the renderer writes itself.
#include "share/MarkdownHTML.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orvane;

bool onlyOwnTags(const QString& page)
{
    static const QStringList kTags{
        QStringLiteral("!doctype"), QStringLiteral("html"), QStringLiteral("head"), QStringLiteral("meta"),
        QStringLiteral("title"), QStringLiteral("style"), QStringLiteral("body"), QStringLiteral("main"),
        QStringLiteral("article"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("p"),
        QStringLiteral("br"), QStringLiteral("pre"), QStringLiteral("code"), QStringLiteral("blockquote"),
        QStringLiteral("hr"), QStringLiteral("div"), QStringLiteral("table"), QStringLiteral("thead"),
        QStringLiteral("tbody"), QStringLiteral("tr"), QStringLiteral("th"), QStringLiteral("td"),
        QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("li"), QStringLiteral("a"),
        QStringLiteral("img"), QStringLiteral("strong"), QStringLiteral("em"), QStringLiteral("del")};
    for (qsizetype at = page.indexOf(u'<'); at >= 0; at = page.indexOf(u'<', at + 1)) {
        qsizetype end = at + 1;
        if (end < page.size() && page[end] == u'/')
            ++end;
        const qsizetype nameStart = end;
        while (end < page.size() && (page[end].isLetterOrNumber() || page[end] == u'!'))
            ++end;
        if (!kTags.contains(page.mid(nameStart, end - nameStart))) {
            std::fprintf(stderr, "unexpected markup: %s\n", qPrintable(page.mid(at, 80)));
            return false;
        }
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString markdown = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString page = MarkdownHTML::page(QStringLiteral("fuzz.md"), markdown);
    // Browsers drop tabs inside a scheme, so a link is judged without them.
    const QString lower = page.toLower().remove(u'\t');
    if (!onlyOwnTags(page) || lower.contains(QLatin1String("href=\"javascript:"))
        || lower.contains(QLatin1String("src=\"javascript:"))
        || !page.endsWith(QLatin1String("</article></main></body></html>"))) {
        std::fprintf(stderr, "markup from the file came through\n");
        std::abort();
    }
    return 0;
}
