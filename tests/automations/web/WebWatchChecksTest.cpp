/*
 * Runs whole looks against HTTP servers on this computer and compares the answers: items, cursor
 * and error. A helper starts a look with a context object and a callback, then waits for the
 * answer, which must not come inside the call. The cursor travels through the caller: what one
 * look returns is handed to the next, as HTTP validators for a feed and as a digest of the words
 * for a page, while model lists have none. Other tests cover redirects, size and time limits, the
 * thread that reads the answers, and a context that goes away early.
 */
#include "automations/web/WebWatchChecks.h"

#include "automations/web/FeedWatch.h"
#include "automations/web/WebPageWatch.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QFutureWatcherBase>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::HttpResponse;
using test::LocalHttpServer;
using test::u;

// The first title has to be unwrapped and trimmed. The second is prefixed and so does not count,
// which leaves that item titled by its guid.
const QByteArray kServedRss = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/"><channel><title>News</title>
<item><title><![CDATA[ First & best ]]></title><link>https://n.example/1</link><guid>n-1</guid></item>
<item><dc:title>prefixed</dc:title><guid>n-2</guid></item>
</channel></rss>)";
const QByteArray kServedAtom = R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>A</title>
<entry><id>urn:a:1</id><title>One</title><link href="https://a.example/1"/></entry></feed>)";

class WebWatchChecksTest : public ::testing::Test {
protected:
    WebWatchChecksTest()
    {
        // EXPECT, because a fatal assertion returns from its function and cannot be used in a
        // constructor.
        EXPECT_TRUE(server.listening());
        WebWatchSettings settings;
        // Model list looks are pointed at the test server too, where they arrive at /api/models.
        settings.hub = QUrl(server.url(u("")));
        // Long enough that a slow machine does not turn an ordinary look into a time-out; the test
        // of the time-out sets its own.
        settings.limits.transferTimeout = 30s;
        checks = std::make_unique<WebWatchChecks>(settings);
    }

    // Runs one look and waits for its answer.
    template <class Look>
    WatchCheck answerOf(Look look)
    {
        // Unset until the callback runs, so no answer and a blank answer stay distinct.
        std::optional<WatchCheck> answer;
        look(&context, [&answer](WatchCheck check) { answer = std::move(check); });
        EXPECT_FALSE(answer) << "an answer comes later, never inside the call";
        test::waitFor("the look's answer", [&] { return answer.has_value(); });
        // If the wait ran out, the caller gets a blank answer to compare rather than an unset
        // optional to read.
        return answer.value_or(WatchCheck{});
    }
    WatchCheck feed(const QString& url, const std::optional<QString>& cursor = std::nullopt)
    {
        return answerOf([&](QObject* c, auto done) { checks->checkFeed({url}, cursor, c, done); });
    }
    WatchCheck page(const QString& url, const std::optional<QString>& cursor = std::nullopt)
    {
        return answerOf([&](QObject* c, auto done) { checks->checkWebPage({url}, cursor, c, done); });
    }
    WatchCheck hub(const QString& author, const std::optional<QString>& search = std::nullopt)
    {
        return answerOf([&](QObject* c, auto done) { checks->checkModelHub({author, search}, c, done); });
    }

    // Members are destroyed in reverse order, so the checks go while the context and the server
    // still stand.
    LocalHttpServer server;
    QObject context;
    std::unique_ptr<WebWatchChecks> checks;
};

