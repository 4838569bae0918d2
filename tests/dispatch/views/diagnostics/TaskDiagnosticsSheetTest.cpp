// The diagnostics sheet and its two terminal panes, driven offscreen over services whose
// answers each case gives when it wants.
#include "dispatch/diagnostics/TaskDiagnosticsServices.h"
#include "kit/DiffView.h"
#include "dispatch/views/diagnostics/LiveWorkerPane.h"
#include "dispatch/views/diagnostics/TaskDiagnosticsSheet.h"
#include "kit/Buttons.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

// What the sheet and its pane asked, and the answers still owed; shared with the case, since
// the sheet owns its services.
struct Asked {
    // The QPointer turns null by itself once the context object is destroyed, which is how the
    // finish functions below learn that nobody is waiting for the answer.
    struct Load {
        BacklogTask task;
        QPointer<QObject> context;
        std::function<void(std::optional<ReviewPackage>)> done;
    };
    struct Capture {
        QString session;
        int lines = 0;
        QPointer<QObject> context;
        std::function<void(const QString&)> done;
    };
    // Read afresh on each workerSession call. Changing it therefore shows nothing until the sheet
    // asks again, which the cases bring about with syncInstance(). No value means the task has no
    // running worker.
    std::optional<QString> session;
    // Requests stay here in the order they came and are not removed when answered. The size is
    // thus the number ever asked, and an index keeps naming the same request. A case can leave one
    // unanswered or answer it late.
    std::vector<Load> loads;
    std::vector<Capture> captures;
    QStringList opened;

    // Answers as the real services do: never once the context is gone.
    void finishLoad(std::size_t index, std::optional<ReviewPackage> package)
    {
        // The at() call throws for a request that was never made, so a case that answers too early
        // fails instead of reading past the end.
        if (loads.at(index).context)
            loads.at(index).done(std::move(package));
    }
    void finishCapture(std::size_t index, const QString& text)
    {
        if (captures.at(index).context)
            captures.at(index).done(text);
    }
};

// Answers nothing by itself: the two asynchronous calls only store their callback, so a case
// decides when, and whether, a load or a capture ends. The session lookup ignores which task is
// asked about.
class FakeServices final : public TaskDiagnosticsServices {
public:
    explicit FakeServices(std::shared_ptr<Asked> asked)
        : m_asked(std::move(asked))
    {
    }
    std::optional<QString> workerSession(const BacklogTask&) const override { return m_asked->session; }
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override
    {
        m_asked->loads.push_back({task, context, std::move(done)});
    }
    void capturePane(const QString& session, int lines, QObject* context, std::function<void(const QString&)> done) override
    {
        m_asked->captures.push_back({session, lines, context, std::move(done)});
    }
    void openWorkerTerminal(const QString& session) override { m_asked->opened.append(session); }

private:
    // The sheet takes the services by unique_ptr, so a case can't reach them afterwards. Sharing
    // the record keeps it readable even after the sheet and these services are gone.
    std::shared_ptr<Asked> m_asked;
};

BacklogTask task(const char* title, const char* detail = "")
{
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = u(title);
    t.detail = u(detail);
    t.createdAt = kNow;
    t.updatedAt = kNow;
    return t;
}

// The changed files are fixed and not derived from the diff text. The summary therefore stays at 2
// files, +3 and −1 even for an empty diff, which lets a case test the summary apart from the diff
// view.
ReviewPackage packageWith(const char* diff)
{
    ReviewPackage package = ReviewPackage::empty(u("/work/app"), kNow);
    package.setChangedFiles({DiffFile{u("work.txt"), 3, 1}, DiffFile{u("notes.md"), 0, 0}});
    package.diffText = u(diff);
    return package;
}

