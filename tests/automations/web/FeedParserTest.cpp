/*
 * Feeds short RSS, Atom and damaged documents to the parser as bytes and compares the watch items
 * that come out. The table goes through parse, which returns just the items; further tests cover
 * entry times, the error that read gives beside the items, and the quick sniff that tells a feed
 * from another page. Entries closed before a break are kept, so a caller that must know whether a
 * list is complete needs the error from read.
 */
#include "automations/web/FeedParser.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;

// The id is "feed:" plus the entry's key: its guid or id, the link where there is no guid, or the
// title where there is neither. An entry with no title of its own shows the key as its title.
struct Expected {
    const char* id;
    const char* title;
    const char* link; // "" for none
};

struct FeedCase {
    const char* name;
    const char* document;
    std::vector<Expected> items;
};

// The second item has neither a guid nor a title that counts, so its link serves as key, title and
// link at once.
const char* kRss = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/"><channel>
  <title>Channel title</title><link>https://example.org/</link>
  <item><title>First</title><link>https://example.org/1</link><guid>g-1</guid></item>
  <item><dc:title>Not the title</dc:title><link>https://example.org/2</link></item>
</channel></rss>)";

class FeedParserCases : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedParserCases, EntriesBecomeItems)
{
    const FeedCase& c = GetParam();
    const std::vector<WatchItem> items = FeedParser::parse(QByteArray(c.document));
    // Asserted before the loop, which indexes the expected list by the size of the parsed one.
    ASSERT_EQ(items.size(), c.items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].id, u(c.items[i].id));
        EXPECT_EQ(items[i].title, u(c.items[i].title));
        EXPECT_EQ(items[i].link.value_or(QString()), u(c.items[i].link));
        // A missing link must be unset, not an empty text; the comparison through value_or above
        // cannot tell these apart.
        EXPECT_FALSE(items[i].link && items[i].link->isEmpty());
        EXPECT_FALSE(items[i].retried);
        EXPECT_FALSE(items[i].detail);
    }
}

// A break costs the entry it falls in and what follows: the cut in the third item leaves 1 and 2,
// while the wrong end tag inside the second item leaves just 1. The case names become test names,
// so they must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Feeds, FeedParserCases,
    ::testing::Values(
        // The channel's own title and link are no entry; a prefixed title is no title.
        FeedCase{"Rss", kRss,
                 {{"feed:g-1", "First", "https://example.org/1"},
                  {"feed:https://example.org/2", "https://example.org/2", "https://example.org/2"}}},
        FeedCase{"AtomHrefAndFirstLinkWins",
                 R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>F</title>
                    <entry><id>urn:1</id><title>One</title>
                      <link rel="alternate" href="https://a.example/1"/><link rel="self" href="https://a.example/self"/></entry>
                    </feed>)",
                 {{"feed:urn:1", "One", "https://a.example/1"}}},
        FeedCase{"OnlyATitle", "<rss><channel><item><title>Lonely</title></item></channel></rss>",
                 {{"feed:Lonely", "Lonely", ""}}},
        FeedCase{"NothingToNameIt", "<rss><channel><item><description>x</description></item></channel></rss>", {}},
        FeedCase{"NamesInAnyCase", "<rss><channel><ITEM><Title>Big</Title><GUID>b</GUID></ITEM></channel></rss>",
                 {{"feed:b", "Big", ""}}},
        FeedCase{"CdataTitleTrimmed",
                 "<rss><channel><item><title><![CDATA[\n  Fish & <chips>  \n]]></title><guid>c</guid></item></channel></rss>",
                 {{"feed:c", "Fish & <chips>", ""}}},
        FeedCase{"FirstNonEmptyTitleWins",
                 "<rss><channel><item><title> </title><title>Second</title><title>Third</title><guid>t</guid></item>"
                 "</channel></rss>",
                 {{"feed:t", "Second", ""}}},
        // Inner markup empties the gathered text: the title falls back to the key.
        FeedCase{"XhtmlTitleFallsBack",
                 R"(<feed><entry><title type="xhtml"><div>Inner</div></title><id>x</id></entry></feed>)",
                 {{"feed:x", "x", ""}}},
        FeedCase{"CutInTheThirdItem",
                 "<rss><channel><item><guid>1</guid></item><item><guid>2</guid></item><item><title>thr",
                 {{"feed:1", "1", ""}, {"feed:2", "2", ""}}},
        FeedCase{"GarbledAfterTheFirst", "<rss><channel><item><guid>1</guid></item><item><guid>2</gu></item>",
                 {{"feed:1", "1", ""}}},
        FeedCase{"NotXmlAtAll", "this is no feed", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeedParser, EntryTimesAreReadWhenTheyRead)
{
    const auto items = FeedParser::parse(QByteArrayLiteral(
        "<rss><channel>"
        "<item><guid>a</guid><pubDate>Mon, 06 Jan 2025 10:00:00 +0100</pubDate></item>"
        "<item><guid>b</guid><pubDate>yesterday</pubDate></item>"
        "</channel></rss>"));
    ASSERT_EQ(items.size(), 2u);
    // Times are turned into UTC: 10:00 at +0100 is 09:00.
    EXPECT_EQ(items[0].at, test::utc("2025-01-06T09:00:00Z"));
    // A date that cannot be read leaves the time unset and does not cost the entry.
    EXPECT_FALSE(items[1].at);
    const auto atom =
        FeedParser::parse(QByteArrayLiteral("<feed><entry><id>c</id><updated>2025-01-06T10:00:00Z</updated>"
                                            "<published>2024-01-01T00:00:00Z</published></entry></feed>"));
    ASSERT_EQ(atom.size(), 1u);
    // The entry carries two times; the one in updated is reported, not the older one in published.
    EXPECT_EQ(atom[0].at, test::utc("2025-01-06T10:00:00Z"));
}

TEST(FeedParser, AReadingSaysWhereTheDocumentBrokeOff)
{
    EXPECT_FALSE(FeedParser::read(QByteArray(kRss)).error);
    const auto cut = FeedParser::read("<rss><channel>\n<item><guid>1</guid></item>\n<item><ti");
    EXPECT_EQ(cut.items.size(), 1u);
    ASSERT_TRUE(cut.error);
    EXPECT_TRUE(cut.error->endsWith(u("line 3"))) << cut.error->toStdString();
}

TEST(FeedParser, OnlyTheHeadIsSniffedForAFeed)
{
    EXPECT_TRUE(FeedParser::looksLikeFeed("<?xml version=\"1.0\"?><RSS version=\"2.0\"></RSS>"));
    EXPECT_TRUE(FeedParser::looksLikeFeed("<feed xmlns=\"http://www.w3.org/2005/Atom\"/>"));
    // An opening tag with no end is enough, since sniffing does not need well-formed XML.
    EXPECT_TRUE(FeedParser::looksLikeFeed("<rdf:RDF>"));
    EXPECT_FALSE(FeedParser::looksLikeFeed("<html><body>news</body></html>"));
    // After 2000 blanks the tag lies beyond the head and is missed. After 1996 the four bytes of
    // "<rss" end exactly at 2000 and are found.
    EXPECT_FALSE(FeedParser::looksLikeFeed(QByteArray(2000, ' ') + "<rss>"));
    EXPECT_TRUE(FeedParser::looksLikeFeed(QByteArray(1996, ' ') + "<rss>"));
}

} // namespace
} // namespace orvane