TEST_F(WebWatchChecksTest, AFeedIsAskedAgainWithItsValidatorsAndA304KeepsTheCursor)
{
    // The server says 304 only when its own tag comes back, so the second look proves that the
    // cursor carried it.
    server.serve("/rss", [](const test::HttpRequest& request) {
        if (request.header("If-None-Match") == "\"v1\"")
            return HttpResponse::code(304);
        return HttpResponse::ok(kServedRss, "application/rss+xml").header("ETag", "\"v1\"");
    });
    const WatchCheck first = feed(server.url(u("/rss")));
    EXPECT_FALSE(first.error);
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.items[0].id, u("feed:n-1"));
    EXPECT_EQ(first.items[0].title, u("First & best"));
    EXPECT_EQ(first.items[1].title, u("n-2"));
    ASSERT_TRUE(first.cursor);
    // The tag is kept with its quotes, as the header must repeat it exactly. Parsed objects are
    // compared, so spacing in the JSON does not matter.
    EXPECT_EQ(test::parsed(first.cursor->toUtf8()).toObject(), test::parsed(R"({"etag":"\"v1\""})").toObject());

    const WatchCheck again = feed(server.url(u("/rss")), first.cursor);
    // Nothing new: no items and no error, but the same cursor again, so that the look after this
    // one can be conditional as well.
    EXPECT_EQ(again, (WatchCheck{{}, first.cursor, {}, {}, {}}));
    const auto sent = server.requestsFor("/rss");
    ASSERT_EQ(sent.size(), 2);
    // No cursor was passed to the first look, so it had no condition to send.
    EXPECT_FALSE(sent[0].hasHeader("If-None-Match"));
    EXPECT_EQ(sent[1].header("If-None-Match"), "\"v1\"");
    EXPECT_FALSE(sent[1].hasHeader("If-Modified-Since"));
    for (const auto& request : sent)
        EXPECT_EQ(request.header("User-Agent"), "Orvane");
}

TEST_F(WebWatchChecksTest, LastModifiedTravelsToo)
{
    server.serve("/atom", [](const test::HttpRequest& request) {
        if (request.header("If-Modified-Since") == "Sat, 01 Mar 2025 10:00:00 GMT")
            return HttpResponse::code(304);
        // The header's name is in lower case here, since names of HTTP headers do not depend on
        // case.
        return HttpResponse::ok(kServedAtom, "application/atom+xml").header("last-modified", "Sat, 01 Mar 2025 10:00:00 GMT");
    });
    const WatchCheck first = feed(server.url(u("/atom")));
    ASSERT_EQ(first.items.size(), 1u);
    EXPECT_EQ(first.items[0].link, u("https://a.example/1"));
    ASSERT_TRUE(first.cursor);
    const auto validators = FeedWatch::readValidators(*first.cursor);
    ASSERT_TRUE(validators);
    EXPECT_EQ(validators->modified, u("Sat, 01 Mar 2025 10:00:00 GMT"));
    EXPECT_FALSE(validators->etag);
    // The 304 comes only if the date went back unchanged. A full answer would have listed the
    // entry a second time.
    EXPECT_TRUE(feed(server.url(u("/atom")), first.cursor).items.empty());
    EXPECT_FALSE(server.requestsFor("/atom")[1].hasHeader("If-None-Match"));
}

TEST_F(WebWatchChecksTest, FeedAnswersAndTheirChecks)
{
    server.serve("/plain", HttpResponse::ok(kServedRss));
    server.serve("/html", HttpResponse::ok("<html><body>Not a feed</body></html>"));
    server.serve("/empty", HttpResponse::ok(""));
    server.serve("/none-yet", HttpResponse::ok("<rss><channel><title>Soon</title></channel></rss>"));
    server.serve("/cut", HttpResponse::ok("<rss><channel><item><guid>1</guid></item><item><guid>2</guid></item><item><ti"));
    server.serve("/gone", HttpResponse::code(404));
    server.serve("/broken", HttpResponse::code(500));
    server.serve("/created", HttpResponse::code(201, kServedRss));

    // A cursor that is not the validators' JSON asks unconditionally; a feed without either
    // header gets the empty object.
    const WatchCheck plain = feed(server.url(u("/plain")), u("garbage"));
    EXPECT_EQ(plain.items.size(), 2u);
    EXPECT_EQ(plain.cursor, u("{}"));
    EXPECT_FALSE(server.requestsFor("/plain")[0].hasHeader("If-None-Match"));
    EXPECT_FALSE(server.requestsFor("/plain")[0].hasHeader("If-Modified-Since"));
    EXPECT_TRUE(FeedWatch::conditionalHeaders(u("{}")).isEmpty());
    // A validator of the wrong type is treated as missing and gives no header.
    EXPECT_TRUE(FeedWatch::conditionalHeaders(u(R"({"etag":7})")).isEmpty());

    const WatchCheck html = feed(server.url(u("/html")));
    EXPECT_EQ(html.error, u("That address is not an RSS or Atom feed."));
    // The body arrived whole, so the cursor is renewed even though it was no feed. For the cut
    // feed and the 404 below it stays unset.
    EXPECT_EQ(html.cursor, u("{}"));
    EXPECT_TRUE(html.items.empty());

    // An empty body and a channel without entries are both feeds with nothing in them yet, not
    // errors.
    EXPECT_EQ(feed(server.url(u("/empty"))), (WatchCheck{{}, u("{}"), {}, {}, {}}));
    EXPECT_EQ(feed(server.url(u("/none-yet"))), (WatchCheck{{}, u("{}"), {}, {}, {}}));
    // What a cut feed shows is not all it lists: nothing of it is taken, the cursor stays.
    const WatchCheck cut = feed(server.url(u("/cut")), u(R"({"etag":"old"})"));
    EXPECT_TRUE(cut.items.empty());
    EXPECT_FALSE(cut.cursor);
    ASSERT_TRUE(cut.error);
    EXPECT_TRUE(cut.error->startsWith(u("The feed broke off or is garbled ("))) << cut.error->toStdString();
    EXPECT_TRUE(cut.error->contains(u("line 1"))) << cut.error->toStdString();
    // A 201 that carries a feed is read like a 200. The model list look is stricter and reports
    // that status as an error.
    EXPECT_EQ(feed(server.url(u("/created"))).items.size(), 2u);
    // The cursor is unset in the answer although one was passed in: a failed request has nothing
    // to put in its place.
    EXPECT_EQ(feed(server.url(u("/gone")), u("{}")), (WatchCheck{{}, {}, u("The feed answered 404."), {}, {}}));
    EXPECT_EQ(feed(server.url(u("/broken"))).error, u("The feed answered 500."));
}

