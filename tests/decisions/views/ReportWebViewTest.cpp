// The report's web view on the real web engine: what a page an agent wrote can reach, which
// links leave the view, and when the report is loaded again.
#include "DecisionsTestSupport.h"
#include "support/LocalHttpServer.h"

#include "decisions/views/ReportViewerServices.h"
#include "decisions/views/ReportWebView.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTranslator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {

namespace {

struct LaunchRecorder final : ReportViewerServices {
    std::vector<QUrl> launched;
    std::vector<QString> revealed;

protected:
    void launch(const QUrl& url) override { launched.push_back(url); }
    void reveal(const QString& path) override { revealed.push_back(path); }
};

QVariant pageValue(ReportWebView& web, const QString& script)
{
    std::optional<QVariant> out;
    web.page()->runJavaScript(script, [&](const QVariant& value) { out = value; });
    EXPECT_TRUE(waitFor("a script's answer", [&] { return out.has_value(); }, std::chrono::seconds(60)));
    return out.value_or(QVariant());
}

// Waits until the page shows the file (its path under the served folder) and has loaded.
bool showsPage(ReportWebView& web, const QString& path)
{
    return waitFor("the page", [&] {
        return web.page()->url().path() == path && !web.page()->isLoading()
               && pageValue(web, QStringLiteral("document.readyState")).toString() == u("complete");
    }, std::chrono::seconds(60));
}

void clickElement(ReportWebView& web, const QString& id)
{
    const QVariantList at =
        pageValue(web, u("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                         " return [Math.round(r.left + 4), Math.round(r.top + r.height / 2)]; })()")
                           .arg(id))
            .toList();
    ASSERT_EQ(at.size(), 2) << id.toStdString();
    QWidget* input = web.webView()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
}

struct Decisions {
    std::vector<std::pair<QUrl, ReportWebView::Fate>> seen;

    explicit Decisions(ReportWebView& web)
    {
        QObject::connect(&web, &ReportWebView::navigationDecided, &web,
                         [this](const QUrl& url, ReportWebView::Fate fate) { seen.emplace_back(url, fate); });
    }
    [[nodiscard]] std::optional<ReportWebView::Fate> of(const QString& needle) const
    {
        for (const auto& [url, fate] : seen) {
            if (url.toString().contains(needle))
                return fate;
        }
        return std::nullopt;
    }
};

} // namespace

