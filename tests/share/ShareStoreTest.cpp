#include "share/ShareStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const char* const kNothing = "There is nothing at that path to share.";
const char* const kOutside = "Only what is inside a project folder Orvane knows can be shared.";
const char* const kHidden = "Hidden files and folders are never shared.";
const char* const kWhole = "A whole project folder is never shared. Put the result in a folder of its own, such as artifacts/.";
const char* const kNoIndex = "That folder has no index.html to open.";
const char* const kNotOrdinary = "Only ordinary files can be shared.";

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

// A project with a site, pages, a hidden folder and links in and out of it.
struct Projects {
    QString base = makeTempDir(u"share-projects"_s);
    QString app = base + u"/app"_s;
    QString app2 = base + u"/app2"_s;
    QString outside = base + u"/elsewhere"_s;

    Projects()
    {
        touch(app + u"/index.html"_s);
        touch(app + u"/site/index.html"_s);
        touch(app + u"/site/index.htm"_s);
        touch(app + u"/old/index.htm"_s);
        QDir().mkpath(app + u"/odd/index.html"_s);
        touch(app + u"/odd/index.htm"_s);
        touch(app + u"/empty/readme.txt"_s);
        touch(app + u"/page.html"_s);
        touch(app + u"/docs/guide.HTM"_s);
        touch(app + u"/docs/plan.pdf"_s);
        touch(app + u"/.cache/x.pdf"_s);
        touch(app + u"/docs/.env"_s);
        touch(app2 + u"/report.pdf"_s);
        touch(outside + u"/secret.pdf"_s);
        QFile::link(outside + u"/secret.pdf"_s, app + u"/docs/leak.pdf"_s);
        QFile::link(app + u"/docs/plan.pdf"_s, base + u"/plan-link.pdf"_s);
        QFile::link(app + u"/missing.pdf"_s, app + u"/dangling.pdf"_s);
        ::mkfifo(QFile::encodeName(app + u"/docs/pipe"_s).constData(), 0600);
    }
};

TEST(ShareStore, DecidesWhatMayBeSharedInItsFixedOrder)
{
    const Projects p;
    struct Case {
        const char* what;
        QString target;
        QStringList folders;
        const char* refused;
        QString root;
        QString entry;
        ShareLink::Scope scope;
    };
    using S = ShareLink::Scope;
    const std::vector<Case> cases{
        {"a page in a subfolder is a site", p.app + u"/docs/guide.HTM"_s, {p.app}, nullptr, p.app + u"/docs"_s, u"guide.HTM"_s, S::Site},
        {"a page in the project folder is a file", p.app + u"/page.html"_s, {p.app}, nullptr, p.app, u"page.html"_s, S::File},
        {"a document is a file", p.app + u"/docs/plan.pdf"_s, {p.app}, nullptr, p.app + u"/docs"_s, u"plan.pdf"_s, S::File},
        {"a folder with both opens at index.html", p.app + u"/site"_s, {p.app}, nullptr, p.app + u"/site"_s, u"index.html"_s, S::Site},
        {"a folder with index.htm", p.app + u"/old"_s, {p.app}, nullptr, p.app + u"/old"_s, u"index.htm"_s, S::Site},
        {"an index.html that is a folder", p.app + u"/odd"_s, {p.app}, nullptr, p.app + u"/odd"_s, u"index.htm"_s, S::Site},
        {"a link from outside into the project", p.base + u"/plan-link.pdf"_s, {p.app}, nullptr, p.app + u"/docs"_s, u"plan.pdf"_s, S::File},
        {"an outer folder before an inner one", p.app + u"/site"_s, {p.base, p.app}, nullptr, p.app + u"/site"_s, u"index.html"_s, S::Site},
        {"nothing there", p.app + u"/nope.pdf"_s, {p.app}, kNothing, {}, {}, S::File},
        {"a dangling link", p.app + u"/dangling.pdf"_s, {p.app}, kNothing, {}, {}, S::File},
        {"a sibling folder's name only starts alike", p.app2 + u"/report.pdf"_s, {p.app}, kOutside, {}, {}, S::File},
        {"a link inside pointing outside", p.app + u"/docs/leak.pdf"_s, {p.app}, kOutside, {}, {}, S::File},
        {"a folder that does not exist is no project", p.app + u"/docs/plan.pdf"_s, {p.base + u"/gone"_s}, kOutside, {}, {}, S::File},
        {"a file in a hidden folder", p.app + u"/.cache/x.pdf"_s, {p.app}, kHidden, {}, {}, S::File},
        {"a hidden file", p.app + u"/docs/.env"_s, {p.app}, kHidden, {}, {}, S::File},
        {"the project folder itself", p.app, {p.app}, kWhole, {}, {}, S::File},
        {"a folder without an index", p.app + u"/empty"_s, {p.app}, kNoIndex, {}, {}, S::File},
        {"a pipe", p.app + u"/docs/pipe"_s, {p.app}, kNotOrdinary, {}, {}, S::File},
    };
    for (const Case& c : cases) {
        const auto valid = ShareStore::validate(c.target, c.folders);
        if (c.refused) {
            ASSERT_FALSE(valid) << c.what;
            EXPECT_EQ(valid.error().message, QString::fromLatin1(c.refused)) << c.what;
            continue;
        }
        ASSERT_TRUE(valid) << c.what << ": " << valid.error().message.toStdString();
        EXPECT_EQ(valid->root, c.root) << c.what;
        EXPECT_EQ(valid->entry, c.entry) << c.what;
        EXPECT_EQ(valid->scope, c.scope) << c.what;
    }
}