TEST_F(WebWatchChecksTest, OnlyWebAddressesAreAsked)
{
    // The count is compared again at the end, which shows that these addresses are turned down
    // before a request goes out.
    const qsizetype before = server.requests().size();
    // The start of the address has to match exactly: upper-case HTTP and httpx are refused, as are
    // a missing scheme and a host with a blank in it.
    for (const QString& address : {u("ftp://127.0.0.1/feed"), u("127.0.0.1/feed"), u("file:///etc/passwd"),
                                   u("HTTP://127.0.0.1/feed"), u("httpx://127.0.0.1/"), u("http://exa mple.org/"),
                                   u("")}) {
        EXPECT_EQ(feed(address), (WatchCheck{{}, {}, u("That is not a web address."), {}, {}})) << address.toStdString();
        EXPECT_EQ(page(address).error, u("That is not a web address.")) << address.toStdString();
    }
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(WebWatchChecksTest, RedirectsStayOnWebAddresses)
{
    server.serve("/moved", HttpResponse::redirect("/rss"));
    server.serve("/rss", HttpResponse::ok(kServedRss));
    server.serve("/to-file", HttpResponse::redirect("file:///etc/passwd"));
    // The address itself holds a readable feed, so following it would give an item and fail the
    // check for none.
    server.serve("/to-data", HttpResponse::redirect("data:text/xml,<rss><channel><item><guid>x</guid></item></channel></rss>"));
    server.serve("/loop", HttpResponse::redirect("/loop"));
    EXPECT_EQ(feed(server.url(u("/moved"))).items.size(), 2u);
    // A loop is told as what it is, not as the status of its last hop.
    const WatchCheck loop = feed(server.url(u("/loop")));
    EXPECT_EQ(loop, (WatchCheck{{}, {}, u("The address sent the look on more than 10 times, so it was not followed."), {}, {}}));
    // The first request and ten followed redirects make 11; the redirect in the eleventh answer is
    // the one refused.
    EXPECT_EQ(server.requestsFor("/loop").size(), 11);
    EXPECT_EQ(page(server.url(u("/loop"))).error, loop.error);
    for (const char* path : {"/to-file", "/to-data"}) {
        const WatchCheck refused = feed(server.url(u(path)));
        EXPECT_TRUE(refused.items.empty()) << path;
        EXPECT_FALSE(refused.cursor) << path;
        ASSERT_TRUE(refused.error) << path;
        EXPECT_TRUE(refused.error->contains(u("not an http or https address"))) << refused.error->toStdString();
    }
}

// A look that began over TLS never goes on in the clear, even to the same host.
TEST_F(WebWatchChecksTest, AnHttpsLookIsNeverSentOnToHttp)
{
    // The test certificate must be accepted first, or the https looks would fail before a redirect
    // is ever seen.
    LocalHttpServer::trustTestCertificate();
    LocalHttpServer secure(LocalHttpServer::Tls::On);
    ASSERT_TRUE(secure.listening());
    server.serve("/rss", HttpResponse::ok(kServedRss));
    secure.serve("/rss", HttpResponse::ok(kServedRss));
    secure.serve("/moved", HttpResponse::redirect("/rss"));
    // Differs from /moved in the scheme of its target. The plain server has a good feed waiting
    // there, so a followed redirect would be plain to see.
    secure.serve("/down", HttpResponse::redirect(server.url(u("/rss")).toUtf8()));

    // The server and its certificate work: a look and a redirect within https are read.
    EXPECT_EQ(feed(secure.url(u("/rss"))).items.size(), 2u);
    EXPECT_EQ(feed(secure.url(u("/moved"))).items.size(), 2u);

    const WatchCheck refused = feed(secure.url(u("/down")));
    EXPECT_TRUE(refused.items.empty());
    EXPECT_FALSE(refused.cursor);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(*refused.error, u("The address sent the look on to ") + server.url(u("/rss"))
                                  + u(", which is not encrypted, so it was not followed."));
    EXPECT_TRUE(server.requestsFor("/rss").isEmpty()) << "the plain server was asked";
}

// The test's own server stands in for the open network as a proxy: the watches name
// documentation addresses (never reached, every request goes to the proxy on loopback), and
// a redirect from there to this computer is refused before anything is sent to it.
TEST_F(WebWatchChecksTest, ALookFromTheOpenNetworkIsNotSentOnToThisComputer)
{
    LocalHttpServer proxy;
    ASSERT_TRUE(proxy.listening());
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u("127.0.0.1"), proxy.port()));
    // The application proxy is shared by the whole process. Putting it back in a destructor also
    // covers an assertion that returns early, and because the guard is declared after the proxy
    // server it runs while that server still stands.
    struct RestoreProxy {
        QNetworkProxy proxy;
        ~RestoreProxy() { QNetworkProxy::setApplicationProxy(proxy); }
    } restore{before};
    ASSERT_EQ(QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(u("http://192.0.2.10/rss")))).value(0).port(),
              proxy.port())
        << "the documentation address would be reached without the proxy";
    // Default settings replace those of the fixture; no model list is asked here, so the public
    // hub address is not used.
    checks = std::make_unique<WebWatchChecks>();

    server.serve("/rss", HttpResponse::ok(kServedRss));
    // A plain HTTP request to a proxy names the full address, so the routes here are whole
    // addresses and not paths.
    proxy.serve("http://192.0.2.10/rss", HttpResponse::ok(kServedRss));
    proxy.serve("http://192.0.2.10/away", HttpResponse::redirect("http://192.0.2.11/rss"));
    proxy.serve("http://192.0.2.11/rss", HttpResponse::ok(kServedRss));
    const QByteArray here = server.url(u("/rss")).toUtf8();
    const QByteArray port = QByteArray::number(server.port());
    // Several spellings of this computer: its address, localhost and a name below it, the IPv6
    // loopback and the unspecified address, all with the port of the test server. The last two are
    // link-local addresses.
    const std::vector<QByteArray> local{here, "http://localhost:" + port + "/rss", "http://sub.localhost:" + port + "/rss",
                                        "http://[::1]:" + port + "/rss", "http://0.0.0.0:" + port + "/rss",
                                        "http://169.254.169.254/latest/meta-data/", "http://[fe80::1]/rss"};
    for (size_t i = 0; i < local.size(); ++i)
        proxy.serve("http://192.0.2.10/home-" + QByteArray::number(qulonglong(i)), HttpResponse::redirect(local[i]));

    // The proxy answers, and a redirect between hosts of the open network is followed.
    EXPECT_EQ(feed(u("http://192.0.2.10/rss")).items.size(), 2u);
    EXPECT_EQ(feed(u("http://192.0.2.10/away")).items.size(), 2u);
    EXPECT_EQ(proxy.requestsFor("http://192.0.2.11/rss").size(), 1);
    for (size_t i = 0; i < local.size(); ++i) {
        // The index ties each path to its target: home-0 leads to the server's own address, home-1
        // to localhost.
        const QString address = u("http://192.0.2.10/home-%1").arg(i);
        // Built with the same display form of the address, so the expected text does not depend on
        // how Qt writes a host.
        const QString refused = u("The address sent the look on to ") + QUrl(QString::fromUtf8(local[i])).toDisplayString()
                                + u(", which is this computer itself or a link-local address, so it was not followed.");
        EXPECT_EQ(feed(address), (WatchCheck{{}, {}, refused, {}, {}})) << local[i].toStdString();
        EXPECT_EQ(page(address).error, refused) << local[i].toStdString();
    }
    EXPECT_TRUE(server.requestsFor("/rss").isEmpty()) << "this computer was asked";

    // A name that cannot be looked up is not left to the platform to look up again (a second
    // answer could be this computer): the redirect is refused, never sent to the proxy.
    const QByteArray unknown = "http://nowhere.invalid:" + port + "/rss";
    proxy.serve("http://192.0.2.10/to-unknown", HttpResponse::redirect(unknown));
    // A good feed waits here too, so a followed redirect would show up both as items and as a
    // request to the proxy.
    proxy.serve("http://nowhere.invalid:" + port + "/rss", HttpResponse::ok(kServedRss));
    const QString unresolved = u("The address sent the look on to ") + QUrl(QString::fromUtf8(unknown)).toDisplayString()
                               + u(", whose name could not be looked up, so it was not followed.");
    EXPECT_EQ(feed(u("http://192.0.2.10/to-unknown")), (WatchCheck{{}, {}, unresolved, {}, {}}));
    EXPECT_EQ(page(u("http://192.0.2.10/to-unknown")).error, unresolved);
    EXPECT_TRUE(proxy.requestsFor("http://nowhere.invalid:" + port + "/rss").isEmpty()) << "the redirect was followed";
}

