#include "DecisionsTestSupport.h"

#include "decisions/views/DecisionPanel.h"
#include "decisions/views/ReportBrowser.h"
#include "decisions/views/ReportDocumentView.h"
#include "decisions/views/ReportViewerServices.h"
#include "kit/Buttons.h"
#include "prose/views/MarkdownProse.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

struct RecordingViewerServices final : ReportViewerServices {
    std::vector<QUrl> external;
    std::vector<QString> revealed;
    std::optional<QString> pdfPath;
    std::vector<QString> proposed;

    void openExternal(const QUrl& url) override { external.push_back(url); }
    void revealFolderOf(const QString& file) override { revealed.push_back(file); }
    void openWithDefaultApp(const QString&) override {}
    std::optional<QString> choosePdfPath(QWidget*, const QString& name) override
    {
        proposed.push_back(name);
        return pdfPath;
    }
};

struct Viewing {
    DecisionsFixture fixture;
    QString folder;
    RecordingViewerServices* services = nullptr;

    explicit Viewing(const QString& name)
        : fixture(name)
        , folder(QFileInfo(makeTempDir(name + u("-reports"))).canonicalFilePath())
    {
        writeFile(folder + u("/report.html"),
                  "<html><body><h1>Work done</h1><p>See <a href=\"https://example.org/Docs\">the docs</a>, "
                  "<a href=\"MAILTO:team@example.org\">write</a>, <a href=\"more.html\">more</a> or "
                  "<a href=\"../elsewhere.html\">elsewhere</a>.</p><img src=\"shot.png\"></body></html>");
        writeFile(folder + u("/more.html"), "<p>More of it</p>");
        writeFile(folder + u("/notes.md"), "# Notes\n\nAll *done*.\n");
    }

    std::unique_ptr<ReportDocumentView> open(const QString& file, const QString& title, bool video = false,
                                             std::optional<QUuid> item = std::nullopt)
    {
        auto recording = std::make_unique<RecordingViewerServices>();
        services = recording.get();
        return std::make_unique<ReportDocumentView>(
            *fixture.desk, ReportViewer{std::nullopt, item, title, QUrl::fromLocalFile(folder + u("/") + file), video},
            std::move(recording));
    }
};

} // namespace

TEST(ReportDocumentView, KickerPanelAndButtonsFollowTheReport)
{
    Viewing viewing(u("viewer-kinds"));
    struct Case {
        const char* name;
        bool decisions;
        bool video;
        bool item;
        const char* kicker;
        bool panel;
    };
    const std::vector<Case> cases{
        {"plain", false, false, false, "Result", false},
        {"of a work item", false, false, true, "One task · one report", false},
        {"video", false, true, false, "Recorded result", false},
        {"with decisions", true, false, true, "Questions for you", true},
        {"video with decisions", true, true, false, "Questions for you", false},
    };
    for (const Case& c : cases) {
        QFile::remove(viewing.folder + u("/decisions.json"));
        if (c.decisions)
            writeFile(viewing.folder + u("/decisions.json"), threeItems());
        auto view = viewing.open(u("report.html"), u("Work done"), c.video,
                                 c.item ? std::optional<QUuid>(QUuid::createUuid()) : std::nullopt);
        EXPECT_EQ(view->kickerLabel()->text(), u(c.kicker)) << c.name;
        EXPECT_EQ(view->panel() != nullptr, c.panel) << c.name;
        EXPECT_EQ(view->pdfButton()->isVisibleTo(view.get()), !c.video) << c.name;
        EXPECT_EQ(view->titleLabel()->text(), u("Work done"));
    }
}

TEST(ReportDocumentView, WebLinksGoOutsideAndPagesOfTheFolderOpenInside)
{
    Viewing viewing(u("viewer-links"));
    auto view = viewing.open(u("report.html"), u("Work done"));
    ReportBrowser* browser = view->browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(u("Work done")));
    const QString folder = viewing.folder;
    using Fate = ReportBrowser::LinkFate;
    const std::vector<std::pair<QUrl, Fate>> fates{
        {QUrl(u("HTTPS://example.org")), Fate::Outside},
        {QUrl(u("mailto:team@example.org")), Fate::Outside},
        {QUrl::fromLocalFile(folder + u("/more.html")), Fate::InView},
        {QUrl::fromLocalFile(folder + u("/sub/page.html")), Fate::InView},
        {QUrl(u("#part")), Fate::InView},
        {QUrl::fromLocalFile(QFileInfo(folder).absolutePath() + u("/elsewhere.html")), Fate::Nothing},
        {QUrl(u("javascript:alert(1)")), Fate::Nothing},
        {QUrl(u("ftp://example.org/x")), Fate::Nothing},
    };
    for (const auto& [url, fate] : fates)
        EXPECT_EQ(ReportBrowser::fateOf(url, folder), fate) << url.toString().toStdString();

    emit browser->anchorClicked(QUrl(u("https://example.org/Docs")));
    emit browser->anchorClicked(QUrl(u("../elsewhere.html")));
    ASSERT_EQ(viewing.services->external.size(), 1u);
    EXPECT_EQ(viewing.services->external.front(), QUrl(u("https://example.org/Docs")));
    EXPECT_TRUE(browser->toPlainText().contains(u("Work done"))) << "a link outside the folder does nothing";
    emit browser->anchorClicked(QUrl(u("more.html")));
    EXPECT_TRUE(browser->toPlainText().contains(u("More of it")));
    // Showing the report again brings it back from the page the reader went on to.
    browser->showReport(QUrl::fromLocalFile(folder + u("/./report.html")));
    EXPECT_TRUE(browser->toPlainText().contains(u("Work done")));
    const QString outside = makeTempDir(u("viewer-links-outside")) + u("/x.html");
    writeFile(outside, "<p>not the report's</p>");
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(outside)).isValid())
        << "nothing is read from outside the report's folder";
    EXPECT_TRUE(browser->loadResource(QTextDocument::HtmlResource, QUrl(u("more.html"))).isValid());
}