TEST(ShareStore, SharingAgainGivesTheFirstLinkAndWritesNothing)
{
    const Projects p;
    const QString file = makeTempDir(u"share-store"_s) + u"/share/links.json"_s;
    ShareStore store(file);
    QSignalSpy changed(&store, &ShareStore::linksChanged);
    const auto first = store.add(p.app + u"/docs/plan.pdf"_s, {p.app}, u"The plan"_s, p.app);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, u"The plan"_s);
    EXPECT_EQ(first->project, p.app);
    EXPECT_EQ(first->token.size(), 22);
    EXPECT_FALSE(first->token.contains(u'+') || first->token.contains(u'/') || first->token.contains(u'='));
    const QByteArray written = readFile(file);
    const auto again = store.add(p.app + u"/docs/plan.pdf"_s, {p.app}, u"Another title"_s, std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(readFile(file), written);
    EXPECT_EQ(changed.count(), 1);
    // No title, or an empty one: the entry.
    EXPECT_EQ(store.add(p.app + u"/site"_s, {p.app}, QString(), std::nullopt)->title, u"index.html"_s);

    // The file is this user's alone, its folder too, and "/" is written escaped.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(QFileInfo(file).path()) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(file) & QFile::WriteOwner);
    EXPECT_TRUE(readFile(file).contains("\\/docs"));
    EXPECT_EQ(ShareStore(file).links(), store.links());
    EXPECT_EQ(store.link(first->token), first);
    // A refusal changes nothing.
    EXPECT_FALSE(store.add(p.app, {p.app}, std::nullopt, std::nullopt));
    EXPECT_EQ(store.links().size(), 2u);
}

