// What the web preview shows, where its page may go and what its title bar says.

#include "media/WebPreviewRules.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

namespace Rules = media::WebPreviewRules;

TEST(WebPreviewRules, OnlyWebPagesAndWhatAFrameBuildsInPlaceAreFollowed)
{
    // `web` is the expected isWebAddress(); `page` and `frame` are the expected mayNavigate() with
    // its second argument true and false.
    struct Case {
        const char* url;
        bool web;
        bool page;
        bool frame;
    };
    const Case cases[] = {
        {"https://example.org/guide", true, true, true},
        {"HTTP://example.org/", true, true, true},
        {"http:///nohost", false, false, false},
        {"about:blank", false, true, true},
        {"about:srcdoc", false, false, true},
        {"data:text/html,hi", false, false, true},
        {"blob:https://example.org/1234", false, false, true},
        {"file:///etc/passwd", false, false, false},
        {"javascript:alert(1)", false, false, false},
        {"mailto:someone@example.org", false, false, false},
        {"x-orvane-probe:frame", false, false, false},
        {"ftp://example.org/file", false, false, false},
    };
    // The trace names the address in a failure, since the three expectations share one text for
    // the whole table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(Rules::isWebAddress(url), c.web);
        EXPECT_EQ(Rules::mayNavigate(url, true), c.page);
        EXPECT_EQ(Rules::mayNavigate(url, false), c.frame);
    }
}

TEST(WebPreviewRules, HeadlineIsTheTitleElseTheHostElseTheAddress)
{
    EXPECT_EQ(Rules::headline(QStringLiteral("Notes"), QUrl(QStringLiteral("https://example.org/a"))),
              QStringLiteral("Notes"));
    EXPECT_EQ(Rules::headline({}, QUrl(QStringLiteral("https://example.org/a"))), QStringLiteral("example.org"));
    // about:blank has no host, so the whole address is the last resort.
    EXPECT_EQ(Rules::headline({}, QUrl(QStringLiteral("about:blank"))), QStringLiteral("about:blank"));
    // The neighbouring code -2 shows that not just any negative code counts as aborted.
    EXPECT_TRUE(Rules::isAbortedLoad(-3));
    EXPECT_FALSE(Rules::isAbortedLoad(-2));
}

} // namespace
} // namespace orvane::test
