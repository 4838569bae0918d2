/*
 * Drives a real ReportDocumentView over report folders written to temporary directories and checks
 * its header, decisions panel, desktop hand-offs, PDF export and layout. Viewing builds the
 * fixture and sample files, then opens views whose services object records requests instead of
 * reaching the desktop. Decisions and web pages arrive asynchronously, so the tests wait on
 * decisionsPending(), pageShown() or exporting() before checking what depends on them. Decision
 * files are written before the view is opened or given a new viewer, since that is when the tests
 * expect the folder to be read.
 */
#include "DecisionsTestSupport.h"

#include "decisions/views/DecisionPanel.h"
#include "decisions/views/ReportWebView.h"
#include "decisions/views/ReportDocumentView.h"
#include "decisions/views/ReportViewerServices.h"
#include "kit/Buttons.h"
#include "prose/views/MarkdownProse.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <sys/stat.h>

#include <QAccessible>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// The view owns this object through a unique_ptr, while the tests keep a raw pointer to read what
// was recorded and to choose the answer for the next save.
struct RecordingViewerServices final : ReportViewerServices {
    std::vector<QUrl> external;
    std::vector<QString> revealed;
    // Empty means the user cancelled the save dialog. It has to be set before exportPdf() to take
    // effect for that export.
    std::optional<QString> pdfPath;
    std::vector<QString> proposed;

    std::optional<QString> choosePdfPath(QWidget*, const QString& name) override
    {
        // The name is recorded before the answer is given, so a cancelled save is counted too.
        proposed.push_back(name);
        return pdfPath;
    }

protected:
    void launch(const QUrl& url) override { external.push_back(url); }
    void reveal(const QString& path) override { revealed.push_back(path); }
};

QString shotsFolder()
{
    const QString folder = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/build/e2e/report-viewer");
    QDir().mkpath(folder);
    return folder;
}

// Works for HTML reports only: the last condition wants a .html path, which also keeps a blank
// initial page from passing as loaded. web() is tested first because the later conditions
// dereference it.
bool pageShown(ReportDocumentView& view)
{
    return waitFor("the report page", [&] {
        return view.web() && view.pdfButton()->isEnabled() && !view.web()->page()->isLoading()
               && view.web()->page()->url().path().endsWith(u(".html"));
    }, std::chrono::seconds(60));
}

// Views take a reference to the fixture's desk, so a Viewing must outlive the views it opens. The
// tests get this by declaring it first, as locals are destroyed in reverse order.
struct Viewing {
    DecisionsFixture fixture;
    QString folder;
    // Points at the recorder of the most recently opened view. Each open() replaces it, and it
    // dangles once that view is gone.
    RecordingViewerServices* services = nullptr;

    // The folder is made canonical because the tests compare exact paths and URLs with those the
    // view hands over; a symlinked temporary directory could otherwise spell the same folder
    // differently.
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
        // The pointer is taken before the move below, which leaves the unique_ptr empty.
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
    // The last row is the special one: decisions change a video's kicker to the question wording,
    // yet no panel is built for it. Decisions also win over the work item's kicker, as the row
    // before it shows.
    const std::vector<Case> cases{
        {"plain", false, false, false, "Result", false},
        {"of a work item", false, false, true, "One task · one report", false},
        {"video", false, true, false, "Recorded result", false},
        {"with decisions", true, false, true, "Questions for you", true},
        {"video with decisions", true, true, false, "Questions for you", false},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so the file left by an earlier case must go before the view
        // opens. Removing a missing file merely returns false.
        QFile::remove(viewing.folder + u("/decisions.json"));
        if (c.decisions)
            writeFile(viewing.folder + u("/decisions.json"), threeItems());
        auto view = viewing.open(u("report.html"), u("Work done"), c.video,
                                 c.item ? std::optional<QUuid>(QUuid::createUuid()) : std::nullopt);
        ASSERT_TRUE(waitFor("the decisions", [&] { return !view->decisionsPending(); }));
        EXPECT_EQ(view->kickerLabel()->text(), u(c.kicker)) << c.name;
        EXPECT_EQ(view->panel() != nullptr, c.panel) << c.name;
        // The view is not shown here, so isVisible() would be false for each case; isVisibleTo()
        // asks whether the button would appear if the view did.
        EXPECT_EQ(view->pdfButton()->isVisibleTo(view.get()), !c.video) << c.name;
        EXPECT_EQ(view->titleLabel()->text(), u("Work done"));
        QAccessibleInterface* title = QAccessible::queryAccessibleInterface(view->titleLabel());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(QAccessible::Name), u("Work done")) << "the title is heard as it reads";
    }
}

