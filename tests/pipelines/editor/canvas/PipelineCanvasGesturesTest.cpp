#include "pipelines/editor/canvas/PipelineCanvasGestures.h"

#include "editor/canvas/CanvasFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace {

using Press = PipelineCanvasGestures::Press;

// The canvas's gestures over a loaded editing state and the canvas registry.
struct Canvas {
    CanvasEditor editor;
    PipelineCanvasGestures gestures;

    explicit Canvas(const PipelineDocument& document = canvasDocument(), const QString& kind = u"user"_s)
        : editor(document, kind)
        , gestures(*editor.state)
    {
        gestures.setRegistry(canvasRegistry());
    }

    [[nodiscard]] PipelineEditorState& state() const { return *editor.state; }
    [[nodiscard]] QPointF position(const QString& id) const
    {
        const PipelineNode* node = state().doc()->nodeWithID(id);
        return {node->x.value_or(0), node->y.value_or(0)};
    }
    void drag(const QString& id, QPointF from, std::initializer_list<QPointF> through)
    {
        gestures.cardDragChanged(id, from, from);
        QPointF last = from;
        for (const QPointF& at : through) {
            gestures.cardDragChanged(id, from, at);
            last = at;
        }
        gestures.cardDragEnded(id, last);
    }
    [[nodiscard]] bool connected(const QString& from, const QString& to) const
    {
        return std::ranges::any_of(state().doc()->edges, [&](const PipelineEdge& e) { return e.from == from && e.to == to; });
    }
};

TEST(PipelineCanvasGestures, AClickOnACardSelectsItAndChangesNothing)
{
    Canvas c;
    c.state().setSelectedEdge(u"chat.task>claude.task"_s);
    const PipelineDocument before = *c.state().doc();
    c.drag(u"claude"_s, {360, 60}, {});
    EXPECT_EQ(c.state().selection(), u"claude"_s);
    EXPECT_EQ(c.state().selectedEdge(), std::nullopt);
    EXPECT_EQ(*c.state().doc(), before);
    EXPECT_TRUE(c.state().undoStack().empty());
    EXPECT_EQ(c.state().editGeneration(), 0);
    EXPECT_TRUE(c.state().saveState().is<PipelineEditorState::SaveState::Clean>());
    EXPECT_EQ(c.gestures.press(), std::nullopt);
}

TEST(PipelineCanvasGestures, AMoveStartsOnlyBeyondThreePoints)
{
    Canvas c;
    c.drag(u"claude"_s, {360, 60}, {{363, 60}});
    EXPECT_EQ(c.position(u"claude"_s), QPointF(240, 0));
    EXPECT_TRUE(c.state().undoStack().empty());
    c.drag(u"claude"_s, {360, 60}, {{363.1, 60}});
    EXPECT_EQ(c.position(u"claude"_s), QPointF(244, 0));
}

// However many positions a drag writes, it is one undo step, and only its end is saved.
TEST(PipelineCanvasGestures, ADragIsOneUndoStep)
{
    Canvas c;
    c.gestures.cardDragChanged(u"claude"_s, {360, 60}, {360, 60});
    c.gestures.cardDragChanged(u"claude"_s, {360, 60}, {380, 80});
    EXPECT_EQ(c.position(u"claude"_s), QPointF(260, 20));
    c.gestures.cardDragChanged(u"claude"_s, {360, 60}, {401, 119});
    EXPECT_EQ(c.position(u"claude"_s), QPointF(280, 60));
    // While the drag lasts nothing is recorded, counted or waiting to be saved.
    EXPECT_TRUE(c.state().undoStack().empty());
    EXPECT_EQ(c.state().editGeneration(), 0);
    EXPECT_EQ(c.editor.clock.waiting(), 0u);
    c.gestures.cardDragEnded(u"claude"_s, {401, 119});
    EXPECT_EQ(c.state().undoStack().size(), 1u);
    EXPECT_EQ(c.state().editGeneration(), 1);
    c.editor.clock.advance(PipelineEditorState::kSaveDelay);
    ASSERT_EQ(c.editor.model.saves.size(), 1u);
    EXPECT_EQ(c.editor.model.saves[0].document.nodeWithID(u"claude")->x, 280);
    c.state().undo();
    EXPECT_EQ(c.position(u"claude"_s), QPointF(240, 0));
}