// A watch that names this computer itself may be sent on within it.
TEST_F(WebWatchChecksTest, AWatchOnThisComputerMayBeSentOnWithinIt)
{
    server.serve("/rss", HttpResponse::ok(kServedRss));
    server.serve("/to-localhost", HttpResponse::redirect("http://localhost:" + QByteArray::number(server.port()) + "/rss"));
    EXPECT_EQ(feed(server.url(u("/to-localhost"))).items.size(), 2u);
    EXPECT_EQ(server.requestsFor("/rss").size(), 1);
}

// What came back is read on the pool, not on the thread the looks are asked and answered on:
// while the pool's only thread is held, looks that have their answers wait for them.
TEST_F(WebWatchChecksTest, WhatCameBackIsReadOffTheMainThread)
{
    QThreadPool readers;
    // With a single thread, one blocked task holds up all readings.
    readers.setMaxThreadCount(1);
    WebWatchSettings settings;
    settings.hub = QUrl(server.url(u("")));
    // Only lent by pointer, so the pool has to last until the readings are done.
    settings.readers = &readers;
    checks = std::make_unique<WebWatchChecks>(settings);
    server.serve("/rss", HttpResponse::ok(kServedRss));
    server.serve("/page", HttpResponse::ok("<p>words</p>"));
    server.serve("/api/models", HttpResponse::ok(R"([{"id":"org/a"}])", "application/json"));

    QSemaphore held;
    std::atomic<bool> holding = false;
    readers.start([&] {
        holding = true;
        held.acquire();
    });
    // Lets the blocked task go when an assertion returns early. The pool's destructor waits for
    // its tasks and would otherwise never finish.
    struct Release {
        QSemaphore& held;
        ~Release() { held.release(); }
    } release{held};
    // The task must really be running first, or a reading could take the thread ahead of it.
    ASSERT_TRUE(test::waitFor("the pool held", [&] { return holding.load(); }));
    std::optional<WatchCheck> feedAnswer;
    std::optional<WatchCheck> pageAnswer;
    std::optional<WatchCheck> hubAnswer;
    const auto into = [](std::optional<WatchCheck>& slot) { return [&slot](WatchCheck check) { slot = std::move(check); }; };
    checks->checkFeed({server.url(u("/rss"))}, std::nullopt, &context, into(feedAnswer));
    // A cursor that matches no digest makes the page count as changed, which gives the one item
    // checked below. With no cursor this would be a first look, which reports nothing.
    checks->checkWebPage({server.url(u("/page"))}, u("0"), &context, into(pageAnswer));
    checks->checkModelHub({u("org"), std::nullopt}, &context, into(hubAnswer));
    // The fetches are over once their readings wait on the pool.
    EXPECT_TRUE(test::waitFor("the readings queued", [&] { return context.findChildren<QFutureWatcherBase*>().size() == 3; }));
    // The fetches have ended and the event loop was turning meanwhile, so an answer made without
    // the pool would already be here.
    EXPECT_FALSE(feedAnswer || pageAnswer || hubAnswer);

    // The thread is free again, and the three readings run on it one after the other.
    held.release();
    ASSERT_TRUE(test::waitFor("the answers", [&] { return feedAnswer && pageAnswer && hubAnswer; }));
    EXPECT_EQ(feedAnswer->items.size(), 2u);
    EXPECT_EQ(pageAnswer->items.size(), 1u);
    EXPECT_EQ(hubAnswer->items.size(), 1u);
    EXPECT_TRUE(test::waitUntilSettled(context));
}

