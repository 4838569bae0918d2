/*
 * Pins down how a saved site behaves from typed text to disk: which text becomes a site, which
 * page addresses belong to it, how it survives JSON, and when a visit counts as signed out. Most
 * tests walk a table of cases and name the failing one in the message. The file tests work in
 * temporary folders and call `read()` before `notWhole()` and `write()`, because the state left by
 * a read decides what the later calls report and do.
 */
#include "browser/BrowserSite.h"

#include "model/common/Json.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

TEST(BrowserSite, IsMadeFromTypedTextOnlyWhenItIsAWebAddress)
{
    struct Case {
        QString typed;
        // Empty means the text must be refused; the host of such a case is never compared.
        std::optional<QString> url;
        QString host;
    };
    const std::vector<Case> cases{
        {u"  github.com/login \n"_s, u"https://github.com/login"_s, u"github.com"_s},
        {u"HTTP://Example.COM/Path?q=A#F"_s, u"HTTP://Example.COM/Path?q=A#F"_s, u"example.com"_s},
        {u"https://www.Shop.example.org"_s, u"https://www.Shop.example.org"_s, u"shop.example.org"_s},
        // "www." goes once, and only at the start.
        {u"www.www.example.org"_s, u"https://www.www.example.org"_s, u"www.example.org"_s},
        {u"mail.www.example.org"_s, u"https://mail.www.example.org"_s, u"mail.www.example.org"_s},
        {u"www.intranet"_s, u"https://www.intranet"_s, u"intranet"_s},
        {u"github .com"_s, std::nullopt, {}},
        {u"ftp://files.example.org"_s, std::nullopt, {}},
        {u"file:///etc/passwd"_s, std::nullopt, {}},
        {u"localhost"_s, std::nullopt, {}},
        {u".example.org"_s, std::nullopt, {}},
        {u"example.org."_s, std::nullopt, {}},
        {u""_s, std::nullopt, {}},
        {u" \t\n"_s, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const std::optional<BrowserSite> site = BrowserSite::fromTyped(c.typed);
        // Has to stop the test on a mismatch: the lines below dereference both optionals, and one
        // of them would be empty.
        ASSERT_EQ(site.has_value(), c.url.has_value()) << c.typed.toStdString();
        if (!site)
            continue;
        EXPECT_EQ(site->url, *c.url) << c.typed.toStdString();
        EXPECT_EQ(site->host, c.host) << c.typed.toStdString();
        EXPECT_FALSE(site->id.isNull());
        EXPECT_FALSE(site->withoutMe);
        EXPECT_FALSE(site->signedOut);
        EXPECT_FALSE(site->signedInAt);
        EXPECT_FALSE(site->checkedAt);
    }
}

// A host matches when it equals a listed one or ends with a dot followed by it. "gist.github.com"
// ends with ".github.com"; "notgithub.com" lacks the dot, and "github.com.evil.example" has the
// name at the wrong end.
TEST(BrowserSite, MatchesItsHostAndItsSubdomainsOnly)
{
    struct Case {
        const char* address;
        // One match anywhere in the list is enough, and an empty list matches nothing.
        QStringList hosts;
        bool matches;
    };
    // Letter case is forgiven in the address, whose host QUrl lower-cases, but not in the list:
    // "GitHub.com" there matches nothing. Callers must pass lower-case hosts, which is the form
    // `fromTyped` gives.
    const std::vector<Case> cases{
        {"https://github.com/x", {u"github.com"_s}, true},
        {"https://gist.github.com/x", {u"example.org"_s, u"github.com"_s}, true},
        {"https://notgithub.com/", {u"github.com"_s}, false},
        {"https://github.com.evil.example/", {u"github.com"_s}, false},
        {"https://GitHub.COM/", {u"github.com"_s}, true},
        {"https://github.com/", {u"GitHub.com"_s}, false},
        {"about:blank", {u"github.com"_s}, false},
        {"https://github.com/", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserSite::hostMatches(QUrl(QString::fromLatin1(c.address)), c.hosts), c.matches) << c.address;
}

TEST(BrowserSite, WritesOnlyTheDatesItHasAndReadsMissingKeysAsDefaults)
{
    BrowserSite site = *BrowserSite::fromTyped(u"github.com"_s);
    // A quarter of a second is exact both in a double and in whole milliseconds (250), so the
    // written number can be compared for equality below.
    site.addedAt = json::dateFromReferenceSeconds(788918400.25);
    const QJsonObject written = site.toJson();
    EXPECT_FALSE(written.contains(u"signedInAt"_s));
    EXPECT_FALSE(written.contains(u"checkedAt"_s));
    EXPECT_EQ(written.value(u"addedAt"_s).toDouble(), 788918400.25);
    // QUuid prints lower-case digits, so the upper-case form in the file is a deliberate part of
    // the format.
    EXPECT_EQ(written.value(u"id"_s).toString(), site.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(BrowserSite::fromJson(written), site);

    // Every optional date and flag now differs from its default, so a key lost in writing or
    // reading would make the two sites unequal.
    site.signedInAt = json::dateFromReferenceSeconds(788918500);
    site.checkedAt = json::dateFromReferenceSeconds(788918600.5);
    site.signedOut = true;
    site.withoutMe = true;
    EXPECT_EQ(BrowserSite::fromJson(site.toJson()), site);

    // Only url and host are required. A null counts as a missing key, and a missing id or addedAt
    // is filled with a usable value instead of being left null or invalid.
    const auto bare = BrowserSite::fromJson(QJsonObject{{u"url"_s, u"https://a.example"_s}, {u"host"_s, u"a.example"_s},
                                                        {u"withoutMe"_s, QJsonValue::Null}});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->id.isNull());
    EXPECT_FALSE(bare->withoutMe);
    EXPECT_TRUE(bare->addedAt.isValid());

    // Leniency ends at missing keys: a key that is present with the wrong type or an unparsable
    // value refuses the whole record, so 1 does not pass for true.
    for (const QJsonObject& bad : {QJsonObject{{u"host"_s, u"a.example"_s}},
                                   QJsonObject{{u"url"_s, u"https://a.example"_s}},
                                   QJsonObject{{u"url"_s, u"https://a.example"_s}, {u"host"_s, u"a.example"_s}, {u"id"_s, u"nope"_s}},
                                   QJsonObject{{u"url"_s, u"https://a.example"_s}, {u"host"_s, u"a.example"_s}, {u"withoutMe"_s, 1}},
                                   QJsonObject{{u"url"_s, u"https://a.example"_s}, {u"host"_s, u"a.example"_s}, {u"addedAt"_s, u"today"_s}}})
        EXPECT_FALSE(BrowserSite::fromJson(bad)) << QJsonDocument(bad).toJson().toStdString();
}

// One unreadable record must not cost the others, nor itself once the list is written again.
TEST(BrowserSite, AFileWithAnUnreadableRecordKeepsTheRestAndIsSetAsideBeforeItIsReplaced)
{
    const QString folder = makeTempDir(u"browser-sites"_s) + u"/browser"_s;
    QDir().mkpath(folder);
    const BrowserSite kept = *BrowserSite::fromTyped(u"github.com"_s);
    // The middle record has no host and is refused. The same good record on both sides shows that
    // reading goes on past the bad one and that duplicates are kept.
    const QByteArray original = QJsonDocument(QJsonArray{kept.toJson(), QJsonObject{{u"url"_s, u"https://b.example"_s}},
                                                         kept.toJson()})
                                    .toJson(QJsonDocument::Compact);
    QFile file(folder + u"/sites.json"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(original);
    file.close();

    BrowserSitesFile sites(folder);
    const std::vector<BrowserSite> read = sites.read();
    EXPECT_EQ(read, (std::vector<BrowserSite>{kept, kept}));
    ASSERT_TRUE(sites.notWhole());
    ASSERT_TRUE(sites.write(read));
    const QStringList aside = QDir(folder).entryList({u"sites.json.corrupt-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile setAside(folder + u"/"_s + aside[0]);
    ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
    // The copy must hold the original bytes, since the refused record exists nowhere else once the
    // list is rewritten.
    EXPECT_EQ(setAside.readAll(), original);
    // The new file is whole: the next write replaces it without setting anything aside.
    EXPECT_EQ(BrowserSitesFile(folder).read(), read);
    ASSERT_TRUE(sites.write(read));
    // `sites` has not read again since the damaged file, so a state left over from that read could
    // set a good file aside here and raise the count to 2.
    EXPECT_EQ(QDir(folder).entryList({u"sites.json.corrupt-*"_s}, QDir::Files).size(), 1);
}

// All four cases give an empty list, so only `notWhole()` tells a user without sites from a file
// that could not be understood.
TEST(BrowserSite, AMissingOrForeignFileReadsAsNoSites)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> bytes;
        bool whole;
    };
    const std::vector<Case> cases{
        {"no file", std::nullopt, true},
        {"not JSON", "[{\"url\":", false},
        {"not a list", "{\"url\":\"https://a.example\"}", false},
        {"an empty list", "[]", true},
    };
    for (const Case& c : cases) {
        const QString folder = makeTempDir(u"browser-sites-none"_s);
        if (c.bytes) {
            QFile file(folder + u"/sites.json"_s);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file closes at the end of this block, which puts the bytes on disk before the
            // read below.
            file.write(*c.bytes);
        }
        BrowserSitesFile sites(folder);
        EXPECT_TRUE(sites.read().empty()) << c.what;
        EXPECT_EQ(!sites.notWhole(), c.whole) << c.what;
    }
}

// Compares the saved address with the one where the visit ended. A changed host is not enough:
// "/welcome" elsewhere passes, "/auth/start" elsewhere does not, and
// "login.microsoftonline.com/common" counts by its host because its path says nothing.
TEST(BrowserSite, AVisitEndedSignedOutOnlyOnASignInPage)
{
    struct Case {
        const char* site;
        const char* final;
        bool signedOut;
    };
    const std::vector<Case> cases{
        {"https://mail.example.org/inbox", "https://mail.example.org/inbox", false},
        {"https://mail.example.org/inbox", "https://mail.example.org/login?next=inbox", true},
        {"https://mail.example.org/", "https://mail.example.org/oauth2/authorize", true},
        {"https://mail.example.org/", "https://mail.example.org/u/sign_in", true},
        // Words inside other words are no sign-in pages.
        {"https://school.example.org/", "https://school.example.org/lessons", false},
        {"https://books.example.org/", "https://books.example.org/authors", false},
        {"https://mail.example.org/", "https://mail.example.org/blogin", false},
        // The saved address was the sign-in page itself.
        {"https://mail.example.org/login", "https://mail.example.org/login", false},
        // Sent elsewhere: to a sign-in path, or to a sign-in service.
        {"https://mail.example.org/", "https://sso.example.net/auth/start", true},
        {"https://www.mail.example.org/", "https://login.microsoftonline.com/common", true},
        {"https://mail.example.org/", "https://accounts.google.com/ServiceLogin", true},
        {"https://mail.example.org/", "https://elsewhere.example.net/welcome", false},
        {"https://www.example.org/", "https://app.example.org/home", false},
        {"https://mail.example.org/", "about:blank", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrowserSite::looksSignedOut(QUrl(QString::fromLatin1(c.site)), QUrl(QString::fromLatin1(c.final))),
                  c.signedOut)
            << c.site << " -> " << c.final;
    }
    // The table tries only two sign-in services, so this count makes a host added to or dropped
    // from the list show up here.
    EXPECT_EQ(BrowserSite::identityProviderHosts().size(), 8);
}

} // namespace
} // namespace orvane::test