// A page an agent wrote reads the files of its folder and below, and nothing else: not a file
// outside the folder (by path, by "..", through a link placed inside it), not the web (fetch,
// a picture, a socket: the loopback server never hears of it), and a pipe in the folder gives
// nothing instead of hanging the view.
TEST(ReportWebView, ThePageReachesItsFolderAndNothingElse)
{
    DecisionsFixture fixture(u("web-reach"));
    const QString root = QFileInfo(makeTempDir(u("web-reach-root"))).canonicalFilePath();
    const QString folder = root + u("/report");
    QDir().mkpath(folder + u("/sub"));
    writeFile(root + u("/secret.txt"), "the user's secret");
    writeFile(folder + u("/sub/data.txt"), "inside");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + u("/pic.png")));
    ASSERT_EQ(::symlink((root + u("/secret.txt")).toUtf8().constData(), (folder + u("/link.txt")).toUtf8().constData()), 0);
    ASSERT_EQ(::mkfifo((folder + u("/pipe.txt")).toUtf8().constData(), 0600), 0);

    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/fetch", HttpResponse::ok("leaked", "text/plain").header("Access-Control-Allow-Origin", "*"));
    server.serve("/img.png", HttpResponse::ok(readFile(folder + u("/pic.png")), "image/png"));

    const QString fetchText = u("(u) => new Promise(done => { const x = new XMLHttpRequest();"
                                " x.onload = () => done(x.responseText ? x.responseText : 'refused');"
                                " x.onerror = () => done('refused'); x.open('GET', u); x.send(); })");
    const QString image = u("(u) => new Promise(done => { const i = new Image(); i.onload = () => done('loaded');"
                            " i.onerror = () => done('refused'); i.src = u; })");
    QString page = u("<html><body><h1>Report</h1><script>\n"
                     "const text = %1;\nconst image = %2;\n"
                     "const socket = (u) => new Promise(done => { try { const w = new WebSocket(u);"
                     " w.onopen = () => done('open'); w.onerror = () => done('refused'); } catch (e) { done('refused'); } });\n"
                     "const tries = {own: () => text('sub/data.txt'), link: () => text('link.txt'),"
                     " up: () => text('../secret.txt'), file: () => text('file://SECRET'),"
                     " web: () => text('WEB/fetch'), webFetch: () => fetch('WEB/fetch').then(r => r.text()), webImage: () => image('WEB/img.png'),"
                     " ownImage: () => image('pic.png'), socket: () => socket('WS/ws'), pipe: () => text('pipe.txt')};\n"
                     "(async () => { const out = {}; for (const [name, attempt] of Object.entries(tries)) {"
                     " try { out[name] = await attempt(); } catch (e) { out[name] = 'refused'; } }"
                     " document.title = 'done ' + JSON.stringify(out); })();\n"
                     "</script></body></html>")
                       .arg(fetchText, image);
    page.replace(u("SECRET"), root + u("/secret.txt"));
    page.replace(u("WEB"), server.url(QString()));
    page.replace(u("WS"), server.url(QString()).replace(u("http"), u("ws")));
    writeFile(folder + u("/report.html"), page.toUtf8());

    LaunchRecorder services;
    ReportWebView web(services);
    web.resize(800, 600);
    web.show();
    web.showReport(QUrl::fromLocalFile(folder + u("/report.html")));
    ASSERT_TRUE(waitFor("the page's tries", [&] { return web.page()->title().startsWith(u("done ")); },
                        std::chrono::seconds(90)));
    const QJsonObject out = QJsonDocument::fromJson(web.page()->title().mid(5).toUtf8()).object();
    const std::vector<std::pair<const char*, const char*>> expected{
        {"own", "inside"},       {"ownImage", "loaded"}, {"link", "refused"},   {"up", "refused"},
        {"file", "refused"},     {"web", "refused"},     {"webFetch", "refused"},     {"webImage", "refused"}, {"socket", "refused"},
        {"pipe", "refused"},
    };
    for (const auto& [name, result] : expected)
        EXPECT_EQ(out.value(QString::fromLatin1(name)).toString(), QString::fromLatin1(result)) << name;
    EXPECT_TRUE(server.requests().isEmpty()) << "the web heard from the report";
    EXPECT_TRUE(services.launched.empty());

    // What the page is told of its own address names no place on the disk.
    EXPECT_EQ(web.page()->url().scheme(), QString::fromLatin1(ReportWebView::kScheme));
    EXPECT_EQ(web.page()->url().path(), u("/report.html"));
    EXPECT_EQ(web.pageUrl(root + u("/secret.txt")), QUrl());
}