TEST_F(WebWatchChecksTest, ABodyOverFiveMebibytesIsNotRead)
{
    // The padding alone is 5 MiB, so the tags push the body past the limit. It is still a
    // well-formed feed, which leaves its size as the one reason to refuse it.
    QByteArray big = "<rss><channel><item><guid>1</guid></item>";
    big += QByteArray(5 * 1024 * 1024, ' ');
    big += "</channel></rss>";
    server.serve("/announced", HttpResponse::ok(big));
    // With no length announced, the size shows only as the bytes come in, so the limit has to be
    // kept during the transfer as well.
    HttpResponse unannounced = HttpResponse::ok(big);
    unannounced.announceLength = false;
    server.serve("/unannounced", unannounced);
    // 64 bytes below the limit plus 11 of markup: the body ends 53 bytes under it.
    QByteArray justUnder = QByteArray(5 * 1024 * 1024 - 64, ' ') + "<p>fits</p>";
    HttpResponse fits = HttpResponse::ok(justUnder);
    fits.announceLength = false;
    server.serve("/fits", fits);
    for (const char* path : {"/announced", "/unannounced"}) {
        const WatchCheck check = feed(server.url(u(path)));
        EXPECT_EQ(check, (WatchCheck{{}, {}, u("The answer was larger than 5 MiB, so it was not read."), {}, {}}))
            << path;
        EXPECT_EQ(page(server.url(u(path))).error, u("The answer was larger than 5 MiB, so it was not read."));
    }
    EXPECT_FALSE(page(server.url(u("/fits"))).error);
}