// The header's Reveal shows the report's folder; Open gives the desktop the report when it is
// a document that runs nothing, and reveals anything else an agent may have named.
TEST(ReportDocumentView, OpenAndRevealHandTheDesktopOnlyDocuments)
{
    Viewing viewing(u("viewer-open"));
    writeFile(viewing.folder + u("/run.desktop"), "[Desktop Entry]\nExec=sh -c 'touch /tmp/owned'\n");
    auto view = viewing.open(u("report.html"), u("Work done"));
    auto* header = view->titleLabel()->parentWidget();
    auto buttonWith = [&](const char* tooltip) {
        for (auto* button : header->findChildren<kit::IconButton*>()) {
            if (button->toolTip() == u(tooltip))
                return button;
        }
        // The cast gives both returns the same pointer type, which the lambda's deduced return
        // type requires.
        return static_cast<kit::IconButton*>(nullptr);
    };
    ASSERT_NE(buttonWith("Open in a browser"), nullptr);
    buttonWith("Open in a browser")->click();
    ASSERT_EQ(viewing.services->external.size(), 1u);
    EXPECT_EQ(viewing.services->external.back(), QUrl::fromLocalFile(viewing.folder + u("/report.html")));
    buttonWith("Reveal the report folder")->click();
    ASSERT_EQ(viewing.services->revealed.size(), 1u);
    EXPECT_EQ(viewing.services->revealed.back(), viewing.folder);

    // This open() brings a new recorder, so the counts below start from zero although the first
    // view is still alive.
    auto launcher = viewing.open(u("run.desktop"), u("Launcher"));
    for (auto* button : launcher->titleLabel()->parentWidget()->findChildren<kit::IconButton*>()) {
        if (button->toolTip() == u("Open in a browser"))
            button->click();
    }
    EXPECT_TRUE(viewing.services->external.empty()) << "a launcher went to the desktop's opener";
    // This also catches a missing button, because the loop above would then click nothing and
    // record nothing. Here the file itself is revealed, whereas the Reveal button passes the
    // folder.
    ASSERT_EQ(viewing.services->revealed.size(), 1u);
    EXPECT_EQ(viewing.services->revealed.back(), viewing.folder + u("/run.desktop"));
}

// A pipe named like the decisions file neither hangs the viewer nor makes it ask anything.
TEST(ReportDocumentView, ADecisionsPipeAsksNothing)
{
    Viewing viewing(u("viewer-fifo"));
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A plain read of the file would therefore stall instead of finishing the wait below.
    ASSERT_EQ(::mkfifo((viewing.folder + u("/decisions.json")).toUtf8().constData(), 0600), 0);
    auto view = viewing.open(u("report.html"), u("Work done"));
    ASSERT_TRUE(waitFor("the decisions", [&] { return !view->decisionsPending(); }));
    EXPECT_FALSE(view->asksToDecide());
    EXPECT_EQ(view->panel(), nullptr);
    EXPECT_EQ(view->kickerLabel()->text(), u("Result"));
}

