/*
 * Drives the inspector's run section from end to end: the fixture writes event lines and a
 * pipeline document to a state folder, the model reads them, and the tests find the resulting
 * widgets by object name and compare what they show. The usual order is to write the events, build
 * the panel with open() and wait for a status text, because the reading ends some time after the
 * call. Whether work goes on in a chat comes from the in-memory port and not from the files, so a
 * test can change either side alone. The event log tests need none of this and build their sheet
 * from a ChatRun in memory. Locale, translators and the motion source belong to the whole process,
 * so the tests that change them put them back.
 */
#include "RunTestSupport.h"
#include "support/RunFixtures.h"

#include "core/Route.h"
#include "engine/client/SupervisorClient.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/run/ChatRunFollower.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/run/RunSection.h"
#include "kit/LazyColumn.h"
#include "kit/Motion.h"
#include "kit/RunGlyphs.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Section = ProductInspector::Section;

// Passed to the shared Motion to switch movement off in the middle of a test, without touching the
// desktop's own setting.
class SectionReducedMotion final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

// Keeps the pipeline ids the section asks to open, in the order of the clicks, and decides through
// pipelineScreen whether the pipeline's name is a button at all.
class RunViewNeighbours final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return false; }
    void openPipeline(const QString& id) override { opened.append(id); }
    [[nodiscard]] bool canOpenPipeline() const override { return pipelineScreen; }
    QStringList opened;
    bool pipelineScreen = true;
};

// The order of the members matters: model refers into app, fixture writes through model, and panel
// comes last so that it is destroyed first, while all it shows is still alive.
class RunSectionTest : public ::testing::Test {
protected:
    // The fixture gets the state folder of the model's own client, so what it writes lands where
    // the model looks for runs.
    RunSectionTest()
        : app(u"runsection"_s)
        , model(*app.model)
        , fixture(model, model.client().paths().stateDir, u"alpha"_s)
    {
    }
    // Call it after the events are written, then wait with statusReads(): when it returns, the
    // section need not have read anything yet.
    void open(bool pipelineScreen = true)
    {
        auto views = std::make_unique<RunViewNeighbours>();
        views->pipelineScreen = pipelineScreen;
        // The pointer is taken before the move, since the panel owns the object afterwards. It is
        // valid only as long as the panel lives.
        viewNeighbours = views.get();
        panel = std::make_unique<InspectorPanel>(model, std::make_unique<RunInspectorNeighbours>(), std::move(views));
        // The inspector's own reads are put off far beyond the length of a test, while the
        // follower's pauses shrink to a hundredth, so changes of the state file come through the
        // follower and the waits stay short.
        panel->inspector().setReadPause(1000 * 3600);
        panel->inspector().runFollower()->setPauseScale(0.01);
        // The chat must count as working before it is shown. With the same events and no work on
        // the chat, the section would read "Not running now" instead of the running state.
        port().setWorking(fixture.chat.id, true);
        model.setRoute(Route::product(fixture.product.id));
        // The width decides how labels wrap; the test of the cut-off step counts the lines of its
        // note at this width.
        panel->resize(292, 900);
        panel->show();
    }
    // The cast holds because open() gives the panel exactly this type of neighbours. Before open()
    // there is no panel, so neither this nor section() may be called.
    MemoryRunPort& port() { return static_cast<RunInspectorNeighbours&>(panel->inspector().neighbours()).port; }
    RunSection* section() { return static_cast<RunSection*>(panel->section(Section::PipelineRun)); }
    // Asks whether the section itself is hidden within the panel, so the answer does not depend on
    // the panel being on screen.
    bool shown() { return panel->section(Section::PipelineRun)->isVisibleTo(panel.get()); }
    QString text(const char* name)
    {
        auto* label = section()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : u"<none>"_s;
    }
    // Title and state label of each node row, top to bottom.
    QStringList rows()
    {
        QStringList out;
        for (QWidget* row : section()->findChildren<QWidget*>(u"runNodeRow"_s)) {
            // The state label is optional: a step the run has not reached has none and gives "-".
            // The title is required, and it is read from the tooltip, not from the label's text.
            auto* state = row->findChild<QLabel*>(u"runNodeState"_s);
            out.append(row->findChild<QLabel*>(u"runNodeTitle"_s)->toolTip() + u'=' + (state ? state->text() : u"-"_s));
        }
        return out;
    }
    bool statusReads(const QString& wanted)
    {
        // The text counts only while the section is shown, so a status left in a hidden section
        // does not satisfy the wait.
        return waitFor("the status", [&] { return shown() && text("runStatus") == wanted; });
    }