TEST_F(WebWatchChecksTest, ASlowAnswerEndsAfterTheTransferTimeOut)
{
    WebWatchSettings settings;
    // The message counts in whole seconds, and 300 ms is told as 1, not as 0.
    settings.limits.transferTimeout = 300ms;
    checks = std::make_unique<WebWatchChecks>(settings);
    // One answer begins and then stops, the other does not begin for 20 s; the same limit has to
    // end both.
    HttpResponse stalled = HttpResponse::ok(kServedRss);
    stalled.stallAfter = 10;
    server.serve("/stalled", stalled);
    HttpResponse late = HttpResponse::ok(kServedRss);
    late.delay = 20s;
    server.serve("/late", late);
    for (const char* path : {"/stalled", "/late"}) {
        const WatchCheck check = feed(server.url(u(path)));
        EXPECT_EQ(check, (WatchCheck{{}, {}, u("The address did not answer for 1 seconds."), {}, {}})) << path;
    }
}

TEST_F(WebWatchChecksTest, AnUnreachableAddressSaysWhy)
{
    // A server is opened just to learn a free port and is gone at the end of the block, so nothing
    // should be listening there when the look comes.
    quint16 closedPort = 0;
    {
        LocalHttpServer gone;
        closedPort = gone.port();
    }
    const WatchCheck check = feed(QStringLiteral("http://127.0.0.1:%1/rss").arg(closedPort));
    ASSERT_TRUE(check.error);
    EXPECT_FALSE(check.error->isEmpty());
    EXPECT_FALSE(check.cursor);
}

