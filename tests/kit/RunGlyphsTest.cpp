#include "kit/Motion.h"
#include "kit/RunGlyphs.h"
#include "kit/RunStrip.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using S = RunNodeState;

class GlyphsReducedMotion final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

class KitRunGlyphs : public ::testing::Test {
protected:
    void SetUp() override { kit::Motion::shared().resolveFrom(nullptr); }
    void TearDown() override { kit::Motion::shared().resolveFrom(nullptr); }
    static void reduceMotion() { kit::Motion::shared().resolveFrom(std::make_unique<GlyphsReducedMotion>()); }
};

// The capsule's way down the rail: one run from top to bottom every 1.4 s, fading to 0.4.
TEST_F(KitRunGlyphs, RailCapsuleRunsDownEveryCycle)
{
    struct Case {
        qint64 msecs;
        qreal phase;
    };
    for (const Case c : {Case{0, 0.0}, Case{700, 0.5}, Case{1400, 0.0}, Case{1750, 0.25}, Case{14'000'000'350, 0.25}})
        EXPECT_NEAR(kit::RailSegment::phaseAt(c.msecs), c.phase, 1e-9) << c.msecs;
    EXPECT_NEAR(kit::RailSegment::capsuleOpacity(0), 1.0, 1e-9);
    EXPECT_NEAR(kit::RailSegment::capsuleOpacity(1), 0.4, 1e-9);
    // On the shortest rail (12 px) the capsule travels 5 px; on one shorter than it, none.
    EXPECT_NEAR(kit::RailSegment::capsuleTop(12, 1), 5.0, 1e-9);
    EXPECT_NEAR(kit::RailSegment::capsuleTop(40, 0.5), 16.5, 1e-9);
    EXPECT_NEAR(kit::RailSegment::capsuleTop(4, 0.9), 0.0, 1e-9);
    EXPECT_LE(1000.0 / kit::RailSegment::kFrameMs, 30.0) << "at most 30 frames a second";
}

// The rail's timer runs only while it flows, is on screen and motion is on: no idle work.
TEST_F(KitRunGlyphs, RailTimerRunsOnlyWhileFlowingShownAndMoving)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* still = new kit::RailSegment(true, false, &host);
    auto* flowing = new kit::RailSegment(false, true, &host);
    column->addWidget(still);
    column->addWidget(flowing);
    EXPECT_FALSE(flowing->animating()) << "not on screen yet";
    host.show();
    ASSERT_TRUE(waitFor("the host shown", [&] { return host.isVisible(); }));
    EXPECT_FALSE(still->animating());
    EXPECT_TRUE(flowing->animating());
    host.hide();
    EXPECT_FALSE(flowing->animating()) << "hidden";
    host.show();
    EXPECT_TRUE(flowing->animating());
    reduceMotion();
    EXPECT_FALSE(flowing->animating()) << "motion off";
    kit::Motion::shared().resolveFrom(nullptr);
    EXPECT_TRUE(flowing->animating());
    flowing->setFlowing(false);
    EXPECT_FALSE(flowing->animating());
    EXPECT_GE(flowing->minimumSizeHint().height(), kit::RailSegment::kMinimumRail + 2 * kit::RailSegment::kInset);
}

// The swing: full, down to 0.35 halfway, full again; inactive or off screen it stands at 1.
TEST_F(KitRunGlyphs, BreathingSwingsOnlyWhileActiveShownAndMoving)
{
    EXPECT_NEAR(kit::Breathing::opacityAt(0), 1.0, 1e-9);
    EXPECT_NEAR(kit::Breathing::opacityAt(0.5), 0.35, 1e-9);
    EXPECT_NEAR(kit::Breathing::opacityAt(1), 1.0, 1e-9);
    EXPECT_NEAR(kit::Breathing::opacityAt(0.25), kit::Breathing::opacityAt(0.75), 1e-9) << "down and back alike";

    QWidget view;
    kit::Breathing breathing(&view);
    breathing.setActive(true);
    EXPECT_FALSE(breathing.swinging()) << "not on screen";
    EXPECT_EQ(breathing.opacity(), 1.0);
    view.show();
    EXPECT_TRUE(breathing.swinging());
    ASSERT_TRUE(waitFor("the swing to go down", [&] { return breathing.opacity() < 0.9; }));
    breathing.setActive(false);
    EXPECT_FALSE(breathing.swinging());
    EXPECT_EQ(breathing.opacity(), 1.0) << "full opacity at once";
    breathing.setActive(true);
    view.hide();
    EXPECT_FALSE(breathing.swinging());
    view.show();
    reduceMotion();
    EXPECT_FALSE(breathing.swinging());
    EXPECT_EQ(breathing.opacity(), 1.0);
}

// A running glyph pulses only while live and with motion; every other state is drawn still.
TEST_F(KitRunGlyphs, GlyphPulsesOnlyWhenRunningLiveAndMoving)
{
    struct Case {
        S state;
        bool live;
        bool pulses;
    };
    const Case cases[] = {
        {S::Running, true, true},   {S::Delivered, true, true}, {S::Running, false, false},
        {S::Retrying, true, false}, {S::Done, true, false},     {S::Queued, true, false},
    };
    for (const Case& c : cases) {
        kit::RunGlyph glyph(c.state, 13, c.live);
        EXPECT_EQ(glyph.pulses(), c.pulses) << int(c.state) << c.live;
        EXPECT_EQ(glyph.size(), QSize(13, 13));
    }
    kit::RunGlyph glyph(S::Running, 13, true);
    reduceMotion();
    EXPECT_FALSE(glyph.pulses()) << "motion off: a plain dot";
    kit::Motion::shared().resolveFrom(nullptr);
    EXPECT_TRUE(glyph.pulses());
}

ChatRun stripRun(RunOverall overall, const std::map<QString, S>& states)
{
    ChatRun run;
    run.document = *PipelineDocument::fromJson(QJsonDocument::fromJson(R"({"id":"p","nodes":[
        {"id":"a","module":"orvane/start@1","title":"Start"},
        {"id":"b","module":"orvane/agent.claude@1"},
        {"id":"c","module":"orvane/gate.review@1","title":"Review"}],
      "edges":[{"from":"a.out","to":"b.in"},{"from":"b.out","to":"c.in"}],
      "i18n":{"en":{"node.c":"Independent review"}}})")
                                                       .object());
    run.graph.overall = std::move(overall);
    for (const auto& [id, state] : states)
        run.graph.nodes[id].state = state;
    return run;
}

