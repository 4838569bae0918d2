// A run's report, artifacts and chat: which file is the report, and that only a file inside
// the run's own folders is ever opened, each kind its own way.
#include "../closing/AfterRunTestSupport.h"

#include <QFile>

using namespace orvane;
using namespace orvane::test;
using Opening = RunReports::Opening;

namespace {

// Writes a file and then gives it a chosen modification time. The order matters, because writing
// would set the time to now again. QFile needs the file open to change its time, and ReadWrite
// opens it without emptying it.
void touchAt(const QString& path, const QDateTime& at, const QByteArray& content = "x\n")
{
    writeFile(path, content);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
}

} // namespace

TEST(RunReports, TheNewestReportPageBeforeLooseFiles)
{
    const QString folder = makeTempDir(u("reports-newest"));
    const QDateTime t = kNow;
    touchAt(folder + u("/b-run/index.html"), t);
    touchAt(folder + u("/a-run/index.html"), t); // the same date: listed first wins
    // Later than both run pages, yet not expected: a folder called latest is passed over, as is
    // the hidden one below.
    touchAt(folder + u("/latest/index.html"), t.addSecs(500));
    touchAt(folder + u("/.hidden/index.html"), t.addSecs(600));
    // The newest file of all, but loose in the folder: a report page in a subfolder goes first
    // whatever the dates.
    touchAt(folder + u("/newer.md"), t.addSecs(900));
    EXPECT_EQ(RunReports::newestReport(folder, std::nullopt), folder + u("/a-run/index.html"));
    // One second later than a-run is enough to win, so dates decide before the listing order does.
    touchAt(folder + u("/c-run/index.html"), t.addSecs(1));
    EXPECT_EQ(RunReports::newestReport(folder, std::nullopt), folder + u("/c-run/index.html"));

    const QString loose = makeTempDir(u("reports-loose"));
    // Newer than the PDF and the Markdown file, and inside the window used below, yet never the
    // answer: a text file is not taken for a report.
    touchAt(loose + u("/notes.txt"), t.addSecs(50));
    touchAt(loose + u("/old.pdf"), t);
    touchAt(loose + u("/new.MD"), t.addSecs(10));
    touchAt(loose + u("/late.html"), t.addSecs(400));
    EXPECT_EQ(RunReports::newestReport(loose, std::nullopt), loose + u("/late.html"));
    // A job run's window: from its start to 120 s after its end, both ends included.
    const RunReports::Window window{t, t.addSecs(280)};
    // With t as zero the window is 0 to 280 s. late.html at 400 falls out, leaving old.pdf at 0
    // and new.MD at 10, and the newer wins. The upper-case ending counts like the lower-case one.
    EXPECT_EQ(RunReports::newestReport(loose, window), loose + u("/new.MD"));
    // From 1 to 9 s nothing fits: the PDF at 0 and the Markdown file at 10 each miss by one
    // second.
    EXPECT_EQ(RunReports::newestReport(loose, RunReports::Window{t.addSecs(1), t.addSecs(9)}), std::nullopt);
    EXPECT_EQ(RunReports::newestReport(loose + u("/missing"), std::nullopt), std::nullopt);

    // A folder with only dot files counts as empty, so a placeholder file does not make it look as
    // if the run left something.
    const QString dotsOnly = makeTempDir(u("reports-dots"));
    writeFile(dotsOnly + u("/.keep"), "");
    EXPECT_FALSE(RunReports::hasVisibleEntries(dotsOnly));
    EXPECT_TRUE(RunReports::hasVisibleEntries(loose));
}

TEST(RunReports, HowEachKindOfFileIsOpened)
{
    // Endings are compared without regard to case. Scripts, launchers and names with no ending are
    // only shown in their folder, and so is SVG, although it is a picture.
    const struct {
        const char* name;
        Opening opening;
    } cases[] = {
        {"report.md", Opening::System},     {"report.PDF", Opening::System},  {"notes.txt", Opening::System},
        {"shot.png", Opening::System},      {"photo.jpeg", Opening::System},  {"index.html", Opening::Viewer},
        {"page.HTM", Opening::Viewer},      {"run.desktop", Opening::Reveal}, {"tool.sh", Opening::Reveal},
        {"app.AppImage", Opening::Reveal},  {"picture.svg", Opening::Reveal}, {"README", Opening::Reveal},
    };
    // No file is created at these paths, so the kind is chosen from the name alone.
    for (const auto& c : cases)
        EXPECT_EQ(RunReports::openingOf(u("/r/") + u(c.name)), c.opening) << c.name;
}

