/*
 * Reads a feed in one forward pass over the XML tokens and turns finished entries into watch
 * items. Text gathers in one buffer between tags; an end tag inside an entry files it under a
 * field, and the entry's own end tag builds the item. RSS and Atom share the path, their differing
 * tag names falling into the same four fields.
 */
#include "automations/web/FeedParser.h"

#include <QTimeZone>
#include <QXmlStreamReader>

namespace orvane {

namespace {

// An entry's time, when its text reads: RSS writes RFC 2822, Atom ISO 8601.
std::optional<QDateTime> entryTime(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const Qt::DateFormat format : {Qt::RFC2822Date, Qt::ISODateWithMs}) {
        const QDateTime at = QDateTime::fromString(text, format);
        if (at.isValid())
            return at.toUTC();
    }
    return std::nullopt;
}

struct Entry {
    QString title;
    QString link;
    QString guid;
    QString time;
};

} // namespace

FeedParser::Reading FeedParser::read(const QByteArray& document)
{
    std::vector<WatchItem> items;
    QXmlStreamReader xml(document);
    // Names are matched as written, prefix and all: "dc:title" is not a title, and an
    // undeclared prefix is no error.
    xml.setNamespaceProcessing(false);
    // Keeps the feed's own title and link, which stand outside the entries, from being taken for
    // an entry's.
    bool inEntry = false;
    QString text;
    Entry entry;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = xml.qualifiedName().toString().toLower();
            if (name == u"item" || name == u"entry") {
                inEntry = true;
                entry = {};
            }
            // Atom puts the address in href, RSS in the element's text. An href taken here
            // survives the end tag, where firstWins leaves a filled field alone.
            if (inEntry && name == u"link" && entry.link.isEmpty()) {
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    if (attribute.qualifiedName() == u"href") {
                        entry.link = attribute.value().toString();
                        break;
                    }
                }
            }
            text.clear();
            break;
        }
        // Appended, since one text may arrive in several pieces.
        case QXmlStreamReader::Characters:
            // CDATA sections arrive here too.
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (!inEntry)
                break;
            const QString name = xml.qualifiedName().toString().toLower();
            const QString value = text.trimmed();
            // A later element for a filled field, such as a second link, changes nothing; an empty
            // one leaves the place to the next.
            auto firstWins = [&value](QString& field) {
                if (field.isEmpty())
                    field = value;
            };
            if (name == u"title")
                firstWins(entry.title);
            else if (name == u"link")
                firstWins(entry.link);
            else if (name == u"guid" || name == u"id")
                firstWins(entry.guid);
            else if (name == u"pubdate" || name == u"updated" || name == u"published")
                firstWins(entry.time);
            else if (name == u"item" || name == u"entry") {
                inEntry = false;
                // The guid comes first, then the link: guid "a1" gives the id "feed:a1"; with
                // neither of them, the title "News" gives "feed:News". An entry with none of the
                // three is dropped, having nothing to be recognised by.
                const QString key =
                    !entry.guid.isEmpty() ? entry.guid : (!entry.link.isEmpty() ? entry.link : entry.title);
                if (!key.isEmpty()) {
                    WatchItem item;
                    item.id = QStringLiteral("feed:") + key;
                    item.title = entry.title.isEmpty() ? key : entry.title;
                    if (!entry.link.isEmpty())
                        item.link = entry.link;
                    item.at = entryTime(entry.time);
                    items.push_back(std::move(item));
                }
            }
            text.clear();
            break;
        }
        default:
            break;
        }
    }
    Reading reading{std::move(items), std::nullopt};
    if (xml.hasError())
        reading.error = QStringLiteral("%1, line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return reading;
}

bool FeedParser::looksLikeFeed(const QByteArray& body)
{
    // The cut may split a multi-byte character, which does not disturb the search, as the markers
    // are plain ASCII.
    const QString head = QString::fromUtf8(body.left(2000)).toLower();
    return head.contains(u"<rss") || head.contains(u"<feed") || head.contains(u"<rdf");
}

} // namespace orvane