// The texts of the shown labels under the widget, top to bottom.
QStringList shownTexts(const QWidget* scope)
{
    std::vector<std::pair<int, QString>> found;
    for (const QLabel* label : scope->findChildren<QLabel*>()) {
        // A label counts only when it and its parents are really shown, so the sheet must be shown
        // before this is called; otherwise the list is empty.
        if (label->isVisibleTo(scope->window()) && label->isVisible())
            found.emplace_back(label->mapTo(scope->window(), QPoint(0, 0)).y(), label->text());
    }
    // Positions are taken in window coordinates, so labels with different parents can be compared.
    // Only y is compared: labels with an equal y keep the order findChildren gave them, which a
    // plain sort would not promise.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList texts;
    for (const auto& [y, text] : found)
        texts.append(text);
    return texts;
}

// Gives null both for a child that doesn't exist and for one that is hidden. A check against null
// thus says "not on screen" and leaves open whether the widget was deleted.
QWidget* shownChild(const QWidget& sheet, const char* name)
{
    auto* child = sheet.findChild<QWidget*>(QString::fromLatin1(name));
    return child && child->isVisible() ? child : nullptr;
}

// Puts a sheet on screen as a window of its own. Its first load is already requested when the
// constructor returns, and its first capture too if a session was given.
struct Sheet {
    std::shared_ptr<Asked> asked = std::make_shared<Asked>();
    std::unique_ptr<TaskDiagnosticsSheet> sheet;

    explicit Sheet(BacklogTask shown, std::optional<QString> session = std::nullopt)
    {
        // The session is set before the sheet is built, so that the sheet finds it at its first
        // lookup, whether that happens on construction or on show.
        asked->session = std::move(session);
        sheet = std::make_unique<TaskDiagnosticsSheet>(std::move(shown), std::make_unique<FakeServices>(asked));
        sheet->show();
    }
};

TEST(TaskDiagnosticsSheet, ShowsTheRequestAndTheScopeAndNothingLiveWithoutAnInstance)
{
    BacklogTask shown = task("Add the greeting");
    shown.acceptance = {u("the page greets")};
    Sheet s(shown);
    EXPECT_EQ(s.sheet->size(), QSize(720, 620));
    EXPECT_EQ(s.sheet->findChild<QLabel*>(u("diagnostics.title"))->text(), u("Add the greeting"));
    // An empty detail: the title stands in for the request.
    EXPECT_TRUE(s.sheet->findChild<QLabel*>(u("diagnostics.asked"))->text().contains(u("Add the greeting")));
    // The whole list is compared, so an extra label in the scope fails too. The case sets neither
    // mode nor verification: "Broad" and "Standard" are what an untouched task shows.
    EXPECT_EQ(shownTexts(s.sheet->findChild<QWidget*>(u("diagnostics.scope"))),
              (QStringList{u("Scope the Foreman chose"), u("Mode"), u("Broad"), u("Verification"), u("Standard"),
                           u("Must be true when done"), u("• the page greets")}));
    EXPECT_EQ(shownChild(*s.sheet, "diagnostics.live"), nullptr);
    EXPECT_EQ(shownChild(*s.sheet, "diagnostics.openTerminal"), nullptr);
    EXPECT_EQ(s.sheet->livePane(), nullptr);
    EXPECT_EQ(shownChild(*s.sheet, "diagnostics.changes"), nullptr) << "nothing before the package comes";
}

TEST(TaskDiagnosticsSheet, TheRequestIsShownAsWrittenNeverAsMarkup)
{
    Sheet s(task("Title", "Make <b>this</b> & that\nsecond line"));
    const QString shown = s.sheet->findChild<QLabel*>(u("diagnostics.asked"))->text();
    // The label holds rich text, so the characters of the request must be escaped and its newline
    // turned into a br tag. Otherwise the b tags would vanish from view and make "this" bold.
    EXPECT_TRUE(shown.contains(u("Make &lt;b&gt;this&lt;/b&gt; &amp; that<br>second line"))) << shown.toStdString();
}