    SheetModel app;
    AppModel& model;
    RunFixture fixture;
    // Owned by the panel; null until open().
    RunViewNeighbours* viewNeighbours = nullptr;
    std::unique_ptr<InspectorPanel> panel;
};

// A running run shows its steps top to bottom with their states, its start, and its pipeline;
// a change of the state file shows without anything else happening.
TEST_F(RunSectionTest, ShowsARunningRunsStepsAndFollowsTheStateFile)
{
    fixture.writeEvents(fixture.started());
    open();
    ASSERT_TRUE(statusReads(u"The worker is on it"_s));
    EXPECT_EQ(panel->shownSections().front(), Section::PipelineRun);
    // started() ends with the worker running, so the step before it counts as done and the review
    // after it has no state yet.
    EXPECT_EQ(rows(), (QStringList{u"Your message=Done"_s, u"Claude works=Working"_s, u"Codex reviews=-"_s}));
    EXPECT_EQ(section()->findChildren<QWidget*>(u"runStep"_s).size(), 3);
    EXPECT_TRUE(text("runStarted").startsWith(u"Started "_s)) << text("runStarted").toStdString();
    // The document in the snapshot carries the name "Fast lane", but the name is taken from the
    // library, which this test does not install.
    EXPECT_EQ(section()->pipelineName(), u"fast"_s) << "without a library the id stands for the pipeline";
    section()->findChild<QAbstractButton*>(u"runPipelineButton"_s)->click();
    EXPECT_EQ(viewNeighbours->opened, QStringList{u"fast"_s});

    // writeEvents() replaces the file, so the earlier lines are written again in front of the two
    // new ones.
    fixture.writeEvents(fixture.started() + fixture.reviewing());
    ASSERT_TRUE(statusReads(u"Checking the result"_s));
    EXPECT_EQ(rows(), (QStringList{u"Your message=Done"_s, u"Claude works=Done"_s, u"Codex reviews=Working"_s}));
    EXPECT_EQ(text("runNodeRound"), u"round 1 of 3"_s);

    // Collapsed, only the status stays; the event log lists every event and Escape closes it.
    section()->findChild<QAbstractButton*>(u"runStepsToggle"_s)->click();
    EXPECT_FALSE(section()->expanded());
    // findChildren() also returns hidden widgets, so an empty list means the rows are gone and not
    // merely out of sight.
    EXPECT_TRUE(section()->findChildren<QWidget*>(u"runNodeRow"_s).isEmpty());
    section()->setExpanded(true);
    section()->findChild<QAbstractButton*>(u"runEventLogButton"_s)->click();
    auto* log = static_cast<RunEventLogSheet*>(section()->eventLog());
    ASSERT_NE(log, nullptr);
    // Three events from started() and two from reviewing(). Both "pipeline" events read as
    // Preparation, "gate" as Checks, and the other two take the titles of their nodes.
    EXPECT_EQ(log->rowCount(), 5);
    QStringList steps;
    for (auto* step : log->findChildren<QLabel*>(u"runEventStep"_s))
        steps.append(step->text());
    EXPECT_EQ(steps, (QStringList{u"Preparation"_s, u"Preparation"_s, u"Claude works"_s, u"Checks"_s, u"Codex reviews"_s}));
    QTest::keyClick(log, Qt::Key_Escape);
    ASSERT_TRUE(waitFor("the log to close", [&] { return section()->eventLog() == nullptr; }));
}