// Only a web or mail link the user clicked leaves the view, to the desktop; a page's script
// that sends itself to the web goes nowhere, even after a click on a page of the folder; a
// page of the folder opens in the view, a file outside it does not; a new window never opens
// in the application.
TEST(ReportWebView, OnlyTheUsersClickSendsALinkOut)
{
    DecisionsFixture fixture(u("web-links"));
    const QString root = QFileInfo(makeTempDir(u("web-links-root"))).canonicalFilePath();
    const QString folder = root + u("/report");
    QDir().mkpath(folder);
    writeFile(root + u("/elsewhere.html"), "<p>not the report's</p>");
    const QByteArray links =
        "<a id='web' href='HTTPS://example.org/Docs'>docs</a><br><a id='mail' href='MAILTO:team@example.org'>mail</a><br>"
        "<a id='blank' target='_blank' href='https://example.org/new'>new</a><br>"
        "<a id='out' href='file://" + (root + u("/elsewhere.html")).toUtf8() + "'>elsewhere</a><br>"
        "<a id='more' href='more.html'>more</a>";
    writeFile(folder + u("/report.html"), "<html><body style='font-size:20px'>" + links + "</body></html>");
    writeFile(folder + u("/more.html"), "<html><body><p id='p'>More of it</p></body></html>");

    LaunchRecorder services;
    ReportWebView web(services);
    Decisions decisions(web);
    web.resize(800, 600);
    web.show();
    web.showReport(QUrl::fromLocalFile(folder + u("/report.html")));
    ASSERT_TRUE(showsPage(web, u("/report.html")));

    // A script, without the user: nothing goes out and the report stays.
    pageValue(web, u("location.href = 'https://example.org/script'; true"));
    ASSERT_TRUE(waitFor("the script's navigation", [&] { return decisions.of(u("/script")).has_value(); }));
    EXPECT_EQ(decisions.of(u("/script")), ReportWebView::Fate::Refused);
    pageValue(web, u("window.open('https://example.org/popup'); true"));
    EXPECT_TRUE(services.launched.empty());

    clickElement(web, u("web"));
    ASSERT_TRUE(waitFor("the web link", [&] { return services.launched.size() == 1; }));
    EXPECT_EQ(services.launched.back(), QUrl(u("https://example.org/Docs")));
    clickElement(web, u("mail"));
    ASSERT_TRUE(waitFor("the mail link", [&] { return services.launched.size() == 2; }));
    EXPECT_EQ(services.launched.back().scheme(), u("mailto"));
    clickElement(web, u("blank"));
    ASSERT_TRUE(waitFor("the new window's link", [&] { return services.launched.size() == 3; }));
    EXPECT_EQ(services.launched.back(), QUrl(u("https://example.org/new")));
    // A file outside the folder: the page stays (the next click still finds it).
    clickElement(web, u("out"));
    clickElement(web, u("more"));
    ASSERT_TRUE(showsPage(web, u("/more.html")));
    EXPECT_NE(decisions.of(u("elsewhere")), ReportWebView::Fate::InView);
    EXPECT_EQ(pageValue(web, u("document.getElementById('p').textContent")).toString(), u("More of it"));
    // The click that opened the page lets no script of it out afterwards.
    pageValue(web, u("location.href = 'https://example.org/after'; true"));
    ASSERT_TRUE(waitFor("the later script", [&] { return decisions.of(u("/after")).has_value(); }));
    EXPECT_EQ(decisions.of(u("/after")), ReportWebView::Fate::Refused);
    EXPECT_EQ(services.launched.size(), 3u);
    EXPECT_FALSE(decisions.of(u("/popup")) == ReportWebView::Fate::Outside);

    const std::vector<std::tuple<const char*, bool, ReportWebView::Fate>> fates{
        {"HTTP://example.org", true, ReportWebView::Fate::Outside},
        {"https://example.org", false, ReportWebView::Fate::Refused},
        {"mailto:x@example.org", true, ReportWebView::Fate::Outside},
        {"javascript:alert(1)", true, ReportWebView::Fate::Refused},
        {"ftp://example.org/x", true, ReportWebView::Fate::Refused},
        {"file:///etc/passwd", true, ReportWebView::Fate::Refused},
        {"orvane-report://report/more.html", false, ReportWebView::Fate::InView},
        {"orvane-report://elsewhere/more.html", true, ReportWebView::Fate::Refused},
    };
    for (const auto& [url, clicked, fate] : fates)
        EXPECT_EQ(ReportWebView::fateOf(QUrl(QString::fromLatin1(url)), clicked), fate) << url;
}

// Moving to an anchor of the report keeps it where the reader is: showing the same report
// again (also by a path with "." in it) loads nothing; after the reader went on to another
// page it brings the report back; another report loads.
TEST(ReportWebView, AnAnchorKeepsTheReadersPlace)
{
    DecisionsFixture fixture(u("web-anchor"));
    const QString folder = QFileInfo(makeTempDir(u("web-anchor-root"))).canonicalFilePath();
    QByteArray body = "<a id='toc' href='#end'>to the end</a>";
    for (int i = 0; i < 200; ++i)
        body += "<p>line</p>";
    writeFile(folder + u("/report.html"), "<html><body>" + body + "<h2 id='end'>End</h2><a id='more' href='more.html'>more</a></body></html>");
    writeFile(folder + u("/more.html"), "<p>More</p>");
    writeFile(folder + u("/other.html"), "<p>Other</p>");

    LaunchRecorder services;
    ReportWebView web(services);
    web.resize(800, 600);
    web.show();
    const QUrl report = QUrl::fromLocalFile(folder + u("/report.html"));
    web.showReport(report);
    ASSERT_TRUE(showsPage(web, u("/report.html")));
    EXPECT_EQ(web.loads(), 1);

    clickElement(web, u("toc"));
    ASSERT_TRUE(waitFor("the anchor", [&] { return web.page()->url().fragment() == u("end"); }));
    ASSERT_TRUE(waitFor("the scroll", [&] { return pageValue(web, u("window.scrollY")).toInt() > 100; }));
    web.showReport(report);
    web.showReport(QUrl::fromLocalFile(folder + u("/./report.html")));
    EXPECT_EQ(web.loads(), 1) << "the reader's place was lost";
    EXPECT_GT(pageValue(web, u("window.scrollY")).toInt(), 100);

    clickElement(web, u("more"));
    ASSERT_TRUE(showsPage(web, u("/more.html")));
    web.showReport(report);
    EXPECT_EQ(web.loads(), 2);
    ASSERT_TRUE(showsPage(web, u("/report.html")));
    web.showReport(QUrl::fromLocalFile(folder + u("/other.html")));
    EXPECT_EQ(web.loads(), 3);
    ASSERT_TRUE(showsPage(web, u("/other.html")));
}