TEST(RunReports, OnlyAReportInsideTheRunsFoldersIsOpened)
{
    AfterRunFixture f("reports-open");
    const auto [run, copy] = f.waitingRun(u("orvane/reports"));
    const QString artifacts = copy.path + u("/artifacts");
    touchAt(artifacts + u("/summary.md"), f.store.now);
    f.conversations.renameChat(*run.chatID, u("Nightly run"));
    // Stands for the agent naming its reports: the session binding is built anew on each call,
    // with only the given paths in the given order.
    const auto reportNamed = [&](const QStringList& paths) {
        ChatSessionBinding binding;
        binding.projectPath = copy.path;
        for (const QString& p : paths)
            binding.reportPaths.push_back(p);
        f.conversations.setSession(binding, *run.chatID);
    };
    // Opens the report once from a clean start. The desktop and message lists are emptied and seen
    // is set back to false, so whatever they hold afterwards comes from this call. The run is read
    // from the store again, because the one returned by waitingRun is an earlier value.
    const auto openedNow = [&] {
        f.desktop.clear();
        f.told.clear();
        f.store.store->updateRun(run.id, [](AutomationRun& r) { r.seen = false; });
        f.work.reports->openRunReport(*f.store.store->run(run.id));
        return f.desktop;
    };

    // No path has been named yet, so the report is the one found in the artifacts folder.
    EXPECT_EQ(openedNow(), QStringList{u("open ") + artifacts + u("/summary.md")});
    EXPECT_TRUE(f.store.store->run(run.id)->seen);
    EXPECT_EQ(f.told, QStringList{}) << "nothing to say of a report that opened";

    // What the agent names: a launcher outside, and a link inside that leads out.
    const QString outside = f.home + u("/evil.desktop");
    writeFile(outside, "[Desktop Entry]\nExec=rm -rf ~\n");
    reportNamed({outside});
    // Finding the report does not check where it lies: the outside path is returned as named. The
    // refusal comes when it is opened, so a caller must not open this path directly.
    EXPECT_EQ(f.work.reports->runReportFile(*f.store.store->run(run.id)), outside);
    EXPECT_EQ(openedNow(), QStringList{});
    // A refused report does not count as seen, so the run keeps its unseen mark.
    EXPECT_FALSE(f.store.store->run(run.id)->seen);
    // The button that did nothing says why.
    ASSERT_EQ(f.told.size(), 1);
    EXPECT_TRUE(f.told.front().contains(u("only from the run's own folders"))) << f.told.front().toStdString();
    // The link's own path is inside the artifacts folder and ends in .md. Only resolving it shows
    // that it leads to the launcher outside.
    ASSERT_TRUE(QFile::link(outside, artifacts + u("/link.md")));
    reportNamed({artifacts + u("/link.md")});
    EXPECT_EQ(openedNow(), QStringList{});
    EXPECT_EQ(f.told.size(), 1);
    // Comparing the bare start of the path would let this through, as "artifacts-not" begins with
    // "artifacts". The folder has to match as a whole name.
    const QString sibling = copy.path + u("/artifacts-not/report.md");
    writeFile(sibling, "x");
    reportNamed({sibling});
    EXPECT_EQ(openedNow(), QStringList{}) << "a folder whose name only begins like it";

    // Inside: a page in the viewer, anything but a document or picture only shown.
    touchAt(artifacts + u("/site/index.html"), f.store.now);
    // A named path that does not exist is skipped, so the page is used.
    reportNamed({artifacts + u("/gone.md"), artifacts + u("/site/index.html")});
    EXPECT_EQ(openedNow(), QStringList{u("viewer ") + artifacts + u("/site/index.html Nightly run")});
    writeFile(artifacts + u("/fix.sh"), "#!/bin/sh\n");
    // The existing file comes first this time and the missing one last, so the choice is not
    // simply the last name in the list.
    reportNamed({artifacts + u("/fix.sh"), artifacts + u("/missing.md")});
    EXPECT_EQ(openedNow(), QStringList{u("reveal ") + artifacts + u("/fix.sh")}) << "the last that exists wins";

    // A report gone since the run's row was drawn: said, not a silent button.
    QFile::remove(artifacts + u("/fix.sh"));
    // The other files must go too, or the search of the artifacts folder could find one of them in
    // place of the missing fix.sh.
    QFile::remove(artifacts + u("/site/index.html"));
    QFile::remove(artifacts + u("/summary.md"));
    QFile::remove(artifacts + u("/link.md"));
    reportNamed({artifacts + u("/fix.sh")});
    EXPECT_EQ(openedNow(), QStringList{});
    EXPECT_EQ(f.told, QStringList{u("This run's report is no longer there.")});
    // Written again before the close, so that there is a report to be kept.
    writeFile(artifacts + u("/summary.md"), "# Summary\n");

    // After the copy is closed its reports are opened from where they are kept.
    reportNamed({artifacts + u("/summary.md")});
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }), std::nullopt);
    // The binding still names the path inside the closed copy. The report is expected under the
    // same file name in the kept folder, which is found by the copy's id.
    const QString kept = WorkCopies::keptArtifactsFolder(copy.id);
    EXPECT_EQ(openedNow(), QStringList{u("open ") + kept + u("/summary.md")});
}