TEST_F(WebWatchChecksTest, NoAnswerReachesAContextThatWent)
{
    HttpResponse late = HttpResponse::ok(kServedRss);
    late.delay = 1s;
    server.serve("/late", late);
    bool answered = false;
    // Held by pointer so that the test can destroy it while looks are still out.
    auto gone = std::make_unique<QObject>();
    checks->checkFeed({server.url(u("/late"))}, std::nullopt, gone.get(), [&](WatchCheck) { answered = true; });
    // Makes sure the look is under way and has not merely been asked when its context goes.
    test::waitFor("the request", [&] { return !server.requestsFor("/late").isEmpty(); });
    // This one is refused at once for its address, but its answer is still to come when the next
    // line destroys the context, so it has to be dropped as well.
    checks->checkFeed({u("ftp://x")}, std::nullopt, gone.get(), [&](WatchCheck) { answered = true; });
    gone.reset();
    // A later look on a living context is answered, so the one before had its chance.
    HttpResponse later = HttpResponse::ok(kServedRss);
    // Half a second longer than the abandoned look was delayed, so an answer to that one would
    // have come first.
    later.delay = 1500ms;
    server.serve("/later", later);
    EXPECT_EQ(feed(server.url(u("/later"))).items.size(), 2u);
    EXPECT_FALSE(answered);
}

TEST_F(WebWatchChecksTest, APageReportsAChangeOfItsVisibleWordsOnce)
{
    QByteArray body = "<html><head><title>Prices</title><style>p{color:red}</style></head>"
                      "<body><p class=a>Tea 3 EUR</p><script>var t = 1;</script></body></html>";
    // The route reads the body at each request, so the edits below show in the next look.
    server.serve("/page", [&body](const test::HttpRequest&) { return HttpResponse::ok(body); });

    const WatchCheck first = page(server.url(u("/page")));
    EXPECT_TRUE(first.items.empty());
    EXPECT_FALSE(first.error);
    ASSERT_TRUE(first.cursor);
    EXPECT_TRUE(QRegularExpression(u("^[0-9a-f]{64}$")).match(*first.cursor).hasMatch());
    // The title counts among the visible words, while the style sheet and the script leave nothing
    // behind.
    EXPECT_EQ(first.cursor, WebPageWatch::hexDigest(u("Prices Tea 3 EUR")));
    EXPECT_EQ(server.requestsFor("/page")[0].header("User-Agent"), "Orvane");

    // Four edits that touch no visible word: a script, an attribute, a style sheet and white space
    // between tags. The digest stays the same, so no item may come.
    body.replace("var t = 1;", "var t = 2;");
    body.replace("class=a", "class=b");
    body.replace("color:red", "color:blue");
    body.replace("<p ", "\n\n  <p ");
    EXPECT_EQ(page(server.url(u("/page")), first.cursor), (WatchCheck{{}, first.cursor, {}, {}, {}}));
    EXPECT_TRUE(page(server.url(u("/page")), u("")).items.empty());

    body.replace("3 EUR", "4 EUR");
    // One second is taken off to leave room for an item time cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const WatchCheck changed = page(server.url(u("/page")), first.cursor);
    ASSERT_EQ(changed.items.size(), 1u);
    const WatchItem& item = changed.items[0];
    // The id holds the new digest, so it follows the content: other words on the page give another
    // id.
    EXPECT_EQ(item.id, u("page:") + *changed.cursor);
    EXPECT_NE(changed.cursor, first.cursor);
    EXPECT_EQ(item.title, u("Changed: Prices"));
    EXPECT_EQ(item.detail, u("Prices Tea 4 EUR"));
    EXPECT_EQ(item.link, server.url(u("/page")));
    ASSERT_TRUE(item.at);
    EXPECT_GE(*item.at, before);
}

TEST_F(WebWatchChecksTest, PageAnswersAndTheirChecks)
{
    server.serve("/broken", HttpResponse::code(500));
    server.serve("/untitled", HttpResponse::ok("<p>words</p><script>unclosed"));
    // The words of an error page are not compared with the cursor, or each outage would be
    // reported as a change of the page.
    EXPECT_EQ(page(server.url(u("/broken")), u("abc")), (WatchCheck{{}, {}, u("The page answered 500."), {}, {}}));
    EXPECT_EQ(page(server.url(u("/nowhere"))).error, u("The page answered 404."));
    // The cursor is no digest of this page, so it counts as changed. It has no title, which brings
    // in the host name, and its script has no end, so those words stay in the text.
    const WatchCheck untitled = page(server.url(u("/untitled")), u("0000"));
    ASSERT_EQ(untitled.items.size(), 1u);
    EXPECT_EQ(untitled.items[0].title, u("Changed: 127.0.0.1"));
    EXPECT_EQ(untitled.items[0].detail, u("words unclosed"));
}