// The page stays blank for seconds while the web engine starts: the view says it is loading
// the report until the page has loaded, in English and Ukrainian, and says it again for the
// next report it loads.
TEST(ReportWebView, ItSaysItIsLoadingUntilThePageHasLoaded)
{
    DecisionsFixture fixture(u("web-loading"));
    const QString folder = QFileInfo(makeTempDir(u("web-loading-root"))).canonicalFilePath();
    writeFile(folder + u("/report.html"), "<html><body><h1>Done</h1></body></html>");
    writeFile(folder + u("/other.html"), "<html><body><h1>Other</h1></body></html>");
    for (const char* language : {"en", "uk"}) {
        QTranslator table;
        if (std::string(language) == "uk") {
            ASSERT_TRUE(table.load(u(":/i18n/decisions_views_uk.qm")));
            QCoreApplication::installTranslator(&table);
        }
        LaunchRecorder services;
        ReportWebView web(services);
        web.resize(800, 600);
        web.show();
        EXPECT_FALSE(web.showsLoading()) << "nothing asked for yet";
        web.showReport(QUrl::fromLocalFile(folder + u("/report.html")));
        EXPECT_TRUE(web.showsLoading()) << language;
        auto* words = web.loadingNote()->findChild<QLabel*>(u("report.loadingWords"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text(), std::string(language) == "uk" ? u("Завантажуємо звіт…") : u("Loading the report…"));
        EXPECT_EQ(web.loadingNote()->geometry(), web.rect()) << "over the whole page";
        if (const QString out = qEnvironmentVariable("ORVANE_REPORT_PICTURES"); !out.isEmpty())
            web.grab().save(out + u("/report-loading-") + QString::fromLatin1(language) + u(".png"));
        ASSERT_TRUE(showsPage(web, u("/report.html")));
        ASSERT_TRUE(waitFor("the note gone", [&] { return !web.showsLoading(); }));
        web.showReport(QUrl::fromLocalFile(folder + u("/other.html")));
        EXPECT_TRUE(web.showsLoading()) << "the next report";
        ASSERT_TRUE(showsPage(web, u("/other.html")));
        ASSERT_TRUE(waitFor("the note gone again", [&] { return !web.showsLoading(); }));
        QCoreApplication::removeTranslator(&table);
    }
}

// Open hands the desktop only documents that run nothing; anything else is revealed.
TEST(ReportViewerServices, OnlyKnownDocumentsGoToTheOpener)
{
    const QString folder = QFileInfo(makeTempDir(u("opener"))).canonicalFilePath();
    for (const char* name : {"report.html", "notes.PDF", "shot.png", "run.desktop", "tool.sh", "program"})
        writeFile(folder + u("/") + QString::fromLatin1(name), "x");
    ASSERT_EQ(::symlink((folder + u("/run.desktop")).toUtf8().constData(), (folder + u("/page.html")).toUtf8().constData()), 0);
    QDir().mkpath(folder + u("/looks.html"));
    const std::vector<std::pair<const char*, bool>> cases{
        {"report.html", true}, {"notes.PDF", true},   {"shot.png", true},   {"run.desktop", false},
        {"tool.sh", false},    {"program", false},    {"page.html", false}, {"looks.html", false},
        {"missing.html", false},
    };
    for (const auto& [name, opens] : cases) {
        LaunchRecorder services;
        const QString path = folder + u("/") + QString::fromLatin1(name);
        EXPECT_EQ(ReportViewerServices::isOpenableDocument(path), opens) << name;
        services.openWithDefaultApp(path);
        EXPECT_EQ(services.launched.size(), opens ? 1u : 0u) << name;
        EXPECT_EQ(services.revealed.size(), opens ? 0u : 1u) << name;
    }
    LaunchRecorder services;
    for (const char* url : {"https://example.org", "MAILTO:a@example.org", "file:///etc/passwd", "javascript:x", "smb://h/x"})
        services.openExternal(QUrl(QString::fromLatin1(url)));
    ASSERT_EQ(services.launched.size(), 2u);
}

} // namespace orvane::test
