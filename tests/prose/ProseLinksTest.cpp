#include "ProseTestSupport.h"

#include "prose/FilePathLinks.h"
#include "prose/views/ProseLinks.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace orvane {
namespace {

// Records what the routing asked of the services.
struct RecordedServices final : ProseLinkServices {
    // One entry per service action, in call order. Paths are cut down to the file name so that
    // expectations do not depend on the temporary folder.
    QStringList calls;
    // File names for which openReportWithDecisions answers true; other files are refused.
    QStringList decisionReports;
    bool serving = false;

    void revealFolder(const QString& path) override { calls << "reveal " + QFileInfo(path).fileName(); }
    bool openReportWithDecisions(const QString& path) override
    {
        // A refusal is not recorded, so a file that is then served or previewed shows just that
        // one call.
        if (!decisionReports.contains(QFileInfo(path).fileName()))
            return false;
        calls << "report " + QFileInfo(path).fileName();
        return true;
    }
    bool canServeReport() override { return serving; }
    void openServedReport(const QString& path, const QStringList&, const OpenWeb&) override
    {
        calls << "served " + QFileInfo(path).fileName();
    }
    void previewFile(const QString& path) override { calls << "preview " + QFileInfo(path).fileName(); }
    void openInBrowser(const QUrl& url) override { calls << "browser " + url.toString(); }
};

struct LinkFolder {
    // Set before the constructor body runs, which already needs it to create the files.
    QString root = test::makeTempDir("prose-links");
    LinkFolder()
    {
        QDir(root).mkpath("docs");
        for (const char* name : {"report.html", "notes.md", "plan.html", "main.cpp", "run.sh"})
            test::writeFile(root + "/docs/" + name, "x");
    }
    [[nodiscard]] QUrl link(const QString& relative) const
    {
        // Dereferences the result unchecked, so it should be called while the file is still there.
        return QUrl(*FilePathLinks::linkURL(QDir(root).filePath(relative)));
    }
};

TEST(proseLinkRoute, WebAddressesAndOtherSchemes)
{
    struct Case {
        const char* url;
        // Whether an openWeb callback is given. Without one, a web address becomes SystemAction
        // instead of being handled.
        bool withPreview;
        LinkRoute route;
        QStringList web;
    };
    const Case cases[] = {
        {"https://example.org/a", true, LinkRoute::Handled, {"https://example.org/a"}},
        {"HTTP://example.org/b", true, LinkRoute::Handled, {"http://example.org/b"}},
        {"https://example.org/a", false, LinkRoute::SystemAction, {}},
        {"mailto:someone@example.org", true, LinkRoute::Discarded, {}},
        {"file:///etc/passwd", true, LinkRoute::Discarded, {}},
        {"javascript:alert(1)", false, LinkRoute::Discarded, {}},
        {"relative/path", true, LinkRoute::Discarded, {}},
    };
    for (const Case& c : cases) {
        RecordedServices services;
        QStringList web;
        ProseLinkServices::OpenWeb openWeb;
        if (c.withPreview)
            openWeb = [&](const QUrl& url) { web << url.toString(); };
        EXPECT_EQ(ProseLinks::route(QUrl(c.url), {}, openWeb, services), c.route) << c.url;
        EXPECT_EQ(web, c.web) << c.url;
        // Routing alone leaves the services untouched here, even for SystemAction, which is left
        // to open().
        EXPECT_TRUE(services.calls.isEmpty()) << c.url;
    }
}

TEST(proseLinkRoute, FileLinksRevealOpenServeOrPreview)
{
    LinkFolder folder;
    struct Case {
        const char* relative;
        bool serving;
        bool withPreview;
        const char* call;
    };
    // A folder is revealed, and a report with decisions is opened as such. The plan.html rows show
    // that serving needs both canServeReport() and an openWeb callback; with either one lacking,
    // the file is previewed.
    const Case cases[] = {
        {"docs", true, true, "reveal docs"},
        {"docs/report.html", true, true, "report report.html"},
        {"docs/plan.html", true, true, "served plan.html"},
        {"docs/notes.md", true, true, "served notes.md"},
        {"docs/plan.html", false, true, "preview plan.html"},
        {"docs/plan.html", true, false, "preview plan.html"},
        {"docs/main.cpp", true, true, "preview main.cpp"},
        // A script an agent wrote is previewed, never run.
        {"docs/run.sh", true, true, "preview run.sh"},
    };
    for (const Case& c : cases) {
        RecordedServices services;
        services.serving = c.serving;
        services.decisionReports = {"report.html"};
        QStringList web;
        ProseLinkServices::OpenWeb openWeb;
        if (c.withPreview)
            openWeb = [&](const QUrl& url) { web << url.toString(); };
        EXPECT_EQ(ProseLinks::route(folder.link(c.relative), {folder.root}, openWeb, services), LinkRoute::Handled)
            << c.relative;
        // Compares the whole list, so a second action for the same link would fail too.
        EXPECT_EQ(services.calls, QStringList{c.call}) << c.relative;
        EXPECT_TRUE(web.isEmpty());
    }
}

TEST(proseLinkRoute, APrivateLinkThatNoLongerNamesAFileGoesNowhere)
{
    LinkFolder folder;
    // The link has to be made before the file is removed, so that it is well formed but names
    // nothing.
    const QUrl gone = folder.link("docs/main.cpp");
    QFile::remove(folder.root + "/docs/main.cpp");
    const QString elsewhere = test::makeTempDir("prose-links-outside");
    test::writeFile(elsewhere + "/secret.txt", "x");
    // This file exists but lies outside the root passed to route, which is enough to discard it.
    const QUrl outside(*FilePathLinks::linkURL(elsewhere + "/secret.txt"));
    // Carries the private host with a path that cannot be read back. It must not fall through to
    // being opened as an ordinary https address.
    const QUrl garbage(QString("https://") + QString::fromUtf16(FilePathLinks::kHost) + "/%%%not-base64");
    for (const QUrl& url : {gone, outside, garbage}) {
        RecordedServices services;
        QStringList web;
        const auto openWeb = [&](const QUrl& u) { web << u.toString(); };
        EXPECT_EQ(ProseLinks::route(url, {folder.root}, openWeb, services), LinkRoute::Discarded) << url.toString().toStdString();
        // Without openWeb a web address would go to the browser service, so this also proves that
        // the link is not taken for one.
        ProseLinks::open(url, {folder.root}, {}, services);
        EXPECT_TRUE(web.isEmpty());
        EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(";").toStdString();
    }
}

TEST(proseLinkRoute, OpenSendsOnlyTheSystemActionToTheBrowser)
{
    RecordedServices services;
    // No openWeb is given, so the https link routes to SystemAction and reaches the browser, while
    // the mailto link is dropped without a call.
    ProseLinks::open(QUrl("https://example.org/x"), {}, {}, services);
    ProseLinks::open(QUrl("mailto:a@b.c"), {}, {}, services);
    EXPECT_EQ(services.calls, QStringList{"browser https://example.org/x"});
}

} // namespace
} // namespace orvane