// Claude Code died in the middle of its answer (the engine's own record of it): the waiting
// step's note shows whole at the inspector's width, and while the message waits the step
// offers "Send again" for it, which goes to the chat.
TEST_F(RunSectionTest, ACutOffStepShowsItsWholeNoteAndOffersToSendAgain)
{
    writeRunFixture(fixture.engineState, fixture.runID, "worker-died", fixture.message);
    open();
    // open() has just marked the chat as working, so this has to come after it.
    port().setWorking(fixture.chat.id, false);
    ASSERT_TRUE(statusReads(u"Waiting for you"_s));
    QWidget* work = nullptr;
    // In this recorded run the worker's node is called "work", unlike the "worker" of the
    // fixture's own document.
    ASSERT_TRUE(waitFor("the worker's row", [&] {
        for (QWidget* row : section()->findChildren<QWidget*>(u"runNodeRow"_s))
            if (row->property("nodeID").toString() == u"work"_s)
                work = row;
        return work != nullptr;
    }));
    // Lets pending layout work finish, since the note's width and height are measured next.
    QCoreApplication::processEvents();
    auto* note = work->findChild<QLabel*>(u"runNodeDetail"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(u"Claude Code stopped in the middle of its answer"_s)) << note->text().toStdString();
    // Whole lines only: a needed height of 51 with a line spacing of 17 gives 3, and 50 would give
    // 2.
    const int lines = note->heightForWidth(note->width()) / note->fontMetrics().lineSpacing();
    EXPECT_GE(lines, 3) << "the note is long enough to need three lines at the inspector's width";
    // Compares the height the label really has with the height its wrapped text needs; a smaller
    // one would cut off the last lines.
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note is cut to " << note->height() << " px";
    EXPECT_EQ(section()->findChild<QAbstractButton*>(u"runNodeSendAgain"_s), nullptr) << "nothing waits to be sent";

    // The port's changed signal is all that happens here; the event file stays as it was.
    port().setToSendAgain(fixture.chat.id, fixture.message);
    QAbstractButton* again = nullptr;
    ASSERT_TRUE(waitFor("the offer", [&] {
        again = section()->findChild<QAbstractButton*>(u"runNodeSendAgain"_s);
        // Being found is not enough: the button must also be visible before it is clicked.
        return again && again->isVisible();
    }));
    // The rows are made again when the offer comes, so the worker's row is looked up anew.
    QWidget* workNow = nullptr;
    for (QWidget* row : section()->findChildren<QWidget*>(u"runNodeRow"_s))
        if (row->property("nodeID").toString() == u"work"_s)
            workNow = row;
    ASSERT_NE(workNow, nullptr);
    EXPECT_TRUE(workNow->isAncestorOf(again)) << "the offer sits on the worker's step";
    EXPECT_EQ(again->text(), u"Send again"_s);
    again->click();
    EXPECT_EQ(port().sentAgain, QList<QUuid>{fixture.message});
    // The port's sendAgain() only records the id, so the waiting message has to be withdrawn here
    // for the offer to go.
    port().setToSendAgain(fixture.chat.id, std::nullopt);
    EXPECT_TRUE(waitFor("the offer gone", [&] { return !section()->findChild<QAbstractButton*>(u"runNodeSendAgain"_s); }));
}