// A drag that ends without a release ends as a release would for a move (one change, saved)
// and leaves no wire for a pull; the next drag starts afresh from where the steps are.
TEST(PipelineCanvasGestures, ACancelledDragEndsLikeARelease)
{
    Canvas c;
    c.gestures.cardDragChanged(u"claude"_s, {360, 60}, {360, 60});
    c.gestures.cardDragChanged(u"claude"_s, {360, 60}, {401, 119});
    c.gestures.cardDragCancelled();
    EXPECT_EQ(c.gestures.press(), std::nullopt);
    EXPECT_EQ(c.position(u"claude"_s), QPointF(280, 60));
    EXPECT_EQ(c.state().undoStack().size(), 1u);
    EXPECT_EQ(c.state().editGeneration(), 1);
    c.editor.clock.advance(PipelineEditorState::kSaveDelay);
    ASSERT_EQ(c.editor.model.saves.size(), 1u);
    EXPECT_EQ(c.editor.model.saves[0].document.nodeWithID(u"claude")->x, 280);

    // The next drag records its own start, so one undo goes back to where it began.
    c.drag(u"claude"_s, {400, 120}, {{440, 120}});
    EXPECT_EQ(c.state().undoStack().size(), 2u);
    c.state().undo();
    EXPECT_EQ(c.position(u"claude"_s), QPointF(280, 60));

    // A wire being pulled is dropped, connecting nothing.
    const size_t edges = c.state().doc()->edges.size();
    c.gestures.cardDragChanged(u"chat"_s, {238, 84}, {238, 84});
    c.gestures.cardDragChanged(u"chat"_s, {238, 84}, {300, 85});
    ASSERT_TRUE(c.gestures.pending());
    c.gestures.cardDragCancelled();
    EXPECT_EQ(c.gestures.pending(), std::nullopt);
    EXPECT_EQ(c.gestures.press(), std::nullopt);
    EXPECT_EQ(c.state().doc()->edges.size(), edges);
}

TEST(PipelineCanvasGestures, ZoomedOutAPointerMovesTheStepFurther)
{
    Canvas c;
    c.gestures.setZoom(0.5);
    c.drag(u"claude"_s, {180, 30}, {{220, 30}});
    EXPECT_EQ(c.position(u"claude"_s), QPointF(320, 0));
}

// A press is decided on the first change: a move stays a move over a port, a wire a wire.
TEST(PipelineCanvasGestures, WhatAPressStartedAsLastsToTheRelease)
{
    Canvas c;
    c.gestures.cardDragChanged(u"chat"_s, {150, 60}, {150, 60});
    EXPECT_EQ(c.gestures.press(), (Press{Press::Kind::Move, u"chat"_s, QString()}));
    // Over the chat's own output port now.
    c.gestures.cardDragChanged(u"chat"_s, {150, 60}, {240, 82});
    EXPECT_EQ(c.gestures.press()->kind, Press::Kind::Move);
    EXPECT_EQ(c.gestures.pending(), std::nullopt);
    c.gestures.cardDragEnded(u"chat"_s, {240, 82});
    EXPECT_EQ(c.position(u"chat"_s), QPointF(92, 24));
    EXPECT_EQ(c.state().doc()->edges.size(), 2u);
}

