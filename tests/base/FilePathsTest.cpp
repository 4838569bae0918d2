#include "base/FilePaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using FolderItself = FilePaths::FolderItself;

TEST(FilePathsInside, ComparesWholeComponentsOfCanonicalPaths)
{
    const struct {
        const char* path;
        const char* folder;
        bool strict;    // with FolderItself::Outside
        bool inclusive; // with FolderItself::Inside
    } cases[] = {
        {"/a/b/c", "/a/b", true, true},
        {"/a/b/c/d", "/a/b", true, true},
        {"/a/b", "/a/b", false, true},
        {"/a/bc", "/a/b", false, false}, // a prefix that is not a parent
        {"/a/bc/d", "/a/b", false, false},
        {"/a", "/a/b", false, false},
        {"/x/b/c", "/a/b", false, false},
        // Trailing slashes on either side change nothing.
        {"/a/b/c/", "/a/b", true, true},
        {"/a/b/c", "/a/b/", true, true},
        {"/a/b/", "/a/b", false, true},
        {"/a/b//", "/a/b///", false, true},
        // The root holds every other absolute path.
        {"/a", "/", true, true},
        {"/", "/", false, true},
        {"//", "/", false, true},
        {"/", "/a", false, false},
        // "..", "." and empty components are not canonical: never inside, even when the
        // text begins with the folder.
        {"/a/b/../c", "/a/b", false, false},
        {"/a/b/..", "/a/b", false, false},
        {"/a/b/./c", "/a/b", false, false},
        {"/a/b//c", "/a/b", false, false},
        {"/a/b/c", "/a/../a/b", false, false},
        {"/a/b/c", "/a/./b", false, false},
        // An empty canonical path (what canonicalisation gives for a missing path) or a
        // relative one never matches, even against an empty or relative folder.
        {"", "/a", false, false},
        {"/a/b", "", false, false},
        {"", "", false, false},
        {"a/b", "a", false, false},
        {"/a/b", "a", false, false},
        {"a/b", "/", false, false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        const QString folder = QString::fromLatin1(c.folder);
        EXPECT_EQ(FilePaths::isInside(path, folder, FolderItself::Outside), c.strict) << c.path << " in " << c.folder;
        EXPECT_EQ(FilePaths::isInside(path, folder, FolderItself::Inside), c.inclusive) << c.path << " in " << c.folder;
    }
}

// What the callers do: canonicalise both sides, then ask once.
class FilePathsOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = QFileInfo(test::makeTempDir(QStringLiteral("paths"))).canonicalFilePath();
        folder = root + QStringLiteral("/folder");
        QDir().mkpath(folder + QStringLiteral("/sub"));
        QDir().mkpath(root + QStringLiteral("/folder-old"));
        test::writeFile(folder + QStringLiteral("/sub/file"), "in");
        test::writeFile(root + QStringLiteral("/secret"), "out");
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/sub/file"), folder + QStringLiteral("/link-in")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/secret"), folder + QStringLiteral("/link-out")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/folder-old"), folder + QStringLiteral("/link-sibling")));
        ASSERT_TRUE(QFile::link(folder, root + QStringLiteral("/folder-alias")));
    }

    bool canonicalInside(const QString& path, const QString& in) const
    {
        return FilePaths::isInside(QFileInfo(path).canonicalFilePath(), QFileInfo(in).canonicalFilePath(), FolderItself::Outside);
    }

    QString root;
    QString folder;
};