// No run, no section; the section follows the shown chat and only it, and out of sight the
// run is not read.
TEST_F(RunSectionTest, HiddenWithoutARunAndFollowsOnlyTheShownChat)
{
    fixture.writeEvents(fixture.started());
    open(false);
    ASSERT_TRUE(statusReads(u"The worker is on it"_s));
    EXPECT_EQ(section()->findChild<QAbstractButton*>(u"runPipelineButton"_s), nullptr)
        << "no pipeline screen: the name is plain text";

    // This chat gets no session and therefore no run, so the section has nothing to show for it.
    const Chat plain = model.conversations().createChat(fixture.product.id);
    model.conversations().setOpenChat(plain.id, fixture.product.id);
    ChatRunFollower* follower = panel->inspector().runFollower();
    EXPECT_EQ(follower->chatID(), plain.id);
    ASSERT_TRUE(waitFor("the section to go", [&] { return !shown(); }));
    // Counted before the file changes. A read already under way may end without seeing the new
    // lines, so three more are awaited before the first chat is checked.
    const int reads = follower->readsEnded();
    fixture.writeEvents(fixture.started() + fixture.reviewing());
    ASSERT_TRUE(waitFor("a few reads", [&] { return follower->readsEnded() >= reads + 3; }));
    // The model still holds what it read while the chat was shown. Had the chat been read again,
    // the review would have moved its state on from Working.
    EXPECT_TRUE(model.chatRun(fixture.chat.id)->graph.overall.is<RunOverall::Working>())
        << "the chat no longer shown was read";

    // Showing the chat again is enough to pick up the lines written in the meantime.
    model.conversations().setOpenChat(fixture.chat.id, fixture.product.id);
    ASSERT_TRUE(statusReads(u"Checking the result"_s));
    panel->hide();
    EXPECT_TRUE(follower->paused());
    EXPECT_FALSE(follower->chatID().has_value()) << "a panel the shell hid follows nothing";
}

// A run whose pipeline file is damaged still tells its state, and says why it shows no steps.
TEST_F(RunSectionTest, ADamagedPipelineFileIsToldInPlaceOfTheSteps)
{
    // Only the document is damaged. The status comes from the events and the steps from the
    // document, so one can be shown without the other.
    fixture.writeDocument("not a pipeline \x01");
    fixture.writeEvents(fixture.started());
    open();
    ASSERT_TRUE(statusReads(u"The worker is on it"_s));
    EXPECT_TRUE(section()->findChildren<QWidget*>(u"runStep"_s).isEmpty());
    EXPECT_EQ(text("runStepsMissing"),
              u"The steps of this run cannot be shown: its pipeline file is missing or damaged."_s);
}

// A run the graph calls under way while nothing works on the chat reads as not running, says
// how to go on, and nothing in it moves.
TEST_F(RunSectionTest, AHaltedRunSaysItIsNotRunning)
{
    fixture.writeEvents(fixture.started());
    open();
    ASSERT_TRUE(statusReads(u"The worker is on it"_s));
    // Checked while the run still moves, so that the missing pulse further down is a change and
    // not the usual state.
    EXPECT_NE(section()->findChild<QWidget*>(u"runGlyphPulse"_s), nullptr);
    // The event file still says the worker is running; only the port's answer changes, and that
    // alone turns the status.
    port().setWorking(fixture.chat.id, false);
    ASSERT_TRUE(statusReads(u"Not running now"_s));
    EXPECT_EQ(text("runStatusDetail"), u"It stopped at the step below. Send a message to carry on."_s);
    EXPECT_EQ(section()->findChild<QWidget*>(u"runGlyphPulse"_s), nullptr);
}