TEST_F(WebWatchChecksTest, TheHubListsTheAuthorsModels)
{
    // One route plays all the cases and picks its answer by the author in the query.
    server.serve("/api/models", [](const test::HttpRequest& request) {
        if (request.query.contains("author=broken"))
            return HttpResponse::ok("[{\"id\":", "application/json");
        if (request.query.contains("author=object"))
            return HttpResponse::ok(R"({"error":"no such author"})", "application/json");
        if (request.query.contains("author=mixed"))
            return HttpResponse::ok(R"([{"id":"a/1"}, 3])", "application/json");
        if (request.query.contains("author=created"))
            return HttpResponse::code(201, "[]");
        return HttpResponse::ok(R"([
            {"id":"org/new","pipeline_tag":"text-generation","createdAt":"2025-02-02T08:00:00.000Z"},
            {"modelId":"org/by-model-id","createdAt":"2025-02-01T08:00:00Z"},
            {"id":42},
            {"id":"org/old","pipeline_tag":null}
        ])",
                                "application/json");
    });
    const WatchCheck models = hub(u("org"), u("tiny llama"));
    EXPECT_FALSE(models.error);
    EXPECT_FALSE(models.cursor);
    // Four entries were sent. The one whose id is a number cannot be named and is left out without
    // an error; the others keep their order.
    ASSERT_EQ(models.items.size(), 3u);
    EXPECT_EQ(models.items[0].id, u("org/new"));
    EXPECT_EQ(models.items[0].detail, u("text-generation"));
    EXPECT_EQ(models.items[0].at, test::utc("2025-02-02T08:00:00Z"));
    EXPECT_EQ(models.items[0].link, u("https://127.0.0.1/org/new"));
    EXPECT_EQ(models.items[1].id, u("org/by-model-id"));
    EXPECT_FALSE(models.items[1].at);
    EXPECT_EQ(models.items[2].id, u("org/old"));
    EXPECT_FALSE(models.items[2].detail);
    const auto sent = server.requestsFor("/api/models");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query, "author=org&sort=createdAt&direction=-1&limit=50&search=tiny%20llama");
    EXPECT_EQ(sent[0].header("User-Agent"), "Orvane");

    EXPECT_EQ(hub(u("object")).error, u("Hugging Face sent something that is not a model list."));
    // A list member that is not an object spoils the whole answer, while an object without a
    // usable id, as above, is merely skipped.
    EXPECT_EQ(hub(u("mixed")).error, u("Hugging Face sent something that is not a model list."));
    EXPECT_EQ(hub(u("created")), (WatchCheck{{}, {}, u("Hugging Face answered 201."), {}, {}}));
    // Broken JSON has to give some error text; its wording is left open here.
    const WatchCheck broken = hub(u("broken"));
    ASSERT_TRUE(broken.error);
    EXPECT_FALSE(broken.error->isEmpty());
    EXPECT_TRUE(broken.items.empty());
}

// A model list look has no cursor and so sets no condition. A 304 therefore brings no list and is
// told as an error, unlike the 304 of a feed.
TEST_F(WebWatchChecksTest, AHub304IsNoAnswer)
{
    server.serve("/api/models", HttpResponse::code(304));
    EXPECT_EQ(hub(u("org")).error, u("Hugging Face answered 304."));
}

TEST_F(WebWatchChecksTest, MailIsNotAvailableHere)
{
    // A mail look has its own arguments and no short helper, but its answer has to come after the
    // call like the others.
    const WatchCheck check = answerOf([&](QObject* c, auto done) {
        checks->checkMail({u("boss"), u("Invoice")}, std::nullopt, test::kNow, false, c, done);
    });
    EXPECT_EQ(check, (WatchCheck{{}, {}, u("Mail watches are not available on this system, so no letters were read."), {}, {}}));
}

TEST(WebWatchTexts, TablesAreComplete)
{
    const QStringList keys = test::uiTextKeys(QStringLiteral("src/automations/web"));
    // Guards the loop below: if the folder were not found and gave no keys, there would be nothing
    // untranslated and the test would pass without checking a thing.
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/automations_web_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane
