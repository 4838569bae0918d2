#include "ProseTestSupport.h"

#include "prose/FilePathLinks.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orvane {
namespace {

using namespace FilePathLinks;

// Two roots sharing "shared/same.txt", hidden parts, a site folder and a link leading out.
class proseFileLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString base = QDir(m_dir.path()).canonicalPath();
        m_rootA = base + "/a";
        m_rootB = base + "/b";
        m_outside = base + "/outside";
        for (const QString& f : { m_rootA + "/src/main.cpp", m_rootA + "/shared/same.txt", m_rootB + "/shared/same.txt",
                                  m_rootA + "/.git/config", m_rootA + "/.env", m_rootA + "/site/index.htm",
                                  m_rootA + "/plain/readme.md", m_outside + "/secret.txt", m_rootA + "/with space.txt" })
            touch(f);
        ASSERT_TRUE(QFile::link(m_outside + "/secret.txt", m_rootA + "/leak.txt"));
        ASSERT_TRUE(QFile::link(m_rootA + "/src/main.cpp", m_rootA + "/alias.cpp"));
        m_roots = { m_rootA, m_rootB };
        m_paths = rootPaths(m_roots);
    }

    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    QString link(const QString& path) const { return *linkURL(path); }

    QTemporaryDir m_dir;
    QString m_rootA, m_rootB, m_outside;
    QStringList m_roots, m_paths;
};

TEST(proseFilePathLinks, LooksLikePath)
{
    const std::pair<const char*, bool> cases[] = {
        { "/a", true }, { "~/x", true }, { "./x", true }, { "a/b", true }, { "ab", false }, { "/", false },
        { "http://x/y", false }, { "a / b", false }, { "src", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(looksLikePath(QString::fromUtf8(text)), expected) << text;
    EXPECT_TRUE(looksLikePath(QString(4095, u'a').replace(0, 1, u'/')));
    EXPECT_FALSE(looksLikePath(QString(4096, u'a').replace(0, 1, u'/')));
}

TEST(proseFilePathLinks, SpansTable)
{
    struct Case {
        const char* text;
        QStringList paths;
    };
    const Case cases[] = {
        { "see /a/b.txt.", { "/a/b.txt" } },
        { "(/a/b) and ~/x/y?", { "/a/b", "~/x/y" } },
        { "`src/main.cpp` and src/other.cpp", { "src/main.cpp", "/other.cpp" } },
        { "[t](/a/b) then /c/d", { "/c/d" } },
        { "a ` /x/y", {} },
        { "`/p/q` then ` /x/y", { "/p/q" } },
        { "https://host/a/b", { "//host/a/b" } },
        { "a / b", {} },
        { "```\n/in/fence\n```\n/out/side", { "/out/side" } },
        { "~~~\n/in/tilde\n~~~\n", {} },
        { "````\n/in/four\n````\n", {} },
        { "para\n\n    /in/indented\n", {} },
        { "``/in/double``", {} },
        { "<div data=\"/in/html\">\n/in/block\n</div>\n", {} },
        { "x <span title=/in/tag> /y/z", { "/y/z" } },
        { "/a/b;/c/d", { "/a/b", "/c/d" } },
        { "C:\\x and /a/b\r\n/c/d", { "/a/b", "/c/d" } },
    };
    for (const Case& c : cases) {
        QStringList found;
        for (const Span& s : spans(QString::fromUtf8(c.text)))
            found.append(s.path);
        EXPECT_EQ(found, c.paths) << c.text;
    }
}

TEST(proseFilePathLinks, SpanRangesIncludeBackticks)
{
    const QString text = "x `a/b` y";
    const QList<Span> found = spans(text);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(text.mid(found[0].range.start, found[0].range.end - found[0].range.start), QString("`a/b`"));
}

TEST(proseFilePathLinks, NodesTable)
{
    const QString text = R"(a [x](/p "t") \[no](/q) ![img](i.png) [nested [b]](/n) `[code](/c)`)";
    const QList<Node> found = nodes(text);
    ASSERT_EQ(found.size(), 3);
    auto part = [&](Range r) { return text.mid(r.start, r.end - r.start); };
    EXPECT_EQ(part(found[0].range), QString(R"([x](/p "t"))"));
    EXPECT_EQ(part(found[0].target), QString("/p"));
    EXPECT_EQ(found[0].title, QString(R"("t")"));
    EXPECT_EQ(part(found[1].range), QString("![img](i.png)"));
    EXPECT_EQ(part(found[2].target), QString("/n"));
}

TEST(proseFilePathLinks, Base64UrlWithoutPadding)
{
    const QString path = "/tmp/ä?>~/x";
    const QString url = *linkURL(path);
    EXPECT_TRUE(url.startsWith("https://files.orvane.invalid/"));
    const QString encoded = url.mid(QString("https://files.orvane.invalid/").size());
    EXPECT_FALSE(encoded.contains(u'='));
    EXPECT_FALSE(encoded.contains(u'+'));
    EXPECT_FALSE(encoded.contains(u'/'));
    EXPECT_TRUE(isPrivateLink(QUrl(url)));
    EXPECT_TRUE(isPrivateLink(QUrl("https://FILES.ORVANE.INVALID/x")));
    EXPECT_FALSE(isPrivateLink(QUrl("https://example.com/x")));
}

TEST_F(proseFileLinks, RoundTripWhileTheFileExistsInsideTheRoots)
{
    const QString file = m_rootA + "/src/main.cpp";
    const QUrl url(link(file));
    EXPECT_EQ(fileURL(url, m_roots), file);
    EXPECT_EQ(fileURL(url, { m_rootB }), std::nullopt);
    EXPECT_EQ(fileURL(url, { "/" }), std::nullopt);
    EXPECT_EQ(fileURL(url, {}), std::nullopt);
    QFile::remove(file);
    EXPECT_EQ(fileURL(url, m_roots), std::nullopt);
}

TEST_F(proseFileLinks, UndecodableLinksAreNotFileLinks)
{
    for (const char* bad : { "https://files.orvane.invalid/", "https://files.orvane.invalid/!!!",
                             "https://files.orvane.invalid/_w", "https://files.orvane.invalid/cmVsYXRpdmU" })
        EXPECT_EQ(fileURL(QUrl(bad), m_roots), std::nullopt) << bad;
    // Bytes that are not UTF-8.
    const QByteArray raw("\xff\xfe/x");
    const QString encoded = QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    EXPECT_EQ(fileURL(QUrl("https://files.orvane.invalid/" + encoded), m_roots), std::nullopt);
}

TEST_F(proseFileLinks, ResolveAndConfine)
{
    EXPECT_EQ(resolve("src/main.cpp", m_paths), m_rootA + "/src/main.cpp");
    EXPECT_EQ(resolve("shared/same.txt", m_paths), std::nullopt) << "present under two roots";
    EXPECT_EQ(resolve("leak.txt", m_paths), std::nullopt) << "a link leading out";
    EXPECT_EQ(resolve(m_rootA + "/alias.cpp", m_paths), m_rootA + "/src/main.cpp");
    EXPECT_EQ(resolve(m_rootA + "/src/../src/main.cpp", m_paths), m_rootA + "/src/main.cpp");
    EXPECT_EQ(resolve(m_rootA + "/../outside/secret.txt", m_paths), std::nullopt);
    EXPECT_EQ(resolve(m_rootA + "/gone.txt", m_paths), std::nullopt);
    EXPECT_EQ(confine("relative/x", m_paths), std::nullopt);
    EXPECT_EQ(rootPaths({ "/", "", "relative" }), QStringList());
}

TEST_F(proseFileLinks, LinkedTextRewritesMentionsOutsideCode)
{
    const QString main = m_rootA + "/src/main.cpp";
    const QString text = "See `src/main.cpp`, " + main + ". And [x](src/main.cpp \"t\") and src/main.cpp";
    const QString expected = "See [`src/main.cpp`](" + link(main) + "), [" + main + "](" + link(main) + "). And [x]("
        + link(main) + " \"t\") and src/main.cpp";
    EXPECT_EQ(linkedText(text, m_roots), expected);
    EXPECT_EQ(linkedText("(" + main + ")", m_roots), "([" + main + "](" + link(main) + "))");
    EXPECT_EQ(linkedText("\\[x](src/main.cpp)", m_roots), "\\[x](src/main.cpp)");
    EXPECT_EQ(linkedText("![p](src/main.cpp)", m_roots), "![p](" + link(main) + ")");
}

TEST_F(proseFileLinks, CodeBlocksSpansAndHtmlStayAsWritten)
{
    const QString main = m_rootA + "/src/main.cpp";
    const QStringList untouched {
        "```\ncat " + main + "\n```\n",
        "~~~\ncat " + main + "\n[x](src/main.cpp)\n~~~\n",
        "````\n```\n" + main + "\n```\n````\n",
        "para\n\n    cat " + main + "\n",
        "- item\n\n      cat " + main + "\n",
        "> ```\n> " + main + "\n> ```\n",
        "``[x](src/main.cpp)``",
        "`[x](src/main.cpp)`",
        "<div>\n" + main + "\n</div>\n",
        "<a href=\"" + main + "\">",
    };
    for (const QString& text : untouched)
        EXPECT_EQ(linkedText(text, m_roots), text) << qPrintable(text);
    // Outside the block the same path is still linked.
    const QString mixed = "```\n" + main + "\n```\n\n" + main;
    EXPECT_EQ(linkedText(mixed, m_roots), "```\n" + main + "\n```\n\n[" + main + "](" + link(main) + ")");
}

TEST_F(proseFileLinks, UnmatchedBacktickStopsBarePathsButNotLinkTargets)
{
    const QString main = m_rootA + "/src/main.cpp";
    const QString text = "[a](src/main.cpp) ` " + main + " [b](src/main.cpp)";
    EXPECT_EQ(linkedText(text, m_roots),
              "[a](" + link(main) + ") ` " + main + " [b](" + link(main) + ")");
}

TEST_F(proseFileLinks, RootsOfOnlySlashChangeNothing)
{
    const QString text = "see /etc/passwd and `etc/hosts`";
    EXPECT_EQ(linkedText(text, { "/" }), text);
    EXPECT_EQ(linkedText(text, {}), text);
    EXPECT_TRUE(existingFiles(text, { "/" }, 8).isEmpty());
}

TEST_F(proseFileLinks, ExistingFiles)
{
    const QString text = "`./src/main.cpp` `src/main.cpp` [s](site) [p](plain) [e](with%20space.txt) `.env` `.git/config` "
                         "[g](gone.txt) [w](https://x.y/z) `shared/same.txt` `leak.txt` [l](<src/main.cpp>)";
    const QStringList found = existingFiles(text, m_roots, 8);
    EXPECT_EQ(found, (QStringList { m_rootA + "/site", m_rootA + "/with space.txt", m_rootA + "/src/main.cpp" }));
    EXPECT_EQ(existingFiles(text, m_roots, 1), QStringList { m_rootA + "/site" });
}

TEST_F(proseFileLinks, ExistingFilesLimitEight)
{
    QString text;
    for (int i = 0; i < 12; ++i) {
        touch(m_rootA + QString("/many/f%1.txt").arg(i));
        text += QString(" `many/f%1.txt`").arg(i);
    }
    const QStringList found = existingFiles(text, m_roots, 8);
    ASSERT_EQ(found.size(), 8);
    EXPECT_EQ(found.first(), m_rootA + "/many/f0.txt");
    EXPECT_EQ(found.last(), m_rootA + "/many/f7.txt");
}

} // namespace
} // namespace orvane