// With the engine's pipeline tool: the document by the pipeline's id, the module registry's
// titles, the library's name, and two checks of one depth as one step with dots.
TEST_F(RunSectionTest, TheToolGivesTheDocumentTheTitlesAndTheName)
{
    // Installed before open(), so the tool is in place by the time the section looks for the
    // pipeline.
    FakePipelineTool tool;
    // Unlike started(), these events name no snapshot, so the document cannot come from there and
    // has to be found through the id "fast".
    fixture.writeEvents(fixture.event({{u"stage"_s, u"pipeline"_s}, {u"state"_s, u"running"_s}, {u"pipeline"_s, u"fast"_s}})
                        + fixture.event({{u"stage"_s, u"pipeline"_s}, {u"state"_s, u"done"_s}})
                        + fixture.event({{u"stage"_s, u"worker"_s}, {u"node"_s, u"worker"_s}, {u"state"_s, u"running"_s}})
                        + fixture.event({{u"stage"_s, u"gate"_s}, {u"state"_s, u"running"_s}})
                        + fixture.event({{u"stage"_s, u"gate.verify"_s}, {u"state"_s, u"passed"_s}})
                        + fixture.event({{u"stage"_s, u"gate.scope"_s}, {u"state"_s, u"running"_s}}));
    open();
    ASSERT_TRUE(statusReads(u"Checking the result"_s));
    // The status needs only the events, while the names come from the tool and may arrive later,
    // so both are awaited before the rows are compared.
    ASSERT_TRUE(waitFor("the registry and the library", [&] {
        return section()->pipelineName() == u"Fast lane"_s && rows().value(0) == u"Your message=Done"_s;
    }));
    EXPECT_EQ(rows(), (QStringList{u"Your message=Done"_s, u"Claude does the work=Done"_s, u"Tests=Approved"_s,
                                   u"Scope of the change=Working"_s, u"Codex reviews the work=-"_s}));
    const auto stepsNow = section()->findChildren<QWidget*>(u"runStep"_s);
    // Five rows in four steps: the two checks share the third step, which is why index 2 holds two
    // rows.
    ASSERT_EQ(stepsNow.size(), 4);
    EXPECT_EQ(stepsNow[2]->findChildren<QWidget*>(u"runNodeRow"_s).size(), 2);
}