TEST_F(FilePathsOnDisk, LinksAndDotsAreJudgedByWhereTheyLead)
{
    EXPECT_TRUE(canonicalInside(folder + QStringLiteral("/sub/file"), folder));
    EXPECT_TRUE(canonicalInside(folder + QStringLiteral("/link-in"), folder));
    EXPECT_FALSE(canonicalInside(folder + QStringLiteral("/link-out"), folder));
    EXPECT_FALSE(canonicalInside(folder + QStringLiteral("/link-sibling"), folder));
    EXPECT_FALSE(canonicalInside(folder + QStringLiteral("/sub/../../secret"), folder));
    EXPECT_TRUE(canonicalInside(folder + QStringLiteral("/sub/../sub/file"), folder));
    // The folder named through a link is still the folder.
    EXPECT_TRUE(canonicalInside(folder + QStringLiteral("/sub/file"), root + QStringLiteral("/folder-alias")));
    // A missing path canonicalises to "", and so does a missing folder.
    EXPECT_FALSE(canonicalInside(folder + QStringLiteral("/missing"), folder));
    EXPECT_FALSE(canonicalInside(folder + QStringLiteral("/sub/file"), root + QStringLiteral("/no-folder")));
    EXPECT_FALSE(canonicalInside(folder, folder));
}

TEST_F(FilePathsOnDisk, ResolvedExistingKeepsTheMissingTail)
{
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {folder + QStringLiteral("/sub/file"), folder + QStringLiteral("/sub/file")},
        {folder + QStringLiteral("/link-out"), root + QStringLiteral("/secret")},
        {root + QStringLiteral("/folder-alias/sub/"), folder + QStringLiteral("/sub")},
        {root + QStringLiteral("/folder-alias/not/yet/"), folder + QStringLiteral("/not/yet")},
        {root + QStringLiteral("/folder-alias/./a/../b//c"), folder + QStringLiteral("/b/c")},
        // ".." is removed as text before anything is resolved.
        {folder + QStringLiteral("/link-sibling/../x"), folder + QStringLiteral("/x")},
        {QStringLiteral("/no/such/../place/"), QStringLiteral("/no/place")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("//"), QStringLiteral("/")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePaths::resolvedExisting(c.given), c.expected) << c.given.toStdString();

    // A link inside that leads out resolves out, so the check refuses it even when the
    // rest of the path does not exist yet.
    const QString resolved = FilePaths::resolvedExisting(folder + QStringLiteral("/link-sibling/new"));
    EXPECT_EQ(resolved, root + QStringLiteral("/folder-old/new"));
    EXPECT_FALSE(FilePaths::isInside(resolved, folder, FolderItself::Inside));

    const QString saved = QDir::currentPath();
    QDir::setCurrent(root + QStringLiteral("/folder-alias"));
    EXPECT_EQ(FilePaths::resolvedExisting(QStringLiteral("sub/missing")), folder + QStringLiteral("/sub/missing"));
    EXPECT_EQ(FilePaths::resolvedExisting(QStringLiteral("missing")), folder + QStringLiteral("/missing"));
    QDir::setCurrent(saved);
}

TEST(FilePathsNames, LastComponent)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", ""},       {"/", "/"},          {"//", "/"},     {"name", "name"},  {"a/b", "b"},
        {"/a/b/", "b"}, {"/a/b//", "b"},     {"/a", "a"},     {"a/", "a"},       {"/a/.hidden", ".hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePaths::lastComponent(QString::fromLatin1(c.path)), QString::fromLatin1(c.expected)) << c.path;
}

TEST(FilePathsNames, TildePathShortensOnlyAtAFolderBoundary)
{
    const struct {
        const char* home;
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/ann", "/home/ann/app/logo.png", "~/app/logo.png"},
        {"/home/ann", "/home/ann", "~"},
        {"/home/ann/", "/home/ann", "~"},
        {"/home/ann/", "/home/ann/code", "~/code"},
        {"/home/ann", "/home/anna/logo.png", "/home/anna/logo.png"},
        {"/home/ann/", "/srv/logo.png", "/srv/logo.png"},
        {"/", "/opt/app", "/opt/app"},
        {"", "/opt/app", "/opt/app"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePaths::tildePath(QString::fromUtf8(c.path), QString::fromUtf8(c.home)), QString::fromUtf8(c.shown))
            << c.home << " " << c.path;
}

} // namespace
} // namespace orvane
