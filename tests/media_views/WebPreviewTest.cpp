// The web preview against a loopback server: titles, failures, a fresh private profile each
// time, and nothing but web pages shown or handed to the system's browser.

#include "media/views/WebPreview.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using media::WebPreview;
using media::WebPreviewPhase;

// Each test gets a fresh fixture, so the server, its request log and the opened list start anew.
// The previews are locals of the test bodies and are gone before the members they use: the opener
// lambda holds this fixture's address and must not outlive it.
class WebPreviewTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because Chromium reads these variables when it
    // starts; setting them after the first preview would have no effect.
    static void SetUpTestSuite()
    {
        // Chromium's sandbox refuses to start as root, which these machines run tests as.
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // qputenv replaces a value already set in the environment, so flags passed in from outside
        // do not reach these tests.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-zygote");
    }
    void SetUp() override
    {
        // The ids let a test click the links from JavaScript: one leads to another web page, the
        // other to a file address.
        server.serve("/titled", HttpResponse::ok("<html><head><title>Release notes</title></head>"
                                                  "<body><a id=next href='/untitled'>next</a>"
                                                  "<a id=file href='file:///etc/passwd'>file</a></body></html>"));
        server.serve("/untitled", HttpResponse::ok("<html><body>no title here</body></html>"));
        // Max-Age makes this a persistent cookie rather than a session one, so a profile that kept
        // its store between previews would send it again.
        server.serve("/cookie", HttpResponse::ok("<html><head><title>Cookie</title></head></html>")
                                    .header("Set-Cookie", "seen=1; Max-Age=3600; Path=/"));
        // A fatal failure in SetUp keeps the test body from running, so no test waits on a server
        // that never listened.
        ASSERT_TRUE(server.listening());
    }

    // True for a failure as well as for a shown page, so a wait ends as soon as either is known.
    // Tests that need one of the two check the phase afterwards.
    static bool settled(const WebPreview& preview) { return preview.phase() != WebPreviewPhase::Loading; }

    LocalHttpServer server;
    QList<QUrl> opened;
    // Records the address in place of launching a browser, which lets tests count and inspect what
    // was handed on.
    WebPreview::Opener opener = [this](const QUrl& u) { opened.append(u); };
};

TEST_F(WebPreviewTest, ShowsTheTitleOrTheHostAndFollowsTheCommittedPage)
{
    bool closed = false;
    WebPreview preview(QUrl(server.url(QStringLiteral("/titled"))), [&] { closed = true; }, nullptr, opener);
    preview.resize(800, 600);
    preview.show();
    ASSERT_TRUE(waitFor("the page shown", [&] { return settled(preview); }, std::chrono::seconds(90)));
    // The failure text goes into the message, since the wait above also ends when the load failed.
    ASSERT_EQ(preview.phase(), WebPreviewPhase::Shown) << qPrintable(preview.failure());
    EXPECT_EQ(preview.headline(), QStringLiteral("Release notes"));

    // A link to a local file is not followed: the page stays.
    preview.view()->page()->runJavaScript(QStringLiteral("document.getElementById('file').click()"));
    preview.view()->page()->runJavaScript(QStringLiteral("document.getElementById('next').click()"));
    // Both conditions are needed. The phase is still Shown from the first page right after the
    // click, so alone it could pass too early, and the address alone would not prove that the new
    // page finished loading.
    ASSERT_TRUE(waitFor("the next page", [&] {
        return preview.currentUrl().path() == QLatin1String("/untitled") && preview.phase() == WebPreviewPhase::Shown;
    }, std::chrono::seconds(90)));
    // A page without a title is headed by its host alone, without the loopback server's port.
    EXPECT_EQ(preview.headline(), QStringLiteral("127.0.0.1"));
    // A single request shows that the file link did not make the preview load its first page
    // again.
    EXPECT_EQ(server.requestsFor("/titled").size(), 1);

    // The address handed on is that of the page now shown, not the one the preview was built with,
    // and handing it on does not call the close callback.
    preview.openInBrowser();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path(), QStringLiteral("/untitled"));
    EXPECT_FALSE(closed);
}