// In Ukrainian a built-in pipeline's steps are named as the rest of the section is, in its
// node rows and its event log; titles the library does not know as a built-in's are shown
// as they were typed.
TEST_F(RunSectionTest, ABuiltInPipelinesStepsAreNamedInTheInterfaceLanguage)
{
    // Installing a translator does not hand over its ownership, so the tables are kept here until
    // they are removed at the end.
    std::vector<std::unique_ptr<QTranslator>> tables;
    const QDir folder(u":/i18n"_s);
    for (const QString& name : folder.entryList({u"*_uk.qm"_s}, QDir::Files)) {
        auto table = std::make_unique<QTranslator>();
        if (table->load(folder.filePath(name))) {
            QCoreApplication::installTranslator(table.get());
            tables.push_back(std::move(table));
        }
    }
    // Without this, a build lacking the tables would fail later on titles, with nothing to point
    // at the cause.
    ASSERT_FALSE(tables.empty());
    // A default-constructed QLocale is the current default, kept here to be restored at the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Ukrainian));
    FakePipelineTool tool;
    // Four of the titles are ones the library knows as a built-in's; "My own checks" is not, and
    // has to come through unchanged.
    fixture.writeDocument(R"({"schema":"orvane.pipeline/1","id":"fast","name":"Review team",
        "nodes":[{"id":"chat","module":"orvane/trigger.chat@1","title":"Message"},
                 {"id":"work","module":"orvane/agent.claude@1","title":"Claude"},
                 {"id":"review","module":"orvane/gate.review@1","title":"Codex review"},
                 {"id":"mine","module":"orvane/gate.verify@1","title":"My own checks"},
                 {"id":"report","module":"orvane/out.report@1","title":"Report"}],
        "edges":[{"from":"chat.task","to":"work.task"},{"from":"work.result","to":"review.result"},
                 {"from":"review.pass","to":"mine.result"},{"from":"mine.pass","to":"report.result"}]})");
    // started() reports on a node "worker", which this document does not have, so a further event
    // names its "work" node.
    fixture.writeEvents(fixture.started()
                        + fixture.event({{u"stage"_s, u"agent"_s}, {u"node"_s, u"work"_s}, {u"state"_s, u"running"_s}}));
    open();
    const QStringList titles{u"Повідомлення"_s, u"Claude"_s, u"Рев’ю Codex"_s, u"My own checks"_s, u"Звіт"_s};
    const auto shownTitles = [&] {
        QStringList out;
        for (QWidget* row : section()->findChildren<QWidget*>(u"runNodeRow"_s))
            out.append(row->findChild<QLabel*>(u"runNodeTitle"_s)->toolTip());
        return out;
    };
    // Typed titles may show until the library has answered, so the whole list is compared again on
    // each try.
    EXPECT_TRUE(waitFor("the library's built-in", [&] { return shownTitles() == titles; }))
        << shownTitles().join(u", "_s).toStdString();
    section()->findChild<QAbstractButton*>(u"runEventLogButton"_s)->click();
    auto* log = static_cast<RunEventLogSheet*>(section()->eventLog());
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(waitFor("the log's rows", [&] { return log->rowCount() > 0; }));
    QStringList steps;
    for (auto* step : log->findChildren<QLabel*>(u"runEventStep"_s))
        steps.append(step->text());
    EXPECT_TRUE(steps.contains(u"Claude"_s)) << steps.join(u", "_s).toStdString();
    EXPECT_FALSE(steps.contains(u"Message"_s));
    QTest::keyClick(log, Qt::Key_Escape);
    ASSERT_TRUE(waitFor("the log to close", [&] { return section()->eventLog() == nullptr; }));

    // The same titles typed in the user's own pipeline are the user's words.
    ChatRun run;
    // Reads back the document written above and sets nothing else in the run, so the two views
    // below differ only in how they treat titles.
    run.document = PipelineDocument::fromJson(json::parse(readFile(fixture.snapshot + u"/pipeline/pipeline.json"_s)).value()).value();
    // Without a titles argument the view keeps the typed words, although the Ukrainian tables are
    // still installed.
    std::unique_ptr<QWidget> own(makeRunGraphView(run, nullptr, false));
    QStringList typed;
    for (QWidget* row : own->findChildren<QWidget*>(u"runNodeRow"_s))
        typed.append(row->findChild<QLabel*>(u"runNodeTitle"_s)->toolTip());
    EXPECT_EQ(typed, (QStringList{u"Message"_s, u"Claude"_s, u"Codex review"_s, u"My own checks"_s, u"Report"_s}));
    std::unique_ptr<QWidget> builtIn(makeRunGraphView(run, nullptr, false, nullptr, pipelinelayout::Titles::BuiltIn));
    QStringList translated;
    for (QWidget* row : builtIn->findChildren<QWidget*>(u"runNodeRow"_s))
        translated.append(row->findChild<QLabel*>(u"runNodeTitle"_s)->toolTip());
    EXPECT_EQ(translated, titles);

    // Locale and translators hold for the whole process, and other tests here compare English
    // texts.
    QLocale::setDefault(before);
    for (const auto& table : tables)
        QCoreApplication::removeTranslator(table.get());
}

// A clock time of the afternoon in a twelve-hour locale is shown whole in the event log.
TEST(RunEventLogTest, TheTimeColumnHoldsTheWidestClockTime)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ChatRun run;
    RunEvent event;
    event.stage = u"gate"_s;
    event.state = u"running"_s;
    // Built in local time, so the label reads 10:58:58 PM in any time zone: a two-digit hour and
    // the PM mark together make a long text.
    event.ms = double(QDateTime(QDate(2026, 12, 31), QTime(22, 58, 58)).toMSecsSinceEpoch());
    run.graph.events.push_back(event);
    RunEventLogSheet log(std::make_shared<const ChatRun>(run), nullptr);
    log.show();
    ASSERT_TRUE(waitFor("the row", [&] { return log.rowCount() > 0; }));
    // Rows are looked up by the index of their event, written as a string.
    auto* time = log.rows()->row(u"0"_s)->findChild<QLabel*>(u"runEventTime"_s);
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->text().endsWith(u"PM"_s)) << time->text().toStdString();
    // A column narrower than the text's advance would cut the time off.
    EXPECT_GE(time->width(), time->fontMetrics().horizontalAdvance(time->text())) << time->text().toStdString();
    QLocale::setDefault(before);
}

