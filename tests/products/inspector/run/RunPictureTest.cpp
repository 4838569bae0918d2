/*
 * Shows made-up pipeline runs in the real widgets, checks what they say and keeps pictures when
 * asked. One test goes the long way: it writes events into the model's state folder, opens the
 * product in the inspector panel and waits for the run to appear there. The other builds two runs
 * in memory and hands them straight to the strip and the graph, with no model or files. Both set
 * the default locale and the interface tables before creating widgets and put them back at the
 * end, because the whole test process shares them.
 */
#include "RunTestSupport.h"

#include "core/Route.h"
#include "engine/client/SupervisorClient.h"
#include "model/common/UiText.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/run/ChatRunFollower.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/run/RunSection.h"
#include "kit/RunStrip.h"
#include "model/run/RunStates.h"

#include <QCoreApplication>
#include <QLabel>
#include <QJsonDocument>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// Stands in for the actions of the panel's surroundings: the calls do nothing, while both queries
// answer true so that the panel sees these actions as available.
class PictureRunViews final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return true; }
    [[nodiscard]] bool canOpenPipeline() const override { return true; }
};

// The inspector of a chat whose run was sent back by the review, in the interface language
// of ORVANE_PICTURE_LANGUAGE, with the engine's pipeline tool standing in; kept as PNGs (the
// panel and the event log) in ORVANE_INSPECTOR_PICTURES when that is set.
TEST(RunPicture, AChatUnderAPipelineRun)
{
    // English is the default when the variable isn't set, and it needs neither a table nor another
    // locale.
    const QString language = qEnvironmentVariable("ORVANE_PICTURE_LANGUAGE", u"en"_s);
    std::vector<std::unique_ptr<QTranslator>> tables;
    // Copies the default locale before it is changed below; the last line of the test restores it.
    const QLocale before;
    if (language != u"en"_s) {
        QLocale::setDefault(QLocale(language));
        const QDir folder(u":/i18n"_s);
        for (const QString& name : folder.entryList({u"*_"_s + language + u".qm"_s}, QDir::Files)) {
            auto table = std::make_unique<QTranslator>();
            if (table->load(folder.filePath(name))) {
                QCoreApplication::installTranslator(table.get());
                // The application doesn't own an installed table, so it is kept here until it is
                // removed at the end.
                tables.push_back(std::move(table));
            }
        }
        // A picture asked for in another language would come out in English without its tables, so
        // the test stops here.
        ASSERT_FALSE(tables.empty());
    }

    FakePipelineTool tool;
    SheetModel app(u"runpicture"_s);
    AppModel& model = *app.model;
    RunFixture fixture(model, model.client().paths().stateDir, u"Harbor"_s);
    model.conversations().renameChat(fixture.chat.id, u"Fix the login"_s);
    // The model's clock stands still at the test's now: the run began 25 minutes before it.
    const double t0 = double(model.now().toMSecsSinceEpoch() - 25 * 60 * 1000);
    // Turns minutes since the start of the run into the milliseconds the events carry: at(0.2) is
    // t0 + 12000, and at(21) is 21 minutes in, four minutes before now.
    const auto at = [&](double minutes) { return t0 + minutes * 60'000; };
    // The story in order of time: the pipeline is chosen, the worker starts, two checks pass, and
    // the review sends the work back in round 1 of 3 with 2 findings. No event follows the return,
    // so the run is left in the middle.
    fixture.writeEvents(
        fixture.event({{u"stage"_s, u"pipeline"_s}, {u"state"_s, u"running"_s}, {u"pipeline"_s, u"fast"_s}, {u"ms"_s, at(0)}})
        + fixture.event({{u"stage"_s, u"pipeline"_s}, {u"state"_s, u"done"_s}, {u"ms"_s, at(0.2)}})
        + fixture.event({{u"stage"_s, u"worker"_s}, {u"node"_s, u"worker"_s}, {u"state"_s, u"running"_s}, {u"ms"_s, at(0.5)}})
        + fixture.event({{u"stage"_s, u"gate"_s}, {u"state"_s, u"running"_s}, {u"ms"_s, at(14)}})
        + fixture.event({{u"stage"_s, u"gate.verify"_s}, {u"state"_s, u"passed"_s}, {u"ms"_s, at(16)}})
        + fixture.event({{u"stage"_s, u"gate.scope"_s}, {u"state"_s, u"passed"_s}, {u"ms"_s, at(16.5)}})
        + fixture.event({{u"stage"_s, u"gate.review"_s}, {u"state"_s, u"retrying"_s}, {u"round"_s, 1}, {u"max"_s, 3},
                         {u"findings"_s, 2}, {u"note"_s, u"The sign-in button sits under the keyboard on phones."_s},
                         {u"ms"_s, at(21)}}));

    InspectorPanel panel(model, std::make_unique<RunInspectorNeighbours>(), std::make_unique<PictureRunViews>());
    panel.inspector().setReadPause(1000 * 3600);
    // Marks the chat as working, to agree with a run that hasn't ended. The cast holds because the
    // panel was given a RunInspectorNeighbours just above.
    static_cast<RunInspectorNeighbours&>(panel.inspector().neighbours()).port.setWorking(fixture.chat.id, true);
    model.setRoute(Route::product(fixture.product.id));
    panel.resize(292, 640);
    panel.show();
    auto* section = static_cast<RunSection*>(panel.section(ProductInspector::Section::PipelineRun));
    // Rows alone aren't enough, as they can appear before the titles are known. The wait goes on
    // while the pipeline is still called by its id "fast" or the first row by its id "start". The
    // count is tested first, so front() is not reached on an empty list.
    ASSERT_TRUE(waitFor("the run with its titles", [&] {
        const auto rows = section->findChildren<QWidget*>(u"runNodeRow"_s);
        return rows.size() == 5 && !section->pipelineName().isEmpty() && section->pipelineName() != u"fast"_s
               && rows.front()->findChild<QLabel*>(u"runNodeTitle"_s)->toolTip() != u"start"_s;
    }));
    QCoreApplication::processEvents();
    // Rows are told apart by their nodeID property, since the titles come from elsewhere. If none
    // matches, the pointer stays null and the assertion below ends the test before it is used.
    QWidget* review = nullptr;
    for (QWidget* row : section->findChildren<QWidget*>(u"runNodeRow"_s))
        if (row->property("nodeID").toString() == u"review"_s)
            review = row;
    ASSERT_NE(review, nullptr);
    // Composed with its number, the text stays English in every language.
    EXPECT_EQ(review->findChild<QLabel*>(u"runNodeDetail"_s)->text(), u"Sent back with 2 findings"_s);
    // The event log is opened just for its picture, so a run without the variable never shows it.
    // Events are processed before the grab to let the new sheet settle.
    if (const QString out = qEnvironmentVariable("ORVANE_INSPECTOR_PICTURES"); !out.isEmpty()) {
        QDir().mkpath(out);
        EXPECT_TRUE(panel.grab().save(out + u"/inspector-run-"_s + language + u".png"_s));
        section->showEventLog();
        ASSERT_NE(section->eventLog(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(section->eventLog()->grab().save(out + u"/inspector-run-log-"_s + language + u".png"_s));
        section->eventLog()->close();
    }
    for (const auto& table : tables)
        QCoreApplication::removeTranslator(table.get());
    QLocale::setDefault(before);
}

// The run strip over the graph of a running and of a failed run, in the interface language
// of ORVANE_PICTURE_LANGUAGE; kept as PNGs in ORVANE_RUN_PICTURES when that is set.
TEST(RunPicture, TheStripAndTheGraphOfARunningAndAFailedRun)
{
    // No table is demanded here: the step name checked below comes from the document's own titles,
    // so it reads the same in any language.
    const QString language = qEnvironmentVariable("ORVANE_PICTURE_LANGUAGE", u"en"_s);
    std::vector<std::unique_ptr<QTranslator>> tables;
    const QLocale before;
    if (language != u"en"_s) {
        QLocale::setDefault(QLocale(language));
        const QDir folder(u":/i18n"_s);
        for (const QString& name : folder.entryList({u"*_"_s + language + u".qm"_s}, QDir::Files)) {
            auto table = std::make_unique<QTranslator>();
            if (table->load(folder.filePath(name))) {
                QCoreApplication::installTranslator(table.get());
                tables.push_back(std::move(table));
            }
        }
    }
    // Five nodes with a fork: after the worker, verify and scope stand side by side, and both lead
    // into the review. This gives the graph parallel steps to draw.
    auto document = PipelineDocument::fromJson(QJsonDocument::fromJson(R"({"id":"fast","nodes":[
        {"id":"start","module":"orvane/trigger.chat@1","title":"Your message"},
        {"id":"worker","module":"orvane/agent.claude@1","title":"Claude works"},
        {"id":"verify","module":"orvane/gate.verify@1","title":"Tests"},
        {"id":"scope","module":"orvane/gate.scope@1","title":"Scope of the change"},
        {"id":"review","module":"orvane/gate.review@1","title":"Codex reviews"}],
      "edges":[{"from":"start.out","to":"worker.in"},{"from":"worker.out","to":"verify.in"},
               {"from":"worker.out","to":"scope.in"},{"from":"verify.out","to":"review.in"},
               {"from":"scope.out","to":"review.in"}]})").object());
    ASSERT_TRUE(document.has_value());
    using S = RunNodeState;
    // Each run gets its own copy of the document. Nodes missing from the map get no status at all,
    // as happens to the review in both runs below.
    const auto runOf = [&](RunOverall overall, const std::map<QString, RunNodeStatus>& nodes) {
        ChatRun run;
        run.document = *document;
        run.graph.overall = std::move(overall);
        for (const auto& [id, status] : nodes)
            run.graph.nodes[id] = status;
        return run;
    };
    // A status with just its state set; the other fields keep their defaults.
    const auto in = [](S state) {
        RunNodeStatus status;
        status.state = state;
        return status;
    };
    // Verify has passed while scope beside it is still running, so the fork is caught half done.
    const ChatRun running = runOf(RunOverall::Checking{}, {{u"start"_s, in(S::Done)}, {u"worker"_s, in(S::Done)},
                                                          {u"verify"_s, in(S::Verified)}, {u"scope"_s, in(S::Running)}});
    // The same run, except that scope has failed and carries a note; the overall state has its
    // own, shorter text.
    RunNodeStatus failedScope = in(S::Failed);
    failedScope.note = u"The change touches files outside the task."_s;
    const ChatRun failed = runOf(RunOverall::Failed{u"Scope check failed"_s},
                                 {{u"start"_s, in(S::Done)}, {u"worker"_s, in(S::Done)}, {u"verify"_s, in(S::Verified)},
                                  {u"scope"_s, failedScope}});
    // Both runs have scope as their current step, one working on it and one stopped at it, so the
    // same expectations hold for both.
    for (const auto& [name, run] : {std::pair{u"running"_s, running}, std::pair{u"failed"_s, failed}}) {
        QWidget card;
        card.setObjectName(u"runPictureCard"_s);
        card.setAutoFillBackground(true);
        // Giving the card to the layout installs it there. The card is on the stack and takes the
        // layout, the strip and the graph with it at the end of each pass.
        auto* column = new QVBoxLayout(&card);
        auto* strip = new kit::RunStrip(&card);
        strip->setRun(run, std::nullopt);
        column->addWidget(strip);
        column->addSpacing(12);
        QWidget* graph = makeRunGraphView(run, nullptr, runstates::isLive(run.graph.overall, false), &card);
        column->addWidget(graph);
        // Takes up the spare height, so the strip and the graph stay together at the top of the
        // fixed-size card.
        column->addStretch(1);
        card.resize(300, 260);
        card.show();
        QCoreApplication::processEvents();
        // One fewer than the document's five nodes, and the graph below is held to the same four
        // steps, so the strip and the graph have to agree on what counts as a step.
        EXPECT_EQ(strip->segmentStates().size(), 4u) << name.toStdString();
        EXPECT_EQ(strip->currentStepText(), u"Scope of the change"_s);
        EXPECT_EQ(graph->findChildren<QWidget*>(u"runStep"_s).size(), 4);
        // The name of the run and the language are both in the file name, for example
        // run-failed-en.png, so the two passes keep separate pictures.
        if (const QString out = qEnvironmentVariable("ORVANE_RUN_PICTURES"); !out.isEmpty()) {
            QDir().mkpath(out);
            EXPECT_TRUE(card.grab().save(out + u"/run-"_s + name + u"-"_s + language + u".png"_s));
        }
    }
    // The tables are taken out while the vector still owns them, and later tests in this process
    // start without them.
    for (const auto& table : tables)
        QCoreApplication::removeTranslator(table.get());
    QLocale::setDefault(before);
}

} // namespace
} // namespace orvane::test