TEST_F(WebPreviewTest, AFailedLoadSaysSoAndTryAgainLoadsOnceMore)
{
    // A port nobody listens on: the server is started and its port freed.
    QString closedUrl;
    {
        LocalHttpServer gone;
        closedUrl = gone.url(QStringLiteral("/nothing"));
    }
    WebPreview preview(QUrl(closedUrl), {}, nullptr, opener);
    preview.show();
    ASSERT_TRUE(waitFor("the failure", [&] { return settled(preview); }, std::chrono::seconds(90)));
    EXPECT_EQ(preview.phase(), WebPreviewPhase::Failed);
    EXPECT_FALSE(preview.failure().isEmpty());
    preview.reload();
    // Checked without a wait: reload must leave the settled phase at once, or the next wait would
    // end on the old failure.
    EXPECT_EQ(preview.phase(), WebPreviewPhase::Loading);
    ASSERT_TRUE(waitFor("the failure again", [&] { return settled(preview); }, std::chrono::seconds(90)));
    EXPECT_EQ(preview.phase(), WebPreviewPhase::Failed);
}

TEST_F(WebPreviewTest, OnlyWebAddressesAreShownOrHandedOn)
{
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,hi", "orvane-x://open"}) {
        WebPreview preview{QUrl(QString::fromLatin1(address)), {}, nullptr, opener};
        // No wait comes first, so the refusal has to happen during construction. The explicit
        // openInBrowser call then tries the second way out for the same address.
        EXPECT_EQ(preview.phase(), WebPreviewPhase::Failed) << address;
        preview.openInBrowser();
    }
    // The list is not cleared between rounds, so this one check covers the four addresses.
    EXPECT_TRUE(opened.isEmpty());

    // Links of other programs' schemes, in the page or its frames, never reach the system opener.
    WebPreview preview{QUrl(server.url(QStringLiteral("/untitled"))), {}, nullptr, opener};
    EXPECT_EQ(preview.view()->page()->settings()->unknownUrlSchemePolicy(),
              QWebEngineSettings::DisallowUnknownUrlSchemes);
}

TEST_F(WebPreviewTest, EveryPreviewStartsWithoutTheCookiesOfTheLastOne)
{
    const QUrl address(server.url(QStringLiteral("/cookie")));
    for (int round = 0; round < 2; ++round) {
        // The preview lives for one round only, so the first one and its profile are destroyed
        // before the second is built.
        WebPreview preview(address, {}, nullptr, opener);
        EXPECT_TRUE(preview.profile()->isOffTheRecord());
        ASSERT_TRUE(waitFor("the page", [&] { return settled(preview); }, std::chrono::seconds(90)));
        ASSERT_EQ(preview.phase(), WebPreviewPhase::Shown);
    }
    const QList<HttpRequest> requests = server.requestsFor("/cookie");
    // The size is checked before indexing; requests[1] is the one from the second round.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[1].hasHeader("Cookie")) << "the second preview carried the first one's cookie";
}