// The tokens are secrets: a share folder that others could look into is closed at the save.
TEST(ShareStore, AnOpenShareFolderIsMadeTheUsersAloneAtTheSave)
{
    const Projects p;
    const QString folder = makeTempDir(u"share-open"_s) + u"/share"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ShareStore store(folder + u"/links.json"_s);
    ASSERT_TRUE(store.add(p.app + u"/docs/plan.pdf"_s, {p.app}, std::nullopt, std::nullopt));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(folder + u"/links.json"_s).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(ShareStore, ALinkPathEncodesItsEntry)
{
    ShareLink link;
    link.token = u"AbC-_123"_s;
    link.entry = u"notes & plans/#1 100% звіт:v2~.html"_s;
    EXPECT_EQ(link.path(), u"/s/AbC-_123/notes%20%26%20plans/%231%20100%25%20%D0%B7%D0%B2%D1%96%D1%82:v2~.html"_s);
    link.entry = u"index.html"_s;
    EXPECT_EQ(link.path(), u"/s/AbC-_123/index.html"_s);
}

TEST(ShareStore, PrunesLinksWhoseFilesAreGoneAndRemovingAlwaysWrites)
{
    const Projects p;
    const QString file = makeTempDir(u"share-prune"_s) + u"/links.json"_s;
    {
        ShareStore store(file);
        ASSERT_TRUE(store.add(p.app + u"/docs/plan.pdf"_s, {p.app}, std::nullopt, std::nullopt));
        ASSERT_TRUE(store.add(p.app + u"/site"_s, {p.app}, std::nullopt, std::nullopt));
        ASSERT_TRUE(store.add(p.app + u"/old"_s, {p.app}, std::nullopt, std::nullopt));
    }
    QFile::remove(p.app + u"/docs/plan.pdf"_s);
    QFile::remove(p.app + u"/site/index.html"_s);
    ShareStore store(file);
    store.prune();
    ASSERT_EQ(store.links().size(), 1u);
    EXPECT_EQ(store.links()[0].root, p.app + u"/old"_s);
    EXPECT_EQ(ShareStore(file).links().size(), 1u);

    QFile::remove(file);
    store.remove(u"no-such-token"_s);
    EXPECT_TRUE(QFileInfo::exists(file));
}

// A link seen once on the local network must not open the file for good.
TEST(ShareStore, ALinkOlderThanADayIsNotReusedAndIsPruned)
{
    const Projects p;
    const QString file = makeTempDir(u"share-expiry"_s) + u"/links.json"_s;
    ShareStore store(file);
    const auto fresh = store.add(p.app + u"/docs/plan.pdf"_s, {p.app}, std::nullopt, std::nullopt);
    const auto old = store.add(p.app + u"/old"_s, {p.app}, std::nullopt, std::nullopt);
    ASSERT_TRUE(fresh && old);
    std::vector<ShareLink> links = store.links();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    links[0].createdAt = now.addSecs(-(ShareLink::kLifetimeSeconds - 3600));
    links[1].createdAt = now.addSecs(-(ShareLink::kLifetimeSeconds + 1));
    store.setLinks(links);
    ASSERT_TRUE(store.save());

    EXPECT_EQ(store.add(p.app + u"/docs/plan.pdf"_s, {p.app}, std::nullopt, std::nullopt)->token, fresh->token);
    const auto again = store.add(p.app + u"/old"_s, {p.app}, std::nullopt, std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_NE(again->token, old->token);
    EXPECT_FALSE(store.link(old->token));
    EXPECT_EQ(store.links().size(), 2u);

    ShareStore reread(file);
    std::vector<ShareLink> stale = reread.links();
    for (ShareLink& link : stale)
        link.createdAt = now.addSecs(-(ShareLink::kLifetimeSeconds + 1));
    stale[0].createdAt = now;
    reread.setLinks(stale);
    reread.prune();
    ASSERT_EQ(reread.links().size(), 1u);
    EXPECT_EQ(ShareStore(file).links().size(), 1u);
}

// One link that cannot be read must not take the others with it, nor be lost itself.
TEST(ShareStore, AFileWithAnUnreadableLinkKeepsTheRestAndIsSetAsideBeforeItIsReplaced)
{
    const Projects p;
    const QString folder = makeTempDir(u"share-bad"_s);
    const QString file = folder + u"/links.json"_s;
    ShareLink good;
    good.token = u"t1"_s;
    good.root = p.app + u"/docs"_s;
    good.entry = u"plan.pdf"_s;
    good.title = u"plan.pdf"_s;
    good.createdAt = QDateTime::fromSecsSinceEpoch(1798200000, Qt::UTC);
    const QByteArray original =
        QJsonDocument(QJsonArray{good.toJson(), QJsonObject{{u"token"_s, u"t2"_s}}}).toJson(QJsonDocument::Compact);
    writeFile(file, original);

    ShareStore store(file);
    ASSERT_EQ(store.links(), std::vector<ShareLink>{good});
    ASSERT_TRUE(store.add(p.app + u"/old"_s, {p.app}, std::nullopt, std::nullopt));
    const QStringList aside = QDir(folder).entryList({u"links.json.corrupt-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(folder + u"/"_s + aside[0]), original);
    EXPECT_EQ(ShareStore(file).links().size(), 2u);
}

} // namespace
} // namespace orvane::test