TEST(ReportDocumentView, MarkdownShowsInTheProseViewAndBothExportToPdf)
{
    Viewing viewing(u("viewer-pdf"));
    const QString out = makeTempDir(u("viewer-pdf-out"));
    for (const char* file : {"report.html", "notes.md"}) {
        auto view = viewing.open(QString::fromLatin1(file), u("  Q3/Q4 plan "));
        EXPECT_EQ(view->prose() != nullptr, QString::fromLatin1(file).endsWith(u(".md"))) << file;
        viewing.services->pdfPath = out + u("/") + QString::fromLatin1(file) + u(".pdf");
        view->exportPdf();
        EXPECT_EQ(viewing.services->proposed.back(), u("Q3-Q4 plan.pdf"));
        EXPECT_TRUE(readFile(*viewing.services->pdfPath).startsWith("%PDF")) << file;
        ASSERT_FALSE(viewing.fixture.model->toasts().isEmpty());
        EXPECT_EQ(viewing.fixture.model->toasts().back().text, u("Saved the PDF"));

        viewing.services->pdfPath = out + u("/missing-folder/x.pdf");
        view->exportPdf();
        EXPECT_EQ(viewing.fixture.model->toasts().back().text, u("Could not save the PDF"));
        EXPECT_EQ(view->pdfButton()->text(), u("Save as PDF"));
    }
    EXPECT_EQ(ReportDocumentView::pdfName(u("   ")), u("report.pdf"));
    EXPECT_EQ(ReportDocumentView::pdfName(QString(100, QLatin1Char('t'))), QString(80, QLatin1Char('t')) + u(".pdf"));
}

TEST(ReportDocumentView, CloseAndEscapeLeaveTheViewer)
{
    Viewing viewing(u("viewer-close"));
    auto view = viewing.open(u("report.html"), u("Work done"));
    viewing.fixture.model->setReportViewer(view->viewer());
    view->closeButton()->click();
    EXPECT_FALSE(viewing.fixture.model->reportViewer().has_value());

    viewing.fixture.model->setReportViewer(view->viewer());
    view->resize(1000, 700);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->browser()->setFocus();
    QTest::keyClick(view->browser(), Qt::Key_Escape);
    EXPECT_FALSE(viewing.fixture.model->reportViewer().has_value());

    writeFile(viewing.folder + u("/decisions.json"), threeItems());
    view->setViewer(ReportViewer{std::nullopt, std::nullopt, u("Launch plan"), QUrl::fromLocalFile(viewing.folder + u("/more.html")), false});
    EXPECT_NE(view->panel(), nullptr);
    QCoreApplication::processEvents();
    view->grab().save(QDir(qEnvironmentVariable("ORVANE_SHOTS_DIR", tempRoot())).filePath(u("report-viewer.png")));
}

} // namespace orvane::test

namespace orvane::test {

TEST(ReportDocumentView, ThePanelStandsAtTheTrailingEdgeBesideTheDocument)
{
    Viewing viewing(u("viewer-placement"));
    writeFile(viewing.folder + u("/decisions.json"), threeItems());
    struct Case {
        const char* file;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {"report.html", Qt::LeftToRight},
        {"notes.md", Qt::LeftToRight},
        {"report.html", Qt::RightToLeft},
    };
    for (const Case& c : cases) {
        auto view = viewing.open(u(c.file), u("Work done"));
        view->setLayoutDirection(c.direction);
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
        DecisionPanel* panel = view->panel();
        ASSERT_NE(panel, nullptr) << c.file;
        QWidget* document = view->browser() ? static_cast<QWidget*>(view->browser())
                                            : view->prose()->parentWidget()->parentWidget();
        ASSERT_NE(document, nullptr) << c.file;
        EXPECT_EQ(panel->parentWidget(), document->parentWidget()) << c.file << ": one row";
        EXPECT_EQ(panel->width(), DecisionPanel::kWidth) << c.file;
        EXPECT_EQ(panel->height(), document->height()) << c.file;
        const QRect row = panel->parentWidget()->rect();
        if (c.direction == Qt::LeftToRight) {
            EXPECT_EQ(panel->geometry().right(), row.right()) << c.file;
            EXPECT_EQ(document->geometry().right() + 1, panel->geometry().left()) << c.file;
        } else {
            EXPECT_EQ(panel->geometry().left(), row.left()) << c.file;
            EXPECT_EQ(panel->geometry().right() + 1, document->geometry().left()) << c.file;
        }
        EXPECT_EQ(document->width() + panel->width(), row.width()) << c.file << ": the document takes the rest";
    }
}

} // namespace orvane::test