// Bars in column order, the ones at work breathing only while the run moves, the step named by
// the document's English text or the registry's module title, and the row read by its state.
TEST_F(KitRunGlyphs, StripShowsColumnsTheStepAndTheState)
{
    PipelineRegistry registry;
    registry.modules[QStringLiteral("agent.claude")].t = PipelineText{QStringLiteral("Claude працює"), QStringLiteral("Claude works")};
    kit::RunStrip strip;
    QSignalSpy asked(&strip, &kit::RunStrip::showRunRequested);
    strip.show();

    strip.setRun(stripRun(RunOverall::Working{}, {{QStringLiteral("a"), S::Done}, {QStringLiteral("b"), S::Running}}), registry);
    EXPECT_EQ(strip.segmentStates(), (std::vector<S>{S::Done, S::Running, S::Queued}));
    EXPECT_EQ(strip.segmentsBreathing(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(strip.currentStepText(), QStringLiteral("Claude works"));
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("The worker is on it"));

    // Waiting for the user is not moving: the running bar stands still.
    strip.setRun(stripRun(RunOverall::WaitingForYou{}, {{QStringLiteral("a"), S::Done}, {QStringLiteral("b"), S::Running}}),
                 registry);
    EXPECT_EQ(strip.segmentsBreathing(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("Waiting for you"));

    // A failure named by its document text; without a registry a title-less node is its id.
    strip.setRun(stripRun(RunOverall::Failed{}, {{QStringLiteral("c"), S::Failed}, {QStringLiteral("b"), S::Done}}),
                 std::nullopt);
    EXPECT_EQ(strip.segmentStates(), (std::vector<S>{S::Queued, S::Done, S::Failed}));
    EXPECT_EQ(strip.currentStepText(), QStringLiteral("Independent review"));
    strip.setRun(stripRun(RunOverall::Returned{1, 3}, {{QStringLiteral("b"), S::Retrying}}), std::nullopt);
    EXPECT_EQ(strip.currentStepText(), QStringLiteral("b"));
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("Sent back · round 1 of 3"));

    // Motion off: nothing breathes.
    reduceMotion();
    EXPECT_EQ(strip.segmentsBreathing(), (std::vector<bool>{false, false, false}));

    strip.showRunButton()->click();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(strip.showRunButton()->text(), QStringLiteral("Show the run"));
}

// In Ukrainian the strip names a built-in pipeline's step as the rest of the interface does;
// the same title in the user's own pipeline is shown as it was typed.
TEST_F(KitRunGlyphs, StripNamesABuiltInsStepInTheInterfaceLanguage)
{
    ChatRun run;
    run.document = *PipelineDocument::fromJson(QJsonDocument::fromJson(R"({"id":"review-team","nodes":[
        {"id":"chat","module":"orvane/trigger.chat@1","title":"Message"},
        {"id":"work","module":"orvane/agent.claude@1","title":"Claude"},
        {"id":"review","module":"orvane/gate.review@1","title":"Codex review"},
        {"id":"report","module":"orvane/out.report@1","title":"Report"}],
      "edges":[{"from":"chat.task","to":"work.task"},{"from":"work.result","to":"review.result"},
               {"from":"review.pass","to":"report.result"}]})")
                                                       .object());
    run.graph.pipeline = QStringLiteral("review-team");
    run.graph.overall = RunOverall::Checking{};
    const auto at = [&](const char* step) {
        ChatRun out = run;
        for (const PipelineNode& node : out.document->nodes)
            out.graph.nodes[node.id].state = node.id == QLatin1StringView(step) ? S::Running : S::Done;
        return out;
    };
    kit::RunStrip strip;
    strip.show();
    {
        QTranslator ukrainian;
        ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/model_uk.qm")));
        ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Ukrainian));
        const auto restore = qScopeGuard([&] {
            QLocale::setDefault(before);
            QCoreApplication::removeTranslator(&ukrainian);
        });
        const struct {
            const char* step;
            pipelinelayout::Titles titles;
            QString shown;
        } cases[] = {
            {"review", pipelinelayout::Titles::BuiltIn, QStringLiteral("Рев’ю Codex")},
            {"review", pipelinelayout::Titles::AsTyped, QStringLiteral("Codex review")},
            {"report", pipelinelayout::Titles::BuiltIn, QStringLiteral("Звіт")},
            {"chat", pipelinelayout::Titles::BuiltIn, QStringLiteral("Повідомлення")},
            {"chat", pipelinelayout::Titles::AsTyped, QStringLiteral("Message")},
            {"work", pipelinelayout::Titles::BuiltIn, QStringLiteral("Claude")},
        };
        for (const auto& c : cases) {
            strip.setRun(at(c.step), std::nullopt, c.titles);
            EXPECT_EQ(strip.currentStepText().toStdString(), c.shown.toStdString()) << c.step << " " << int(c.titles);
        }
    }
    // In English the built-in's titles are the interface's words.
    strip.setRun(at("report"), std::nullopt, pipelinelayout::Titles::BuiltIn);
    EXPECT_EQ(strip.currentStepText(), QStringLiteral("Report"));
}

// A run without a document: no bars, no step, only the button.
TEST_F(KitRunGlyphs, StripWithoutADocumentShowsOnlyTheButton)
{
    kit::RunStrip strip;
    strip.show();
    ChatRun run;
    run.graph.overall = RunOverall::Working{};
    run.graph.nodes[QStringLiteral("a")].state = S::Running;
    strip.setRun(run, std::nullopt);
    EXPECT_TRUE(strip.segmentStates().empty());
    EXPECT_EQ(strip.currentStepText(), QString());
    EXPECT_TRUE(strip.showRunButton()->isVisible());
}

} // namespace
} // namespace orvane::test