// A long run's log makes only the rows near what is looked at, even at its far end; every
// event keeps its place, an event without a time shows a dash, and a note shows as written.
TEST(RunEventLogTest, RowsAreMadeOnlyNearWhatIsShown)
{
    ChatRun run;
    constexpr int kEvents = 10'000;
    for (int i = 0; i < kEvents; ++i) {
        RunEvent event;
        event.stage = u"gate"_s;
        event.state = u"running"_s;
        // Each event has its own round, so neighbouring events are never alike.
        event.round = i;
        // Event 0 keeps the default ms, which is the case of an event without a time.
        if (i > 0)
            event.ms = 1.7e12 + i * 1000.0;
        // The markup characters would vanish from view if the label took the note for rich text.
        if (i == kEvents - 1)
            event.note = u"<b>last</b> & done"_s;
        run.graph.events.push_back(event);
    }
    RunEventLogSheet log(std::make_shared<const ChatRun>(run), nullptr);
    log.show();
    ASSERT_TRUE(waitFor("the first rows", [&] { return log.rowCount() > 0; }));
    // count() tells the places in the list and rowCount() the row widgets made so far: 10,000 of
    // the one, fewer than 100 of the other.
    EXPECT_EQ(log.rows()->count(), kEvents) << "one place per event, none merged or left out";
    EXPECT_LT(log.rowCount(), 100);
    QWidget* first = log.rows()->row(u"0"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->findChild<QLabel*>(u"runEventTime"_s)->text(), u"—"_s);
    EXPECT_EQ(first->findChild<QLabel*>(u"runEventState"_s)->text(), u"running · 0"_s);

    auto* bar = log.findChild<QScrollArea*>(u"runEventScroll"_s)->verticalScrollBar();
    const QString last = QString::number(kEvents - 1);
    // The maximum is read afresh on each try, so a range that changes while rows are made is still
    // followed to its end.
    ASSERT_TRUE(waitFor("the end of the list", [&] {
        bar->setValue(bar->maximum());
        return log.rows()->row(last) != nullptr;
    }));
    EXPECT_LT(log.rowCount(), 200) << "the rows on the way were not made";
    auto* note = log.rows()->row(last)->findChild<QLabel*>(u"runEventNote"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), u"<b>last</b> & done"_s);
    EXPECT_EQ(note->textFormat(), Qt::PlainText);

    // The note's text is selectable once the pointer comes over it; a press finds it so.
    struct Reach {
        const char* name;
        QEvent::Type type;
    };
    // Each way gets a sheet of its own, since the first would leave the label selectable and the
    // second would then prove nothing.
    for (const Reach& reach : {Reach{"the pointer over it", QEvent::Enter}, Reach{"a press on it", QEvent::MouseButtonPress}}) {
        RunEventLogSheet one(std::make_shared<const ChatRun>(run), nullptr);
        one.show();
        ASSERT_TRUE(waitFor("the first rows", [&] { return one.rowCount() > 0; })) << reach.name;
        QLabel* shown = nullptr;
        ASSERT_TRUE(waitFor("the last row", [&] {
            auto* scroll = one.findChild<QScrollArea*>(u"runEventScroll"_s)->verticalScrollBar();
            scroll->setValue(scroll->maximum());
            QWidget* row = one.rows()->row(last);
            shown = row ? row->findChild<QLabel*>(u"runEventNote"_s) : nullptr;
            return shown != nullptr;
        })) << reach.name;
        // The starting state has to be unselectable, or the check after the event would pass
        // without it.
        EXPECT_FALSE(shown->textInteractionFlags() & Qt::TextSelectableByMouse) << reach.name;
        if (reach.type == QEvent::Enter) {
            // The event goes straight to the label, so the test does not depend on where the real
            // pointer is.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), shown->mapToGlobal(QPointF(2, 2)));
            QCoreApplication::sendEvent(shown, &enter);
        } else {
            QTest::mousePress(shown, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseRelease(shown, Qt::LeftButton, {}, QPoint(2, 2));
        }
        EXPECT_TRUE(shown->textInteractionFlags() & Qt::TextSelectableByMouse) << reach.name;
    }
}

