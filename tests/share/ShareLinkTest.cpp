/*
 * Runs a table of root, entry and project combinations through displayPath() and compares the text
 * it gives; the paths are only strings, and nothing here creates them on disk.
 */
#include "share/ShareLink.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Sets just the three fields the cases vary; anything else in the link keeps its default.
ShareLink made(const QString& root, const QString& entry, const std::optional<QString>& project)
{
    ShareLink link;
    link.root = root;
    link.entry = entry;
    link.project = project;
    return link;
}

// A link inside its project is listed under the project folder's name; outside it, or made
// in no project, by its whole path.
TEST(ShareLink, IsListedUnderItsProjectFolderOrByItsWholePath)
{
    struct Case {
        const char* what;
        ShareLink link;
        QString shown;
    };
    // "/Users/a/application" begins with the characters of "/Users/a/app" but is not inside it, so
    // matching must stop at a separator. The last case equals its project and has no entry, yet
    // expects the whole path, not "site".
    const std::vector<Case> cases{
        {"a site in its project", made(u"/Users/a/site"_s, u"index.html"_s, u"/Users/a/site"_s), u"site/index.html"_s},
        {"deeper in the project", made(u"/Users/a/app/docs"_s, u"guide/intro.md"_s, u"/Users/a/app"_s),
         u"app/docs/guide/intro.md"_s},
        {"a longer folder than the project's name",
         made(u"/Users/a/application"_s, u"x.md"_s, u"/Users/a/app"_s),
         u"/Users/a/application/x.md"_s},
        {"no project", made(u"/Users/a/site"_s, u"index.html"_s, std::nullopt), u"/Users/a/site/index.html"_s},
        {"a root with a separator at its end", made(u"/Users/a/site/"_s, u"index.html"_s, u"/Users/a/site"_s),
         u"site/index.html"_s},
        {"the root itself, no entry", made(u"/Users/a/notes/plan.md"_s, QString(), std::nullopt),
         u"/Users/a/notes/plan.md"_s},
        {"the project folder itself", made(u"/Users/a/site"_s, QString(), u"/Users/a/site"_s), u"/Users/a/site"_s},
    };
    // EXPECT, not ASSERT, so one failing case doesn't hide the rest.
    for (const Case& c : cases)
        EXPECT_EQ(c.link.displayPath(), c.shown) << c.what;
}

} // namespace
} // namespace orvane::test