TEST(PipelineCanvasGestures, AWirePulledFromAnOutputConnectsOnAnAcceptingInput)
{
    Canvas c(editorDocument({canvasNode(u"chat"_s, u"trigger.chat"_s, 0, 0), canvasNode(u"claude"_s, u"agent.claude"_s, 240, 0)}));
    QSignalSpy pendingChanges(&c.gestures, &PipelineCanvasGestures::changed);
    c.gestures.cardDragChanged(u"chat"_s, {238, 84}, {238, 84});
    EXPECT_EQ(c.gestures.press(), (Press{Press::Kind::Wire, u"chat"_s, u"task"_s}));
    c.gestures.cardDragChanged(u"chat"_s, {238, 84}, {290, 90});
    ASSERT_TRUE(c.gestures.pending());
    EXPECT_EQ(*c.gestures.pending(), (PipelineCanvasGestures::PendingWire{u"chat"_s, u"task"_s, u"task"_s, {240, 82}, {290, 90}}));
    // The step does not move while a wire is pulled.
    EXPECT_EQ(c.position(u"chat"_s), QPointF(0, 0));
    c.gestures.cardDragEnded(u"chat"_s, {300, 85});
    EXPECT_TRUE(c.connected(u"chat.task"_s, u"claude.task"_s));
    EXPECT_EQ(c.state().selectedEdge(), u"chat.task>claude.task"_s);
    EXPECT_EQ(c.state().selection(), std::nullopt);
    EXPECT_EQ(c.gestures.pending(), std::nullopt);
    EXPECT_EQ(c.gestures.press(), std::nullopt);
    EXPECT_EQ(c.state().undoStack().size(), 1u);
    EXPECT_GE(pendingChanges.count(), 2);
}

TEST(PipelineCanvasGestures, AWireReleasedAwayFromAcceptingInputsVanishes)
{
    Canvas c(editorDocument({canvasNode(u"chat"_s, u"trigger.chat"_s, 0, 0), canvasNode(u"claude"_s, u"agent.claude"_s, 240, 0)}));
    const PipelineDocument before = *c.state().doc();
    // Near the feedback input, which takes reviews, not tasks, and too far from the task input.
    c.drag(u"chat"_s, {240, 82}, {{304, 112}});
    // Onto the chat's own step.
    c.drag(u"chat"_s, {240, 82}, {{200, 82}});
    EXPECT_EQ(*c.state().doc(), before);
    EXPECT_EQ(c.gestures.pending(), std::nullopt);
    EXPECT_TRUE(c.state().undoStack().empty());
}

TEST(PipelineCanvasGestures, SentBackWorkLoopsAsOftenAsTheRegistrySays)
{
    Canvas c(editorDocument({canvasNode(u"claude"_s, u"agent.claude"_s, 0, 0), canvasNode(u"review"_s, u"gate.review"_s, 300, 0)}));
    // review.fail is at (540, 102); claude.feedback at (64, 102).
    c.drag(u"review"_s, {540, 102}, {{70, 100}});
    ASSERT_TRUE(c.connected(u"review.fail"_s, u"claude.feedback"_s));
    EXPECT_EQ(c.state().doc()->edges.back().loop, PipelineLoop{2});
    // Passed work onward loops nowhere.
    c.drag(u"claude"_s, {240, 82}, {{364, 82}});
    ASSERT_TRUE(c.connected(u"claude.work"_s, u"review.work"_s));
    EXPECT_EQ(c.state().doc()->edges.back().loop, std::nullopt);
}

TEST(PipelineCanvasGestures, ConnectingTwiceLeavesOneConnectionSelected)
{
    Canvas c;
    c.state().setSelection(u"review"_s);
    c.drag(u"chat"_s, {240, 82}, {{304, 82}});
    EXPECT_EQ(c.state().doc()->edges.size(), 2u);
    EXPECT_EQ(c.state().selectedEdge(), u"chat.task>claude.task"_s);
    EXPECT_EQ(c.state().selection(), std::nullopt);
    EXPECT_TRUE(c.state().undoStack().empty());
}

TEST(PipelineCanvasGestures, ABuiltInPipelineCanOnlyBeSelectedIn)
{
    Canvas c(canvasDocument(), u"builtin"_s);
    const PipelineDocument before = *c.state().doc();
    // A press on an output port is a move there, and moves are refused.
    c.gestures.cardDragChanged(u"chat"_s, {240, 82}, {240, 82});
    EXPECT_EQ(c.gestures.press()->kind, Press::Kind::Move);
    c.gestures.cardDragChanged(u"chat"_s, {240, 82}, {300, 140});
    c.gestures.cardDragEnded(u"chat"_s, {300, 140});
    EXPECT_EQ(c.state().selection(), u"chat"_s);
    c.gestures.deleteSelection();
    c.gestures.addStep(u"agent.claude"_s);
    c.gestures.selectEdge(u"chat.task>claude.task"_s);
    c.gestures.deleteSelection();
    EXPECT_EQ(*c.state().doc(), before);
    EXPECT_EQ(c.state().editGeneration(), 0);
    EXPECT_EQ(c.state().selectedEdge(), u"chat.task>claude.task"_s);
}