// Pictures of a shown page and of a failure, in English and Ukrainian, when a folder is named.
TEST_F(WebPreviewTest, ThePhoneButtonSitsBeforeOpenInYourBrowser)
{
    WebPreview preview(QUrl(server.url(QStringLiteral("/titled"))), [] {}, nullptr, opener);
    preview.resize(800, 600);
    auto* phone = new QWidget;
    phone->setObjectName(QStringLiteral("phone"));
    phone->setFixedSize(26, 26);
    // QPointer turns null when its widget is deleted, which makes the replacement below
    // observable.
    QPointer<QWidget> first(phone);
    preview.setPhoneHandoff(phone);
    preview.show();
    auto* open = preview.findChild<QWidget*>(QStringLiteral("webPreview.open"));
    ASSERT_NE(open, nullptr);
    // Positions mean nothing until the layout has run: a new widget sits at x 0, so a positive x
    // shows that the button has been placed.
    ASSERT_TRUE(waitFor("the bar's layout", [&] { return phone->isVisible() && open->x() > 0; }));
    // x is relative to the parent, so comparing the two positions is valid only when both widgets
    // share one.
    EXPECT_EQ(phone->parentWidget(), open->parentWidget());
    EXPECT_LT(phone->x(), open->x());
    // A second one takes the first one's place.
    preview.setPhoneHandoff(new QWidget);
    // Null right after the call, with no event loop in between, so the old widget is deleted
    // immediately and callers must not keep using it.
    EXPECT_TRUE(first.isNull());
    preview.setPhoneHandoff(nullptr);
    EXPECT_EQ(preview.phoneHandoff(), nullptr);
}

TEST_F(WebPreviewTest, Pictures)
{
    const QString out = qEnvironmentVariable("ORVANE_PICTURES_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_PICTURES_DIR names no folder";
    server.serve("/page", HttpResponse::ok("<html><head><title>Release notes</title></head><body style='font:15px sans-serif;"
                                           "margin:32px'><h1>Release notes</h1><p>Dictation keeps every recording."
                                           "</p></body></html>"));
    QString closedUrl;
    {
        LocalHttpServer gone;
        closedUrl = gone.url(QStringLiteral("/nothing"));
    }
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        QTranslator table;
        // English uses the source texts and installs nothing. The table goes in before the
        // previews are built, so their texts can be looked up in it.
        if (language != QLatin1String("en") && table.load(QStringLiteral(":/i18n/media_views_uk.qm")))
            QCoreApplication::installTranslator(&table);
        for (const auto& [name, address] : {std::pair{QStringLiteral("shown"), server.url(QStringLiteral("/page"))},
                                            std::pair{QStringLiteral("failed"), closedUrl}}) {
            WebPreview preview(QUrl(address), {}, nullptr, opener);
            preview.resize(760, 540);
            preview.show();
            ASSERT_TRUE(waitFor("the page", [&] { return settled(preview); }, std::chrono::seconds(90)));
            // The page's first frame reaches the screen after the load.
            bool painted = false;
            preview.view()->page()->runJavaScript(QStringLiteral("requestAnimationFrame(() => 1)"),
                                                  [&](const QVariant&) { painted = true; });
            ASSERT_TRUE(waitFor("a frame", [&] { return painted; }));
            // The page is drawn by Chromium's compositor: taken from the screen, once its text shows.
            QImage shot;
            // Takes a new shot on each poll and says whether it is good enough to keep.
            const auto take = [&] {
                shot = preview.screen()->grabWindow(preview.winId()).toImage();
                // Some platforms give no screen contents; the widget is then rendered directly.
                if (shot.isNull())
                    shot = preview.grab().toImage();
                if (name != QLatin1String("shown"))
                    return true;
                // Looks for text as a dark pixel, gray below 100, sampling every second one with x
                // from 20 and y from 80, up to 300 and 200. The limits are clipped to the image,
                // as pixel() needs valid coordinates.
                for (int y = 80; y < std::min(shot.height(), 200); y += 2)
                    for (int x = 20; x < std::min(shot.width(), 300); x += 2)
                        if (qGray(shot.pixel(x, y)) < 100)
                            return true;
                return false;
            };
            // The result is not checked: after 20 seconds the last shot is saved even if no dark
            // pixel was found.
            waitFor(take, std::chrono::seconds(20));
            QDir().mkpath(out);
            EXPECT_TRUE(shot.save(QDir(out).filePath(QStringLiteral("web-preview-%1-%2.png").arg(name, language))));
        }
        QCoreApplication::removeTranslator(&table);
    }
}

} // namespace
} // namespace orvane::test