TEST(RunReports, TheEnginesPageOfTheRunsChatIsOpenedFromItsReportsFolder)
{
    AfterRunFixture f("reports-engine");
    const auto [run, copy] = f.waitingRun(u("orvane/engine-report"));
    f.conversations.renameChat(*run.chatID, u("Nightly run"));
    const QString reports = f.home + u("/engine/reports");
    const QString page = reports + u("/chat-2027-01-01-1147-nightly/index.html");
    touchAt(page, f.store.now, "<html></html>\n");
    // Names one path and opens it. Unlike the helper in the test above, it leaves the told list
    // alone, so messages add up over the calls.
    const auto openedWith = [&](const QString& path) {
        ChatSessionBinding binding;
        binding.projectPath = copy.path;
        binding.reportPaths.push_back(path);
        f.conversations.setSession(binding, *run.chatID);
        f.desktop.clear();
        f.work.reports->openRunReport(*f.store.store->run(run.id));
        return f.desktop;
    };
    EXPECT_EQ(openedWith(page), QStringList{u("viewer ") + page + u(" Nightly run")});

    // A link there, to a file outside or to a folder beside it, is not followed.
    const QString outside = f.home + u("/elsewhere/index.html");
    touchAt(outside, f.store.now);
    ASSERT_TRUE(QFile::link(outside, reports + u("/chat-link.html")));
    EXPECT_EQ(openedWith(reports + u("/chat-link.html")), QStringList{});
    EXPECT_EQ(f.told.size(), 1) << "a report not opened is said";
    // The target is the very page that opened above and lies within the reports folder, so it is
    // the link in the path that is refused, not the place it leads to.
    ASSERT_TRUE(QFile::link(reports + u("/chat-2027-01-01-1147-nightly"), reports + u("/chat-linked")));
    EXPECT_EQ(openedWith(reports + u("/chat-linked/index.html")), QStringList{});
    // The text begins with the reports folder, but the ".." step leads out to a neighbour, so the
    // path has to be resolved before it is compared.
    EXPECT_EQ(openedWith(reports + u("/../reports-not/index.html")), QStringList{});
    QDir().mkpath(reports + u("/chat-folder/index.html"));
    EXPECT_EQ(openedWith(reports + u("/chat-folder/index.html")), QStringList{}) << "a folder is no report";
}

TEST(RunReports, ArtifactsChatAndCopyViews)
{
    AfterRunFixture f("reports-views");
    const auto [run, copy] = f.waitingRun(u("orvane/views"));
    EXPECT_EQ(f.work.reports->runArtifactsFolder(run), std::nullopt);
    // A CSV file is an artifact but no report. The report lookup stays empty, while
    // artifactsWithoutReport gives the folder, so there is still something to open.
    writeFile(copy.path + u("/artifacts/data.csv"), "a,b\n");
    EXPECT_EQ(f.work.reports->runReportFile(run), std::nullopt);
    EXPECT_EQ(f.work.reports->artifactsWithoutReport(run), copy.path + u("/artifacts"));
    f.work.reports->openRunArtifacts(run);
    EXPECT_EQ(f.desktop, QStringList{u("folder ") + copy.path + u("/artifacts")});

    f.work.reports->openRunChat(run);
    EXPECT_EQ(f.shownProducts, QList<QUuid>{f.product.id});
    EXPECT_EQ(f.conversations.openChatIDOfProduct(f.product.id), run.chatID);

    QString diff;
    bool diffed = false;
    // The diff arrives through a callback some time later, so a flag marks its arrival; an empty
    // text alone could not tell "none yet" from "no changes".
    f.work.reports->copyDiffText(copy.id, [&](QString text) {
        diff = text;
        diffed = true;
    });
    ASSERT_TRUE(waitFor("the diff", [&] { return diffed; }));
    EXPECT_TRUE(diff.contains(u("work.txt")));
    std::optional<WorkCopyStatus> status;
    // An id that no copy has. The answer is checked without waiting, so for an unknown copy the
    // callback must run before copyStatus returns.
    f.work.reports->copyStatus(QUuid::createUuid(), [&](WorkCopyStatus s) { status = s; });
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->exists || status->inspected);
}