TEST(PipelineCanvasGestures, DeleteRemovesTheSelectedStepElseTheSelectedConnection)
{
    Canvas c;
    c.gestures.selectEdge(u"chat.task>claude.task"_s);
    c.gestures.deleteSelection();
    EXPECT_EQ(c.state().doc()->edges.size(), 1u);
    EXPECT_EQ(c.state().doc()->nodes.size(), 3u);
    EXPECT_EQ(c.state().selectedEdge(), std::nullopt);

    c.gestures.selectNode(u"claude"_s);
    c.gestures.deleteSelection();
    EXPECT_EQ(c.state().doc()->nodeWithID(u"claude"), nullptr);
    EXPECT_TRUE(c.state().doc()->edges.empty());
    EXPECT_EQ(c.state().selection(), std::nullopt);
    EXPECT_EQ(c.state().undoStack().size(), 2u);

    // Nothing selected: nothing to delete.
    c.gestures.deleteSelection();
    EXPECT_EQ(c.state().undoStack().size(), 2u);
}

TEST(PipelineCanvasGestures, SelectingAStepOrAConnectionClearsTheOther)
{
    Canvas c;
    c.gestures.selectNode(u"chat"_s);
    c.gestures.selectEdge(u"claude.work>review.work"_s);
    EXPECT_EQ(c.state().selection(), std::nullopt);
    EXPECT_EQ(c.state().selectedEdge(), u"claude.work>review.work"_s);
    c.gestures.selectNode(u"chat"_s);
    EXPECT_EQ(c.state().selectedEdge(), std::nullopt);
    c.gestures.clearSelection();
    EXPECT_EQ(c.state().selection(), std::nullopt);
}

TEST(PipelineCanvasGestures, AnAddedStepGoesBesideTheSelectedOneAndIsSelected)
{
    Canvas c;
    c.state().setSelectedEdge(u"chat.task>claude.task"_s);
    c.gestures.selectNode(u"claude"_s);
    c.gestures.addStep(u"agent.claude"_s);
    const PipelineNode& added = c.state().doc()->nodes.back();
    EXPECT_EQ(added.id, u"claude-2"_s);
    EXPECT_EQ(QPointF(*added.x, *added.y), QPointF(470, 0));
    EXPECT_EQ(c.state().selection(), u"claude-2"_s);
    EXPECT_EQ(c.state().undoStack().size(), 1u);

    // Without a registry, or a module it lacks, nothing is added.
    c.gestures.addStep(u"not.there"_s);
    c.gestures.setRegistry(std::nullopt);
    c.gestures.addStep(u"agent.claude"_s);
    EXPECT_EQ(c.state().doc()->nodes.size(), 4u);
    // And no wire can be pulled: a press on an output port is a move.
    c.gestures.cardDragChanged(u"chat"_s, {240, 82}, {240, 82});
    EXPECT_EQ(c.gestures.press()->kind, Press::Kind::Move);
    c.gestures.cardDragEnded(u"chat"_s, {240, 82});
}

TEST(PipelineCanvasGestures, ZoomAndFitTellTheirChange)
{
    Canvas c;
    QSignalSpy changes(&c.gestures, &PipelineCanvasGestures::changed);
    c.gestures.zoomIn();
    EXPECT_NEAR(c.gestures.zoom(), 1.1, 1e-12);
    c.gestures.zoomOut();
    c.gestures.zoomOut();
    EXPECT_NEAR(c.gestures.zoom(), 0.9, 1e-12);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).value<PipelineCanvasGestures::Aspect>(), PipelineCanvasGestures::Aspect::Zoom);
    // The three steps take 784 x 192 canvas units: a 560-point-wide view shows them at 70 %.
    c.gestures.fit({560, 400});
    EXPECT_NEAR(c.gestures.zoom(), 0.7, 1e-12);
    c.gestures.fit({2000, 2000});
    EXPECT_EQ(c.gestures.zoom(), 1.0);
    c.gestures.fit({0, 0});
    EXPECT_EQ(c.gestures.zoom(), 1.0);
}

} // namespace
} // namespace orvane::test