TEST(TaskDiagnosticsSheet, ThePackageIsLoadedOncePerShowingAndItsChangesComeIntoView)
{
    Sheet s(task("Add the greeting"));
    ASSERT_EQ(s.asked->loads.size(), 1u);
    EXPECT_TRUE(s.sheet->loading());
    // Shown again while the load runs: not loaded twice.
    s.sheet->hide();
    s.sheet->show();
    EXPECT_EQ(s.asked->loads.size(), 1u);

    s.asked->finishLoad(0, packageWith("diff --git a/work.txt b/work.txt\n--- a/work.txt\n+++ b/work.txt\n"
                                       "@@ -1 +1,3 @@\n-old\n+hello\n+world\n"));
    EXPECT_FALSE(s.sheet->loading());
    QWidget* changes = shownChild(*s.sheet, "diagnostics.changes");
    ASSERT_NE(changes, nullptr);
    // The totals are sums over the package's files: 3 + 0 added and 1 + 0 removed.
    EXPECT_EQ(shownTexts(changes), (QStringList{u("Changes"), u("2 files · +3 −1")}));
    ASSERT_NE(s.sheet->diffView(), nullptr);
    EXPECT_TRUE(s.sheet->diffView()->isVisible());
    EXPECT_EQ(s.sheet->diffView()->height(), 300);
    // Seven lines of diff plus the empty piece after the last newline, which counts as a line of
    // its own.
    EXPECT_EQ(s.sheet->diffView()->shownLines().size(), 8);

    // Each time it comes on screen it loads again; an empty diff shows only the summary.
    s.sheet->hide();
    s.sheet->show();
    ASSERT_EQ(s.asked->loads.size(), 2u);
    s.asked->finishLoad(1, packageWith(""));
    EXPECT_NE(shownChild(*s.sheet, "diagnostics.summary"), nullptr);
    // The view from the first package must be gone, not merely hidden: diffView() itself has to
    // give null once the new package has no diff.
    EXPECT_EQ(s.sheet->diffView(), nullptr);

    // No package: no section at all.
    s.sheet->hide();
    s.sheet->show();
    ASSERT_EQ(s.asked->loads.size(), 3u);
    s.asked->finishLoad(2, std::nullopt);
    EXPECT_EQ(shownChild(*s.sheet, "diagnostics.changes"), nullptr);
}

TEST(TaskDiagnosticsSheet, TheLiveSectionAndTheTerminalButtonFollowTheInstance)
{
    Sheet s(task("Add the greeting"), u("corvathane-app"));
    ASSERT_NE(s.sheet->livePane(), nullptr);
    EXPECT_NE(shownChild(*s.sheet, "diagnostics.live"), nullptr);
    EXPECT_EQ(s.sheet->livePane()->height(), 260);
    ASSERT_EQ(s.asked->captures.size(), 1u);
    EXPECT_EQ(s.asked->captures[0].session, u("corvathane-app"));
    EXPECT_EQ(s.asked->captures[0].lines, 200);

    auto* open = s.sheet->findChild<kit::OrvaneButton*>(u("diagnostics.openTerminal"));
    ASSERT_TRUE(open && open->isVisible());
    EXPECT_EQ(open->text(), u("Open in Terminal"));
    open->click();
    EXPECT_EQ(s.asked->opened, QStringList{u("corvathane-app")});

    // Another session: the same pane follows it.
    LiveWorkerPane* pane = s.sheet->livePane();
    s.asked->session = u("corvathane-app-2");
    s.sheet->syncInstance();
    EXPECT_EQ(s.sheet->livePane(), pane);
    EXPECT_EQ(pane->session(), u("corvathane-app-2"));
    // The first capture was never answered, yet the new session is asked for at once: a change of
    // session doesn't wait for the old answer.
    ASSERT_EQ(s.asked->captures.size(), 2u);
    EXPECT_EQ(s.asked->captures[1].session, u("corvathane-app-2"));

    // The instance gone: the section, the button and the pane's loop go with it.
    s.asked->session.reset();
    s.sheet->syncInstance();
    EXPECT_EQ(s.sheet->livePane(), nullptr);
    // The button is read through the pointer taken earlier, so syncInstance() has to hide it and
    // leave it alive. The pane is different: livePane() gives null by now.
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(shownChild(*s.sheet, "diagnostics.live"), nullptr);
    s.asked->finishCapture(1, u("late"));
    EXPECT_EQ(s.asked->captures.size(), 2u) << "an answer after the pane went starts nothing";
}