// A run that waits for Codex is not moving: its worker, left running in the graph, does not
// pulse although the chat still works.
TEST_F(RunSectionTest, ARunThatIsNotMovingDoesNotPulse)
{
    // No event ends the worker's step before the review starts to wait, so the graph goes on
    // holding it as running.
    fixture.writeEvents(fixture.started()
                        + fixture.event({{u"stage"_s, u"gate.review"_s}, {u"state"_s, u"waiting"_s},
                                         {u"reason"_s, u"codex-limit"_s}, {u"ms"_s, 1.7e12 + 9000}}));
    open();
    ASSERT_TRUE(statusReads(u"Waiting for Codex"_s));
    EXPECT_EQ(rows().value(1), u"Claude works=Working"_s);
    const auto glyphs = section()->findChildren<kit::RunGlyph*>(u"runStepGlyph"_s);
    ASSERT_EQ(glyphs.size(), 3);
    // The state and the movement are separate: the glyph still shows Running, but it is not live
    // because the run as a whole waits.
    EXPECT_EQ(glyphs[1]->state(), RunNodeState::Running);
    EXPECT_FALSE(glyphs[1]->live());
    EXPECT_EQ(section()->findChild<QWidget*>(u"runGlyphPulse"_s), nullptr);
    for (auto* rail : section()->findChildren<kit::RailSegment*>())
        EXPECT_FALSE(rail->animating());
}

// A working run's step at work pulses and its rail flows, until motion is switched off.
TEST_F(RunSectionTest, AMovingRunPulsesAndFlowsOnlyWithMotion)
{
    fixture.writeEvents(fixture.started());
    open();
    ASSERT_TRUE(statusReads(u"The worker is on it"_s));
    const auto rails = section()->findChildren<kit::RailSegment*>(u"runStepRail"_s);
    // Three steps have two rails between them: the first leads from the finished message to the
    // worker, the second from the worker to the review.
    ASSERT_EQ(rails.size(), 2);
    EXPECT_FALSE(rails[0]->flowing()) << "the finished first step";
    EXPECT_TRUE(rails[0]->finished());
    EXPECT_TRUE(rails[1]->flowing());
    // Both start once the section is on screen, which a loaded machine may show a turn later.
    EXPECT_TRUE(waitFor("the rail to flow", [&] { return rails[1]->animating(); }));
    EXPECT_TRUE(waitFor("the step to pulse", [&] { return section()->findChild<QWidget*>(u"runGlyphPulse"_s) != nullptr; }));
    // The change takes effect within the call, so the checks that follow do not wait.
    kit::Motion::shared().resolveFrom(std::make_unique<SectionReducedMotion>());
    EXPECT_EQ(section()->findChild<QWidget*>(u"runGlyphPulse"_s), nullptr);
    for (auto* rail : section()->findChildren<kit::RailSegment*>())
        EXPECT_FALSE(rail->animating());
    // Motion is shared by the whole process, so this test's source must not stay behind for the
    // tests after it.
    kit::Motion::shared().resolveFrom(nullptr);
    EXPECT_TRUE(section()->startedClockRuns());
    // Hiding the panel stops the rails and the clock of the start time, which were free to run
    // again once the source was gone.
    panel->hide();
    for (auto* rail : section()->findChildren<kit::RailSegment*>())
        EXPECT_FALSE(rail->animating()) << "hidden";
    EXPECT_FALSE(section()->startedClockRuns()) << "hidden";
}

TEST(RunTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(u"src/products/inspector/run"_s) + uiTextKeys(u"src/products/inspector/views/run"_s);
    // A lower bound, because an empty list of keys would have nothing untranslated and pass for
    // any table.
    ASSERT_GE(keys.size(), 25); // the overall words are the model's, checked with its tables
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(u":/i18n/inspectorrun_%1.qm"_s.arg(QString::fromLatin1(language)), keys), QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
