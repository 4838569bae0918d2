#include "prose/ProseInlineWriter.h"

#include "prose/CmarkTree.h"
#include "prose/FilePathLinks.h"
#include "prose/ProseTextSink.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <cmark-gfm.h>

#include <cmath>

namespace orvane {

namespace {

constexpr qreal kMaxImageWidth = 680;
constexpr qreal kMaxImageHeight = 420;
// A picture larger than this is never decoded, whatever it is scaled to.
constexpr qint64 kMaxImagePixels = 64LL * 1024 * 1024;

std::optional<QUrl> urlFrom(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

QTextCharFormat InlineStyle::format() const
{
    QTextCharFormat f;
    f.setFont(ProseInk::font({ size, weight, italic, monospaced }), QTextCharFormat::FontPropertiesAll);
    f.setForeground(color);
    if (background)
        f.setBackground(*background);
    if (link) {
        f.setAnchor(true);
        f.setAnchorHref(link->toString(QUrl::FullyEncoded));
    }
    if (strike)
        f.setFontStrikeOut(true);
    return f;
}

ProseInlineWriter::ProseInlineWriter(QTextCursor& cursor, ProseTextSink& sink, QList<ProseMarker>& markers,
                                     const QStringList& roots, ProseAppearance appearance)
    : m_cursor(cursor)
    , m_sink(sink)
    , m_markers(markers)
    , m_roots(roots)
    , m_appearance(appearance)
{
}

qsizetype ProseInlineWriter::write(cmark_node* block, const InlineStyle& style)
{
    const qsizetype start = m_cursor.position();
    m_afterLineBreak = false;
    writeInlines(cmark_node_first_child(block), style, 0);
    return m_cursor.position() - start;
}

void ProseInlineWriter::append(const QString& text, const QTextCharFormat& format)
{
    if (!text.isEmpty())
        m_sink.insert(text, format);
}

void ProseInlineWriter::writeInlines(cmark_node* first, const InlineStyle& style, int depth)
{
    for (cmark_node* node = first; node; node = cmark_node_next(node)) {
        if (depth >= kMaxDepth) {
            // Nesting past any sensible depth is written as its plain text, without recursion.
            append(CmarkTree::flattenedText(node), style.format());
            continue;
        }
        const QString type = CmarkTree::typeOf(node);
        if (type == u"text") {
            QString literal = CmarkTree::literalOf(node);
            if (m_afterLineBreak) {
                m_afterLineBreak = false;
                qsizetype i = 0;
                while (i < literal.size() && literal.at(i).isSpace())
                    ++i;
                literal = literal.mid(i);
            }
            append(literal.replace(u'\n', QChar::LineSeparator), style.format());
        } else if (type == u"softbreak") {
            if (m_afterLineBreak)
                m_afterLineBreak = false;
            else
                append(QStringLiteral(" "), style.format());
        } else if (type == u"linebreak") {
            append(QString(QChar::LineSeparator), style.format());
        } else if (type == u"code") {
            InlineStyle code = style;
            code.monospaced = true;
            code.size = 12;
            code.color = ProseInk::heading(m_appearance);
            code.background = ProseInk::codeFill(m_appearance);
            append(CmarkTree::literalOf(node).replace(u'\n', u' '), code.format());
        } else if (type == u"html_inline") {
            const QString literal = CmarkTree::literalOf(node);
            QString compact;
            for (const QChar c : literal) {
                if (!c.isSpace())
                    compact += c.toLower();
            }
            if (compact == u"<br>" || compact == u"<br/>") {
                append(QString(QChar::LineSeparator), style.format());
                m_afterLineBreak = true;
            } else {
                append(QString(literal).replace(u'\n', QChar::LineSeparator), style.format());
            }
        } else if (type == u"emph") {
            InlineStyle s = style;
            s.italic = true;
            writeInlines(cmark_node_first_child(node), s, depth + 1);
        } else if (type == u"strong") {
            InlineStyle s = style;
            s.weight = QFont::DemiBold;
            s.color = ProseInk::heading(m_appearance);
            writeInlines(cmark_node_first_child(node), s, depth + 1);
        } else if (type == u"strikethrough") {
            InlineStyle s = style;
            s.strike = true;
            writeInlines(cmark_node_first_child(node), s, depth + 1);
        } else if (type == u"link") {
            InlineStyle s = style;
            s.color = ProseInk::link(m_appearance);
            s.link = urlFrom(CmarkTree::urlOf(node));
            writeInlines(cmark_node_first_child(node), s, depth + 1);
        } else if (type == u"image") {
            writeImage(node, style);
        } else {
            writeInlines(cmark_node_first_child(node), style, depth + 1);
        }
    }
}

QString ProseInlineWriter::plainText(cmark_node* node)
{
    const QString type = CmarkTree::typeOf(node);
    if (type == u"text" || type == u"code" || type == u"html_inline")
        return CmarkTree::literalOf(node);
    if (type == u"softbreak")
        return QStringLiteral(" ");
    if (type == u"linebreak")
        return QStringLiteral("\n");
    if (type == u"image") {
        QString out;
        for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
            out += plainText(child);
        return out;
    }
    return {};
}

void ProseInlineWriter::writeImage(cmark_node* node, const InlineStyle& style)
{
    QString alt;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
        alt += plainText(child);
    const QString raw = CmarkTree::urlOf(node);
    const std::optional<QUrl> url = urlFrom(raw);
    const std::optional<QString> file = url ? FilePathLinks::fileURL(*url, m_roots) : std::nullopt;
    if (alt.isEmpty()) {
        if (file)
            alt = QFileInfo(*file).fileName();
        else if (url && !url->fileName().isEmpty())
            alt = url->fileName();
        else
            alt = raw;
    }
    InlineStyle s = style;
    s.color = ProseInk::link(m_appearance);
    s.link = url;
    QTextCharFormat format = s.format();
    format.setProperty(kProseMarkerProperty, alt);
    const qsizetype start = m_cursor.position();
    std::optional<QImage> picture = url ? imageFor(*url, m_roots, m_appearance) : std::nullopt;
    if (picture) {
        const QString name = QStringLiteral("orvane-prose-image:%1").arg(start);
        m_cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), *picture);
        QTextImageFormat image;
        image.merge(format);
        image.setName(name);
        image.setWidth(picture->width());
        image.setHeight(picture->height());
        m_cursor.insertImage(image);
        m_sink.endRun();
    } else {
        // The alt text stays in one part: its marker copies it whole, breaks included.
        m_sink.insertWhole(alt, format);
        while (!m_markers.isEmpty() && m_markers.last().start >= start)
            m_markers.removeLast();
    }
    const qsizetype length = m_cursor.position() - start;
    if (length > 0)
        m_markers.append({ start, length, alt });
}

std::optional<QImage> ProseInlineWriter::imageFor(const QUrl& url, const QStringList& roots, ProseAppearance appearance)
{
    const std::optional<QString> file = FilePathLinks::fileURL(url, roots);
    if (!file)
        return std::nullopt;
    static const QStringList kinds { "png", "jpg", "jpeg", "gif", "heic", "webp", "tiff", "bmp" };
    if (!kinds.contains(QFileInfo(*file).suffix().toLower()) || !QFileInfo(*file).isFile())
        return std::nullopt;
    QImageReader reader(*file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0
        || qint64(size.width()) * qint64(size.height()) > kMaxImagePixels)
        return std::nullopt;
    const qreal scale = std::min(kMaxImageHeight / size.height(), std::min(kMaxImageWidth / size.width(), 1.0));
    const QSize shown(std::max(1, int(std::floor(size.width() * scale))), std::max(1, int(std::floor(size.height() * scale))));
    if (shown != size)
        reader.setScaledSize(shown);
    QImage loaded = reader.read();
    if (loaded.isNull())
        return std::nullopt;
    QImage out(shown, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(0, 0, shown.width(), shown.height());
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.save();
    painter.setClipPath(path);
    painter.drawImage(r, loaded);
    painter.restore();
    painter.setPen(QPen(ProseInk::rule(appearance), 1));
    painter.drawPath(path);
    painter.end();
    return out;
}

} // namespace orvane
