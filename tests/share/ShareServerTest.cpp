#include "share/ShareServer.h"
#include "share/ShareSnapshot.h"

#include "ShareFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QSet<QString> kNames{u"localhost"_s, u"127.0.0.1"_s, u"::1"_s, u"192.168.1.20"_s};
constexpr quint16 kPort = 47292;

TEST(ShareHead, ParsesOnlyWellFormedHeads)
{
    struct Case {
        const char* head;
        bool valid;
        const char* method;
        const char* target;
    };
    const Case cases[] = {
        {"GET  /s/a   HTTP/1.1\r\nHost: x", true, "GET", "/s/a"},
        {"get /x HTTP/1.0", true, "get", "/x"},
        {"GET /x", false, "", ""},
        {"GET /x HTTP/2.0", false, "", ""},
        {"GET /x HTTP/1.1 extra", false, "", ""},
        {"GET /x HTTP/1.1\r\nno colon here", false, "", ""},
        {"GET /x HTTP/1.1\r\nHost: a:1\r\nhost: b:1", false, "", ""},
        // A lone LF is no line break: the whole text is one request line of four words.
        {"GET /x HTTP/1.1\nHost: a", false, "", ""},
        {"GET /\xff HTTP/1.1", true, "GET", "/\xc3\xbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const auto request = ShareServer::parseHead(QByteArray(c.head));
        ASSERT_EQ(request.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(request->method, QString::fromLatin1(c.method));
        EXPECT_EQ(request->target.toUtf8(), QByteArray(c.target));
    }
    const auto request = ShareServer::parseHead("GET / HTTP/1.1\r\nHOST:  192.168.1.20:47292 \r\nAccept: a\r\naccept:\tB/c\t\r\n"_ba);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header(u"Host"_s), u"192.168.1.20:47292"_s);
    EXPECT_EQ(request->header(u"ACCEPT"_s), u"B/c"_s);
}

TEST(ShareHead, HostRule)
{
    struct Case {
        QString host;
        bool matches;
    };
    const Case cases[] = {
        {u"LOCALHOST:47292"_s, true},
        {u"[::1]:47292"_s, true},
        {u"localhost.:47292"_s, true},
        {u"192.168.1.20:47292"_s, true},
        {u"[::1%eth0]:47292"_s, true},
        {u"localhost"_s, false},
        {u"localhost:80"_s, false},
        {u"localhost:47293"_s, false},
        {u"localhost:+47292"_s, false},
        {u"localhost:"_s, false},
        {u"[::1]"_s, false},
        {u"[::1]x:47292"_s, false},
        {u"[::1:47292"_s, false},
        {u"evil.example:47292"_s, false},
        {u""_s, false},
        {u"a"_s.repeated(294) + u":47292"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        EXPECT_EQ(ShareServer::hostMatches(c.host, kNames, kPort), c.matches);
    }
    EXPECT_FALSE(ShareServer::hostMatches(std::nullopt, kNames, kPort));
    EXPECT_TRUE(ShareServer::hostMatches(u"localhost"_s, kNames, 80));
}

TEST(ShareHead, RangeTable)
{
    struct Case {
        const char* value;
        qint64 size;
        qint64 first;
        qint64 last;
    };
    // first < 0: no range.
    const Case cases[] = {
        {"bytes=0-0", 100, 0, 0},       {"bytes=-500", 100, 0, 99},   {"bytes=-10", 100, 90, 99},
        {"bytes=90-200", 100, 90, 99},  {"bytes=90-", 100, 90, 99},   {"bytes=0-9,20-29", 100, 0, 9},
        {"bytes= 5 - 7", 100, 5, 7},    {"bytes=100-", 100, -1, 0},   {"bytes=5-2", 100, -1, 0},
        {"bytes=x-", 100, -1, 0},       {"items=0-1", 100, -1, 0},    {"Bytes=0-1", 100, -1, 0},
        {"bytes=0-0", 0, -1, 0},        {"bytes=-0", 100, -1, 0},     {"bytes=1-2-3", 100, -1, 0},
        {"bytes=", 100, -1, 0},         {"bytes=0-x", 100, -1, 0},    {"bytes=99999999999999999999-", 100, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto range = ShareServer::parseRange(QString::fromLatin1(c.value), c.size);
        ASSERT_EQ(range.has_value(), c.first >= 0);
        if (range) {
            EXPECT_EQ(range->first, c.first);
            EXPECT_EQ(range->second, c.last);
        }
    }
}

TEST(ShareHead, PathDecodingIsStrict)
{
    struct Case {
        const char* path;
        const char* decoded; // nullptr: refused
    };
    const Case cases[] = {
        {"/s/a/b%20c", "/s/a/b c"},
        {"/s/a/%2e%2e/x", "/s/a/../x"},
        {"/s/a%2Fb", "/s/a/b"},
        {"/s/%D1%84", "/s/\xd1\x84"},
        {"s/a", nullptr},
        {"/s/%zz", nullptr},
        {"/s/%4", nullptr},
        {"/s/%", nullptr},
        {"/s/%ff", nullptr},
        {"/s/%00", nullptr},
        {"/s/a%0d%0a", nullptr},
        {"/s/a%5cb", nullptr},
        {"/s/a\\b", nullptr},
        {"/s/%7f", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto decoded = ShareServer::decodePath(QString::fromUtf8(c.path));
        ASSERT_EQ(decoded.has_value(), c.decoded != nullptr);
        if (decoded)
            EXPECT_EQ(decoded->toUtf8(), QByteArray(c.decoded));
    }
    const auto split = ShareServer::splitTarget(u"http://x/s/a/b?raw=1#frag"_s);
    EXPECT_EQ(split.path, u"/s/a/b"_s);
    EXPECT_EQ(split.query, u"raw=1"_s);
    EXPECT_EQ(ShareServer::splitTarget(u"http://x"_s).path, u"http://x"_s);
}

TEST(ShareHead, AnswerIsWrittenWithoutLineBreaksInValues)
{
    ShareServer::Response response = ShareServer::redirect(u"/s/a\r\nSet-Cookie: x=1"_s);
    const QByteArray head = ShareServer::headBytes(response);
    EXPECT_TRUE(head.startsWith("HTTP/1.1 302 Found\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                                "Referrer-Policy: same-origin\r\nConnection: close\r\n"));
    EXPECT_TRUE(head.contains("Location: /s/aSet-Cookie: x=1\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(head.count("\r\n"), 8);
}

struct Routed {
    int status = 0;
    QString body;
    QString location;
    ShareServer::Response response;
};

class ShareRouting : public ::testing::Test {
protected:
    SharedTree tree;
    ShareSnapshot snapshot;

    void SetUp() override { snapshot.replaceLinks({tree.site, tree.file, tree.swapped}); }

    Routed get(const QString& target, QHash<QString, QString> headers = {}, const QString& method = u"GET"_s)
    {
        ShareServer::Request request;
        request.method = method;
        request.target = target;
        if (!headers.contains(u"host"_s))
            headers.insert(u"host"_s, u"localhost:47292"_s);
        request.headers = headers;
        Routed out;
        out.response = ShareServer::route(request, kNames, kPort, snapshot);
        out.status = out.response.status;
        if (const auto* data = std::get_if<QByteArray>(&out.response.body))
            out.body = QString::fromUtf8(*data);
        if (const auto* run = std::get_if<ShareServer::Response::FileRun>(&out.response.body)) {
            QByteArray bytes(run->length, '\0');
            const ssize_t got = ::pread(run->file->fd(), bytes.data(), size_t(bytes.size()), run->offset);
            bytes.truncate(std::max<ssize_t>(0, got));
            out.body = QString::fromUtf8(bytes);
        }
        out.location = out.response.header(u"Location"_s).value_or(QString());
        return out;
    }
};

TEST_F(ShareRouting, RuleOrderAndRefusals)
{
    const QString site = u"/s/SiteSiteSiteSiteSite01/"_s;
    const QString file = u"/s/FileFileFileFileFile01/"_s;
    const char* nothing = "Nothing is shared at this address.</p>";
    const char* gone = "That file is not there any more.";
    struct Case {
        QString method;
        QString target;
        QString host;
        QString accept;
        int status;
        QString contains; // in the body, or the Location of a redirect
    };
    const QList<Case> cases{
        {u"get"_s, site + u"index.html"_s, u""_s, u""_s, 405, u"Only reading is allowed here."_s},
        {u"POST"_s, u"/%zz"_s, u"evil:1"_s, u""_s, 405, u""_s},
        {u"GET"_s, u"/%zz"_s, u"evil.example:47292"_s, u""_s, 421, u"This address is not one Orvane answers to."_s},
        {u"GET"_s, u"/s/%zz"_s, u""_s, u""_s, 400, u"That address is not a valid one."_s},
        {u"GET"_s, u"/elsewhere"_s, u""_s, u""_s, 404, u"A link from Orvane opens what it was made for."_s},
        {u"GET"_s, u"/s/NoSuchTokenNoSuchTok1/x"_s, u""_s, u""_s, 404, u"This link was removed in Orvane, or never existed."_s},
        {u"GET"_s, u"/s/SiteSiteSiteSiteSite01"_s, u""_s, u""_s, 302, u"/s/SiteSiteSiteSiteSite01/index.html"_s},
        {u"GET"_s, site, u""_s, u""_s, 302, u"/s/SiteSiteSiteSiteSite01/index.html"_s},
        {u"GET"_s, site + u"index.html"_s, u""_s, u""_s, 200, u"<h1>home</h1>"_s},
        {u"GET"_s, site + u".env"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u".git/config"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"assets/%2e%2e/.env"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"assets/%2E%2E/%2E%2E/secret.txt"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"./index.html"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"assets//app.js"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"assets%2Fapp.js"_s, u""_s, u""_s, 200, u"app()"_s},
        {u"GET"_s, site + u"inside-link"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"outside-link"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"linked-folder/app.js"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"pipe.bin"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"pipe.md"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"onlyhtm"_s, u""_s, u""_s, 302, site + u"onlyhtm/index.htm"_s},
        {u"GET"_s, site + u"both/"_s, u""_s, u""_s, 302, site + u"both/index.html"_s},
        {u"GET"_s, site + u"empty"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, site + u"about"_s, u""_s, u"text/html,*/*"_s, 200, u"<h1>home</h1>"_s},
        {u"GET"_s, site + u"missing.css"_s, u""_s, u"text/html"_s, 404, QString::fromLatin1(gone)},
        {u"GET"_s, site + u"about"_s, u""_s, u"*/*"_s, 404, QString::fromLatin1(gone)},
        {u"GET"_s, file + u"about.txt"_s, u""_s, u""_s, 200, u"about"_s},
        {u"GET"_s, file + u"index.html"_s, u""_s, u""_s, 404, u"This link opens one file only."_s},
        // The entry swapped for a link to a secret is refused, not followed.
        {u"GET"_s, u"/s/SwapSwapSwapSwapSwap01/about"_s, u""_s, u"text/html"_s, 404, QString::fromLatin1(nothing)},
        {u"GET"_s, u"/s/SwapSwapSwapSwapSwap01/index.html"_s, u""_s, u""_s, 404, QString::fromLatin1(nothing)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.method + u' ' + c.target).toStdString());
        QHash<QString, QString> headers;
        if (!c.host.isEmpty())
            headers.insert(u"host"_s, c.host);
        if (!c.accept.isEmpty())
            headers.insert(u"accept"_s, c.accept);
        const Routed routed = get(c.target, headers, c.method);
        EXPECT_EQ(routed.status, c.status);
        if (c.status == 302)
            EXPECT_EQ(routed.location, c.contains);
        else
            EXPECT_TRUE(routed.body.contains(c.contains)) << routed.body.toStdString();
        EXPECT_FALSE(routed.body.contains(u"ssh key"_s));
    }
}

// A link's root reached through a link, at its end or higher up, is refused as a whole, and a
// root that is gone is named so; the real path serves.
TEST_F(ShareRouting, ARootReachedThroughALinkIsRefused)
{
    const QString viaEnd = tree.base + u"/root-link"_s;
    const QString viaParent = tree.base + u"/parent-link"_s;
    ASSERT_EQ(::symlink(QFile::encodeName(tree.root).constData(), QFile::encodeName(viaEnd).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(tree.base).constData(), QFile::encodeName(viaParent).constData()), 0);
    struct Case {
        QString root;
        int status;
        const char* contains;
    };
    const QList<Case> cases{
        {tree.root, 200, "about"},
        {viaEnd, 404, "Nothing is shared at this address.</p>"},
        {viaParent + u"/site"_s, 404, "Nothing is shared at this address.</p>"},
        {tree.base + u"/no-such-folder"_s, 404, "That file is not there any more."},
        {tree.root + u"/about.txt"_s, 404, "That file is not there any more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.toStdString());
        ShareLink link = tree.site;
        link.token = u"RootRootRootRootRoot01"_s;
        link.root = c.root;
        snapshot.replaceLinks({link});
        const Routed routed = get(u"/s/RootRootRootRootRoot01/about.txt"_s);
        EXPECT_EQ(routed.status, c.status);
        EXPECT_TRUE(routed.body.contains(QString::fromLatin1(c.contains))) << routed.body.toStdString();
    }
}

TEST_F(ShareRouting, RefererFallbackOnlyForSites)
{
    const Routed fromSite = get(u"/assets/app.js"_s, {{u"referer"_s, u"http://localhost:47292/s/SiteSiteSiteSiteSite01/index.html"_s}});
    EXPECT_EQ(fromSite.status, 200);
    EXPECT_EQ(fromSite.body, u"app()"_s);
    const Routed fromFile = get(u"/about.txt"_s, {{u"referer"_s, u"http://localhost:47292/s/FileFileFileFileFile01/about.txt"_s}});
    EXPECT_EQ(fromFile.status, 404);
    EXPECT_TRUE(fromFile.body.contains(u"A link from Orvane opens"_s));
    // Without a port the Referer names port 80, never this server.
    const Routed portless = get(u"/assets/app.js"_s, {{u"referer"_s, u"http://localhost/s/SiteSiteSiteSiteSite01/"_s}});
    EXPECT_EQ(portless.status, 404);
    const Routed foreign = get(u"/assets/app.js"_s, {{u"referer"_s, u"http://evil.example:47292/s/SiteSiteSiteSiteSite01/"_s}});
    EXPECT_EQ(foreign.status, 404);
}

TEST_F(ShareRouting, FileAnswerHeaders)
{
    struct Case {
        QString name;
        QString type;
        QString disposition; // empty: none
    };
    const Case cases[] = {
        {u"report%20final.pdf"_s, u"application/pdf"_s, u"inline; filename*=UTF-8''report%20final.pdf"_s},
        {u"PHOTO.JPG"_s, u"image/jpeg"_s, u"inline; filename*=UTF-8''PHOTO.JPG"_s},
        {u"noext"_s, u"application/octet-stream"_s, u"inline; filename*=UTF-8''noext"_s},
        {u"index.html"_s, u"text/html; charset=utf-8"_s, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const Routed routed = get(u"/s/SiteSiteSiteSiteSite01/"_s + c.name);
        ASSERT_EQ(routed.status, 200);
        EXPECT_EQ(routed.response.header(u"Content-Type"_s), c.type);
        EXPECT_EQ(routed.response.header(u"Content-Disposition"_s).value_or(QString()), c.disposition);
        EXPECT_EQ(routed.response.header(u"Accept-Ranges"_s), u"bytes"_s);
    }
    const Routed empty = get(u"/s/SiteSiteSiteSiteSite01/zero.bin"_s, {{u"range"_s, u"bytes=0-0"_s}});
    EXPECT_EQ(empty.status, 416);
    EXPECT_EQ(empty.response.header(u"Content-Range"_s), u"bytes */0"_s);
    EXPECT_FALSE(empty.response.header(u"Content-Length"_s));
    const Routed ranged = get(u"/s/SiteSiteSiteSiteSite01/hundred.bin"_s, {{u"range"_s, u"bytes=90-200"_s}});
    EXPECT_EQ(ranged.status, 206);
    EXPECT_EQ(ranged.response.header(u"Content-Range"_s), u"bytes 90-99/100"_s);
    EXPECT_EQ(ranged.response.header(u"Content-Length"_s), u"10"_s);
}

TEST_F(ShareRouting, MarkdownFilesAreAnsweredAsPages)
{
    const QString site = u"/s/SiteSiteSiteSiteSite01/"_s;
    const Routed page = get(site + u"notes.md"_s);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.response.header(u"Content-Type"_s), u"text/html; charset=utf-8"_s);
    EXPECT_FALSE(page.response.header(u"Content-Disposition"_s));
    EXPECT_EQ(page.response.header(u"Content-Length"_s), QString::number(page.body.toUtf8().size()));
    EXPECT_TRUE(page.body.startsWith(u"<!doctype html>\n"_s));
    EXPECT_TRUE(page.body.contains(u"<title>notes.md</title>"_s));
    EXPECT_TRUE(page.body.contains(u"<h1>Notes</h1>\n<p>See &lt;b&gt;this&lt;/b&gt; &amp; <a href=\"https://example.org\">that</a>.</p>"_s))
        << page.body.toStdString();

    const Routed head = get(site + u"notes.md"_s, {}, u"HEAD"_s);
    EXPECT_EQ(head.response.header(u"Content-Length"_s), page.response.header(u"Content-Length"_s));

    for (const QString& query : {u"notes.md?raw=1"_s, u"notes.md?x=2&raw=1"_s}) {
        SCOPED_TRACE(query.toStdString());
        const Routed raw = get(site + query);
        ASSERT_EQ(raw.status, 200);
        EXPECT_EQ(raw.response.header(u"Content-Type"_s), u"text/plain; charset=utf-8"_s);
        EXPECT_EQ(raw.response.header(u"Content-Disposition"_s), u"inline; filename*=UTF-8''notes.md"_s);
        EXPECT_TRUE(raw.body.startsWith(u"# Notes"_s));
    }
    const Routed txt = get(site + u"about.txt?raw=1"_s);
    EXPECT_EQ(txt.body, u"about"_s);

    // Bytes that are not UTF-8 show as replacement characters, not as an empty page.
    const Routed latin1 = get(site + u"latin1.md"_s);
    ASSERT_EQ(latin1.status, 200);
    EXPECT_TRUE(latin1.body.contains(u"<p>caf\uFFFD menu</p>"_s)) << latin1.body.toStdString();

    // Too large to render: the text itself, streamed like any file.
    const Routed big = get(site + u"big.md"_s);
    ASSERT_EQ(big.status, 200);
    EXPECT_EQ(big.response.header(u"Content-Type"_s), u"text/plain; charset=utf-8"_s);
    EXPECT_EQ(big.response.header(u"Content-Length"_s), QString::number(3 * 1024 * 1024));
    EXPECT_TRUE(std::holds_alternative<ShareServer::Response::FileRun>(big.response.body));
}

TEST_F(ShareRouting, HeadKeepsTheNoticeLength)
{
    ShareSnapshot names;
    names.replaceLinks({tree.site});
    names.setNameSource([] { return kNames; });
    const auto refused = ShareServer::respond("HEAD /nowhere HTTP/1.1\r\nHost: localhost:47292"_ba, names, kPort);
    EXPECT_EQ(refused.status, 404);
    EXPECT_TRUE(std::holds_alternative<ShareServer::Response::None>(refused.body));
    EXPECT_NE(refused.header(u"Content-Length"_s).value_or(u"0"_s), u"0"_s);
    const auto bad = ShareServer::respond("GARBAGE"_ba, names, kPort);
    EXPECT_EQ(bad.status, 400);
}

TEST(ShareSnapshotCaps, GlobalAndPerPeer)
{
    ShareSnapshot snapshot;
    std::vector<quint64> first;
    for (int i = 0; i < ShareSnapshot::kPerPeer; ++i) {
        const auto admission = snapshot.admit(u"10.0.0.1"_s);
        ASSERT_TRUE(admission);
        EXPECT_FALSE(admission.evicted);
        first.push_back(admission.ticket);
    }
    EXPECT_FALSE(snapshot.admit(u"10.0.0.1"_s));
    snapshot.release(first.front());
    first.erase(first.begin());
    const auto again = snapshot.admit(u"10.0.0.1"_s);
    EXPECT_TRUE(again);
    first.push_back(again.ticket);
    for (int peer = 2; snapshot.open() < ShareSnapshot::kMaxOpen; ++peer)
        ASSERT_TRUE(snapshot.admit(u"10.0.0.%1"_s.arg(peer)));
    // Full: a newcomer with nothing sent yet gets no place; once it has spoken, it takes the
    // oldest place of the address holding the most, not one that is being answered.
    snapshot.answering(first[0]);
    EXPECT_FALSE(snapshot.admit(u"10.0.1.1"_s));
    const auto newcomer = snapshot.admit(u"10.0.1.1"_s, {}, true);
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(newcomer.evicted, first[1]);
    EXPECT_EQ(snapshot.open(), ShareSnapshot::kMaxOpen);
    // A pushed-out or unknown ticket changes nothing.
    snapshot.release(first[1]);
    snapshot.release(0);
    EXPECT_EQ(snapshot.open(), ShareSnapshot::kMaxOpen);
    // The busiest address itself, pushed out a moment ago, waits for a place to free.
    EXPECT_FALSE(snapshot.admit(u"10.0.0.1"_s, {}, true));
    snapshot.release(newcomer.ticket);
    EXPECT_EQ(snapshot.open(), ShareSnapshot::kMaxOpen - 1);
    snapshot.replaceLinks({});
    EXPECT_FALSE(snapshot.link(u"any"_s));
}

TEST(ShareAddresses, PeersOnlyFromThisComputersNetworks)
{
    const QList<ShareServer::Subnet> subnets{{QHostAddress(u"192.168.1.20"_s), 24}, {QHostAddress(u"fe80::1"_s), 64}};
    struct Case {
        const char* host;
        bool allowed;
    };
    const Case cases[] = {
        {"127.0.0.1", true},      {"127.0.0.9", true},   {"::1", true},          {"192.168.1.77", true},
        {"fe80::abcd", true},     {"fe80::abcd%wlan0", true},
        {"192.168.2.5", false},   // another LAN
        {"172.17.0.2", false},    // a container bridge
        {"10.8.0.6", false},      // a VPN peer
        {"8.8.8.8", false},       {"2001:db8::1", false}, {"", false},            {"nonsense", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ShareServer::peerAllowed(QString::fromLatin1(c.host), subnets), c.allowed);
    }
}

TEST(ShareAddresses, OrderAndAuthority)
{
    QStringList addresses{u"fe80::1"_s, u"192.168.1.9"_s, u"10.0.0.2"_s, u"fd00::2"_s};
    std::sort(addresses.begin(), addresses.end(), &ShareServer::addressOrder);
    EXPECT_EQ(addresses, (QStringList{u"10.0.0.2"_s, u"192.168.1.9"_s, u"fd00::2"_s, u"fe80::1"_s}));
    EXPECT_EQ(ShareServer::hostAndPort(u"fe80::1"_s, 47292), u"[fe80::1]:47292"_s);
    EXPECT_EQ(ShareServer::hostAndPort(u"10.0.0.2"_s, 80), u"10.0.0.2:80"_s);
    for (const QString& address : ShareServer::localAddresses()) {
        EXPECT_FALSE(address.startsWith(u"127."_s));
        EXPECT_NE(address, u"::1"_s);
    }
}

} // namespace
} // namespace orvane::test