TEST(TaskDiagnosticsSheet, EscapeAndTheCloseButtonCloseTheDialogItSitsIn)
{
    for (const bool escape : {true, false}) {
        auto asked = std::make_shared<Asked>();
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        // The dialog is the sheet's parent and deletes it, so the sheet is made with a plain new.
        auto* sheet = new TaskDiagnosticsSheet(task("Add the greeting"), std::make_unique<FakeServices>(asked), &dialog);
        layout->addWidget(sheet);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QSignalSpy dismissed(sheet, &TaskDiagnosticsSheet::dismissed);
        // Unlike exec(), open() returns at once, so the case can go on to press the key or the
        // button itself.
        dialog.open();
        ASSERT_TRUE(waitFor("the dialog shown", [&] { return dialog.isVisible(); }));
        if (escape) {
            // The key goes straight to the sheet, so the result doesn't depend on which widget has
            // the focus.
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else {
            auto* close = sheet->findChild<kit::IconButton*>(u("diagnostics.close"));
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->accessibleName(), u("Close"));
            close->click();
        }
        // A QDialog also rejects on Escape by itself. Exactly one signal shows that a single key
        // press isn't handled by both the sheet and the dialog.
        EXPECT_EQ(rejected.count(), 1) << (escape ? "Escape" : "close button");
        EXPECT_EQ(dismissed.count(), 1);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(TaskDiagnosticsSheet, ItsTextsAreInTheInterfaceLanguage)
{
    QTranslator views;
    ASSERT_TRUE(views.load(u(":/i18n/dispatch_views_uk.qm")));
    QTranslator words;
    ASSERT_TRUE(words.load(u(":/i18n/dispatch_diagnostics_uk.qm")));
    QCoreApplication::installTranslator(&views);
    QCoreApplication::installTranslator(&words);
    {
        // Built after the translators are installed, so texts looked up during construction are
        // translated. The inner block destroys the sheet before the translators are removed.
        Sheet s(task("Привітання"), u("corvathane-app"));
        const QStringList texts = shownTexts(s.sheet.get());
        for (const char* text : {"Діагностика", "Що просили", "Межі, які обрав виконроб", "Режим", "Вивід наживо"})
            EXPECT_TRUE(texts.contains(u(text))) << text;
        EXPECT_EQ(s.sheet->findChild<kit::OrvaneButton*>(u("diagnostics.openTerminal"))->text(), u("Відкрити в терміналі"));
        // The first capture is still unanswered here, so the note is the one shown while
        // attaching.
        EXPECT_EQ(s.sheet->livePane()->note(), u("Підключення…"));
    }
    QCoreApplication::removeTranslator(&words);
    QCoreApplication::removeTranslator(&views);
}

TEST(DiagnosticsViewTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/dispatch/views"));
    // Guards the comparison below: if the search found no keys, no key could be missing and the
    // case would pass without testing anything.
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/dispatch_views_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

TEST(DiffView, LinesAreColouredByKindCutAtTheLimitAndCannotBeSelected)
{
    const QString diff = u("diff --git a/w.txt b/w.txt\nindex 1..2 100644\n--- a/w.txt\n+++ b/w.txt\n@@ -1,2 +1,2 @@\n"
                           "-old\n+new\n\n keep");
    DiffView view(diff, 400);
    view.show();
    // The empty line between "+new" and " keep" comes back as one space. The colour check below
    // needs that, since a block without text has no fragment to read a colour from.
    EXPECT_EQ(view.shownLines(), (QStringList{u("diff --git a/w.txt b/w.txt"), u("index 1..2 100644"), u("--- a/w.txt"),
                                              u("+++ b/w.txt"), u("@@ -1,2 +1,2 @@"), u("-old"), u("+new"), u(" "),
                                              u(" keep")}));
    // In order: four file header lines, the hunk header, the removed line, the added line, then
    // two context lines.
    const std::vector<quint32> colors{0x9A9AA2, 0x9A9AA2, 0x9A9AA2, 0x9A9AA2, 0xA5A8FF, 0xEF7770, 0x69C58C, 0xD5D5DA, 0xD5D5DA};
    QTextBlock block = view.textView()->document()->begin();
    for (std::size_t i = 0; i < colors.size(); ++i, block = block.next()) {
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor::fromRgb(colors[i])) << i;
    }
    EXPECT_EQ(view.textView()->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(view.textView()->lineWrapMode(), QPlainTextEdit::NoWrap);

    // A removed "---" rule and a removed "-- comment" inside the hunk stay red, an added "++x" green.
    DiffView rules(u("--- a/c.yml\n+++ b/c.yml\n@@ -1,2 +1,1 @@\n---\n-- note\n++x"), 400);
    // The first line and the fourth both start with "---", but only the first is a header. What
    // tells them apart is the "@@" line between them, so the kind of a line depends on what came
    // before it, not on its prefix alone.
    const std::vector<quint32> ruleColors{0x9A9AA2, 0x9A9AA2, 0xA5A8FF, 0xEF7770, 0xEF7770, 0x69C58C};
    block = rules.textView()->document()->begin();
    for (std::size_t i = 0; i < ruleColors.size(); ++i, block = block.next()) {
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor::fromRgb(ruleColors[i])) << i;
    }

    QStringList many;
    for (int i = 0; i < 450; ++i)
        many.append(u("+line %1").arg(i));
    DiffView cut(many.join(QLatin1Char('\n')), 400);
    ASSERT_EQ(cut.shownLines().size(), 400);
    // Lines are numbered from 0, so the first 400 of the 450 end at 399. The size of exactly 400
    // also shows that no extra line is added to mark the cut.
    EXPECT_EQ(cut.shownLines().back(), u("+line 399"));
}

// A pane without the sheet around it. The members are destroyed in reverse order, so the pane goes
// before the services it was given; keep them in this order.
struct Pane {
    std::shared_ptr<Asked> asked = std::make_shared<Asked>();
    FakeServices services{asked};
    std::unique_ptr<LiveWorkerPane> pane;

    // The pane is sized but left hidden, so a case can check that nothing is captured before it
    // calls show() itself.
    explicit Pane(int tail = 200)
        : pane(std::make_unique<LiveWorkerPane>(services, u("corvathane-app"), 260, tail, nullptr,
                                                std::chrono::milliseconds(1)))
    {
        pane->resize(500, 260);
    }
    // What is drawn, which can differ from lines(): an empty line is drawn as a space, and a note
    // takes the place of the output when there are no lines.
    QString shownText() const { return pane->textView()->toPlainText(); }
};

TEST(LiveWorkerPane, CapturesOnlyOnScreenAndAgainAfterEachCaptureEnds)
{
    Pane p;
    EXPECT_TRUE(p.asked->captures.empty()) << "nothing before it comes on screen";
    p.pane->show();
    ASSERT_EQ(p.asked->captures.size(), 1u);
    EXPECT_TRUE(p.pane->loading());
    EXPECT_EQ(p.shownText(), u("Attaching…"));
    EXPECT_EQ(p.pane->textView()->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // Blank lines at the end go; one inside stays, drawn as a space.
    p.asked->finishCapture(0, u("$ make\n\nok\n   \n\n"));
    // The text splits into six pieces: "$ make", an empty one, "ok", three spaces and two empty
    // ones. The last three go, so a line holding only spaces counts as blank.
    EXPECT_EQ(p.pane->lines(), (QStringList{u("$ make"), u(""), u("ok")}));
    EXPECT_FALSE(p.pane->loading());
    EXPECT_EQ(p.shownText(), u("$ make\n \nok"));
    EXPECT_EQ(p.pane->note(), QString());

    // The next capture comes only after the last one is answered, and not within the answer
    // itself, so the case has to let the event loop run.
    ASSERT_TRUE(waitFor("the next capture", [&] { return p.asked->captures.size() == 2; }));
    // A failed capture is empty text: the pane says there is no output.
    p.asked->finishCapture(1, QString());
    // An empty answer replaces the earlier lines; the old output isn't kept beside the note.
    EXPECT_TRUE(p.pane->lines().isEmpty());
    EXPECT_EQ(p.shownText(), u("No output — the session may have ended; open it in a terminal."));

    ASSERT_TRUE(waitFor("the third capture", [&] { return p.asked->captures.size() == 3; }));
    // Off screen the loop ends: its answer is dropped and nothing more is asked.
    p.pane->hide();
    p.asked->finishCapture(2, u("after"));
    // The hidden pane still exists, so finishCapture does run its callback. It is the pane that
    // must drop the answer; otherwise "after" would be its one line.
    EXPECT_TRUE(p.pane->lines().isEmpty());
    EXPECT_EQ(p.asked->captures.size(), 3u);
    // Back on screen it starts again.
    p.pane->show();
    EXPECT_EQ(p.asked->captures.size(), 4u);
}

TEST(LiveWorkerPane, ANewSessionRestartsTheLoopWithTheLinesItHas)
{
    Pane p;
    p.pane->show();
    p.asked->finishCapture(0, u("first"));
    ASSERT_TRUE(waitFor("the next capture", [&] { return p.asked->captures.size() == 2; }));
    p.pane->setSession(u("corvathane-app-2"));
    // The second capture is still owed when the session changes, and a third is made within
    // setSession(), with no wait.
    ASSERT_EQ(p.asked->captures.size(), 3u);
    EXPECT_EQ(p.asked->captures[2].session, u("corvathane-app-2"));
    EXPECT_EQ(p.pane->lines(), QStringList{u("first")});
    // The old session's answer is dropped.
    p.asked->finishCapture(1, u("old session"));
    // Both captures have the same living pane as context, so the services can't filter the late
    // answer. The pane has to tell by itself that it belongs to a loop already replaced.
    EXPECT_EQ(p.pane->lines(), QStringList{u("first")});
    p.asked->finishCapture(2, u("second"));
    EXPECT_EQ(p.pane->lines(), QStringList{u("second")});
}

TEST(LiveWorkerPane, KeepsTheLastLinesAndFollowsTheTail)
{
    Pane p;
    p.pane->show();
    QStringList many;
    for (int i = 1; i <= 300; ++i)
        many.append(u("line %1").arg(i));
    p.asked->finishCapture(0, many.join(QLatin1Char('\n')));
    ASSERT_EQ(p.pane->lines().size(), 200);
    EXPECT_EQ(p.pane->lines().front(), u("line 101"));
    QScrollBar* bar = p.pane->textView()->verticalScrollBar();
    // A maximum above 0 is required because a bar that hasn't been laid out yet has both values at
    // 0 and would pass as being at the end.
    EXPECT_TRUE(waitFor("the pane at its last line", [&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
}

} // namespace
} // namespace orvane::test

namespace orvane::test {

// Pictures of the sheet for a person to look at, in English and Ukrainian: a running task's
// scope, its live pane and its changes with a removed SQL comment inside a hunk. Taken only
// when ORVANE_DIAGNOSTICS_PICTURES names a folder (run it under xvfb-run with
// QT_QPA_PLATFORM=xcb for the desktop's fonts).
TEST(TaskDiagnosticsPictures, TheSheetInEnglishAndUkrainian)
{
    const QString out = qEnvironmentVariable("ORVANE_DIAGNOSTICS_PICTURES");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_DIAGNOSTICS_PICTURES is not set";
    QDir().mkpath(out);
    for (const char* language : {"en", "uk"}) {
        // Holds the translators for one language and stays empty for English, which uses the
        // source texts. The sheet is declared later in the loop body, so it is destroyed before
        // them.
        std::vector<std::unique_ptr<QTranslator>> tables;
        if (std::string(language) == "uk") {
            for (const char* table : {":/i18n/dispatch_views_uk.qm", ":/i18n/dispatch_diagnostics_uk.qm"}) {
                // Each translator has its own allocation because Qt keeps the installed pointer;
                // the address must not change when the vector grows.
                tables.push_back(std::make_unique<QTranslator>());
                ASSERT_TRUE(tables.back()->load(u(table)));
                QCoreApplication::installTranslator(tables.back().get());
            }
        }
        BacklogTask shown = task("Drop the old greeting table", "Remove the greeting table and the comment above it.\n"
                                                                "Keep the <b>migrations</b> & seeds as they are.");
        shown.runMode = RunMode::Patch;
        shown.writePaths = {u("db/schema.sql"), u("db/seeds/")};
        shown.acceptance = {u("the schema loads"), u("the tests pass")};
        shown.boundBranch = u("corvathane/task-1a2b3c4d");
        Sheet s(shown, u("corvathane-shop"));
        s.sheet->resize(TaskDiagnosticsSheet::kWidth, TaskDiagnosticsSheet::kHeight);
        QStringList pane;
        for (int i = 1; i <= 40; ++i)
            pane.append(u("[worker] step %1: reading db/schema.sql").arg(i));
        ASSERT_FALSE(s.asked->captures.empty());
        s.asked->finishCapture(0, pane.join(QLatin1Char('\n')) + u("\n\n\n"));
        ASSERT_FALSE(s.asked->loads.empty());
        // Inside the hunk, "--- the old greeting table" is the removal of a line starting with
        // "--", and "+++ counts kept" is an added line starting with "++". The picture should show
        // them red and green, not in the grey of headers.
        s.asked->finishLoad(0, packageWith("diff --git a/db/schema.sql b/db/schema.sql\nindex 1..2 100644\n"
                                           "--- a/db/schema.sql\n+++ b/db/schema.sql\n@@ -1,3 +1,2 @@\n"
                                           "--- the old greeting table\n-create table greeting (id int);\n"
                                           "+++ counts kept\n create table visit (id int);\n"));
        QCoreApplication::processEvents();
        // The first picture is taken only once the pane has scrolled to its end, so that it shows
        // the newest output.
        ASSERT_TRUE(waitFor("the pane at its last line", [&] {
            QScrollBar* bar = s.sheet->livePane()->textView()->verticalScrollBar();
            return bar->value() == bar->maximum();
        }));
        EXPECT_TRUE(s.sheet->grab().save(out + u("/diagnostics-") + u(language) + u(".png")));
        // And scrolled down to the changes.
        for (QScrollArea* area : s.sheet->findChildren<QScrollArea*>()) {
            // Picks the scroll area whose content holds the changes section, so other scroll areas
            // in the sheet stay where they are.
            if (area->widget() && area->widget()->findChild<QWidget*>(u("diagnostics.changes")))
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        }
        EXPECT_TRUE(s.sheet->grab().save(out + u("/diagnostics-changes-") + u(language) + u(".png")));
        // Removed at the end of each pass, so that a later pass or test starts without these
        // translations.
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
}

} // namespace orvane::test