// Save as PDF settles the page first (its lazy pictures decoded: the script was awaited), then
// renders it, proposes the title's file name and writes the PDF; meanwhile the button reads
// "Exporting…" and does nothing. A cancelled save posts nothing; a failed write says so. The
// PDF is turned into a picture to look at.
TEST(ReportDocumentView, SaveAsPdfSettlesThePageThenWrites)
{
    Viewing viewing(u("viewer-pdf"));
    const QString out = makeTempDir(u("viewer-pdf-out"));
    QImage picture(320, 200, QImage::Format_RGB32);
    for (const char* name : {"one", "two", "three"}) {
        picture.fill(QColor(QString::fromLatin1(name) == u("two") ? Qt::darkGreen : Qt::darkBlue));
        ASSERT_TRUE(picture.save(viewing.folder + u("/") + QString::fromLatin1(name) + u(".png")));
    }
    // Sixty filler paragraphs push the pictures far below the 700 pixel high view, so the browser
    // may put off loading them until the export settles the page.
    QByteArray page = "<html><body style='font-family:sans-serif'><h1>Quarterly plan</h1><p>Pictures far below.</p>";
    for (int i = 0; i < 60; ++i)
        page += "<p>filler line</p>";
    page += "<img loading='lazy' src='one.png'><img loading='lazy' src='two.png'><img loading='lazy' src='three.png'></body></html>";
    writeFile(viewing.folder + u("/lazy.html"), page);

    auto view = viewing.open(u("lazy.html"), u("  Q3/Q4 plan "));
    EXPECT_FALSE(view->pdfButton()->isEnabled()) << "no web view was handed over yet";
    view->resize(1000, 700);
    view->show();
    ASSERT_TRUE(pageShown(*view));
    // The script is pinned by its UTF-8 byte length and newline count, so an edit to it, even in
    // whitespace, has to update these numbers.
    EXPECT_EQ(view->settleScript().toUtf8().size(), 725);
    EXPECT_EQ(view->settleScript().count(QLatin1Char('\n')), 16);

    viewing.services->pdfPath = out + u("/plan.pdf");
    view->exportPdf();
    EXPECT_TRUE(view->exporting());
    EXPECT_EQ(view->pdfButton()->text(), u("Exporting…"));
    EXPECT_FALSE(view->pdfButton()->isEnabled());
    // A second call during an export must be ignored. If it were not, the proposed names checked
    // below would hold two entries instead of one.
    view->exportPdf();
    ASSERT_TRUE(waitFor("the PDF", [&] { return !view->exporting(); }, std::chrono::seconds(90)));
    EXPECT_EQ(view->settledPictures(), 3);
    // The title "  Q3/Q4 plan " loses its outer spaces and its slash becomes a dash, since a slash
    // would split the file name into a path.
    ASSERT_EQ(viewing.services->proposed, std::vector<QString>({u("Q3-Q4 plan.pdf")}));
    EXPECT_TRUE(readFile(*viewing.services->pdfPath).startsWith("%PDF"));
    ASSERT_FALSE(viewing.fixture.model->toasts().isEmpty());
    EXPECT_EQ(viewing.fixture.model->toasts().back().text, u("Saved the PDF"));
    EXPECT_EQ(view->pdfButton()->text(), u("Save as PDF"));
    EXPECT_TRUE(view->pdfButton()->isEnabled());
    // The picture is only made where the tool is installed; without it the test goes on. The last
    // argument is a prefix to which pdftoppm adds the page number and extension.
    const QString pdftoppm = QStandardPaths::findExecutable(u("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        QProcess render;
        render.start(pdftoppm, {u("-png"), u("-r"), u("60"), *viewing.services->pdfPath, shotsFolder() + u("/report-pdf")});
        ASSERT_TRUE(render.waitForFinished(60000));
        EXPECT_EQ(render.exitCode(), 0);
    }

    // The count is taken before the cancelled export, so that the earlier success message does not
    // hide a new one.
    const qsizetype toasts = viewing.fixture.model->toasts().size();
    viewing.services->pdfPath.reset();
    view->exportPdf();
    ASSERT_TRUE(waitFor("the cancelled PDF", [&] { return !view->exporting(); }, std::chrono::seconds(90)));
    EXPECT_EQ(viewing.fixture.model->toasts().size(), toasts) << "a cancelled save told something";
    EXPECT_EQ(view->pdfButton()->text(), u("Save as PDF"));

    // A directory already standing at the target path makes the write fail whatever the user's
    // permissions are.
    QDir().mkpath(out + u("/taken.pdf"));
    viewing.services->pdfPath = out + u("/taken.pdf");
    view->exportPdf();
    ASSERT_TRUE(waitFor("the failed PDF", [&] { return !view->exporting(); }, std::chrono::seconds(90)));
    EXPECT_EQ(viewing.fixture.model->toasts().back().text, u("Could not save the PDF"));

    // A Markdown report is rendered from its prose.
    auto notes = viewing.open(u("notes.md"), u("Notes"));
    ASSERT_NE(notes->prose(), nullptr);
    // Opening the notes replaced the recorder, so the path is set on the new one. The file is read
    // straight after exportPdf() because the Markdown export is expected to finish within the
    // call.
    viewing.services->pdfPath = out + u("/notes.pdf");
    notes->exportPdf();
    EXPECT_TRUE(readFile(out + u("/notes.pdf")).startsWith("%PDF"));
    EXPECT_EQ(ReportDocumentView::pdfName(u("   ")), u("report.pdf"));
    // A title of 100 letters is cut to 80 before the extension is added, giving 84 characters. A
    // blank title falls back to "report".
    EXPECT_EQ(ReportDocumentView::pdfName(QString(100, QLatin1Char('t'))), QString(80, QLatin1Char('t')) + u(".pdf"));
}

TEST(ReportDocumentView, CloseAndEscapeLeaveTheViewer)
{
    Viewing viewing(u("viewer-close"));
    auto view = viewing.open(u("report.html"), u("Work done"));
    // Opening the view directly does not go through the model, so the test sets the model's viewer
    // itself; closing is then seen as that value being cleared.
    viewing.fixture.model->setReportViewer(view->viewer());
    view->closeButton()->click();
    EXPECT_FALSE(viewing.fixture.model->reportViewer().has_value());

    viewing.fixture.model->setReportViewer(view->viewer());
    view->resize(1000, 700);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(pageShown(*view));
    // A web engine view takes keyboard input through its focus proxy, so the key is sent there to
    // prove that Escape works while the page has focus. The window must be active and the page
    // loaded first.
    QWidget* inside = view->web()->webView()->focusProxy();
    ASSERT_NE(inside, nullptr);
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_Escape);
    EXPECT_FALSE(viewing.fixture.model->reportViewer().has_value());

    // The same view is reused: its first lookup found no decisions, so a panel now shows that
    // setViewer() looks in the folder again.
    writeFile(viewing.folder + u("/decisions.json"), threeItems());
    view->setViewer(ReportViewer{std::nullopt, std::nullopt, u("Launch plan"), QUrl::fromLocalFile(viewing.folder + u("/more.html")), false});
    ASSERT_TRUE(waitFor("the decisions", [&] { return !view->decisionsPending(); }));
    EXPECT_NE(view->panel(), nullptr);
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
        ASSERT_TRUE(waitFor("the decisions", [&] { return !view->decisionsPending(); }));
        // Lets pending layout events run, so the geometry read below is that of the row with the
        // panel in it.
        QCoreApplication::processEvents();
        DecisionPanel* panel = view->panel();
        ASSERT_NE(panel, nullptr) << c.file;
        // A Markdown report has no web view; the widget that shares the row with the panel is then
        // two levels above the prose.
        QWidget* document = view->web() ? static_cast<QWidget*>(view->web())
                                            : view->prose()->parentWidget()->parentWidget();
        ASSERT_NE(document, nullptr) << c.file;
        EXPECT_EQ(panel->parentWidget(), document->parentWidget()) << c.file << ": one row";
        EXPECT_EQ(panel->width(), DecisionPanel::kWidth) << c.file;
        EXPECT_EQ(panel->height(), document->height()) << c.file;
        const QRect row = panel->parentWidget()->rect();
        if (c.direction == Qt::LeftToRight) {
            EXPECT_EQ(panel->geometry().right(), row.right()) << c.file;
            // QRect::right() is left + width - 1, so touching neighbours differ by one: a document
            // at 0 with width 600 has right() 599 and the panel starts at 600. The right-to-left
            // branch mirrors this.
            EXPECT_EQ(document->geometry().right() + 1, panel->geometry().left()) << c.file;
        } else {
            EXPECT_EQ(panel->geometry().left(), row.left()) << c.file;
            EXPECT_EQ(panel->geometry().right() + 1, document->geometry().left()) << c.file;
        }
        // The widths add up exactly only if the row has no margins or spacing.
        EXPECT_EQ(document->width() + panel->width(), row.width()) << c.file << ": the document takes the rest";
    }
}

} // namespace orvane::test
