#include "pipelines/editor/PipelineEditorState.h"

#include "EditorDocuments.h"
#include "FakeEditorBackend.h"
#include "pipelines/editor/PipelineEdits.h"
#include "platform/UndoManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace {

// An editing state loaded with `document` from a fake model on a stepped clock.
struct Editor {
    SteppedEditorClock clock;
    FakeEditorBackend model;
    std::unique_ptr<PipelineEditorState> state;

    explicit Editor(const PipelineDocument& document = editorDocument({editorNode(u"a"_s), editorNode(u"b"_s)}),
                    const QString& kind = u"user"_s)
    {
        model.stored = PipelineDetail{kind, document, {}, true};
        state = std::make_unique<PipelineEditorState>(u"mine"_s, clock);
        state->load(model);
    }

    void type(const QString& key, const QString& name)
    {
        state->edit(key, [&](PipelineDocument& d) { d.name = name; });
    }
    void rename(const QString& name)
    {
        state->edit([&](PipelineDocument& d) { d.name = name; });
    }
};

TEST(PipelineEditorState, ANewStateHoldsNothingYet)
{
    PipelineEditorState state(u"mine"_s);
    EXPECT_EQ(state.kind(), u"user"_s);
    EXPECT_FALSE(state.doc());
    EXPECT_TRUE(state.saveState().is<PipelineEditorState::SaveState::Clean>());
    EXPECT_EQ(state.baseRevision(), 0);
    EXPECT_FALSE(state.canUndo());
    // Nothing to change before a load.
    state.edit([](PipelineDocument& d) { d.name = u"x"_s; });
    state.apply(editorDocument());
    EXPECT_FALSE(state.doc());
    EXPECT_EQ(state.editGeneration(), 0);
}

// An edit that changes nothing is no change: no entry, no count, no save waiting.
TEST(PipelineEditorState, AnEditThatChangesNothingRecordsNothing)
{
    Editor e;
    e.rename(u"Mine"_s);
    EXPECT_TRUE(e.state->undoStack().empty());
    EXPECT_EQ(e.state->editGeneration(), 0);
    EXPECT_EQ(e.clock.waiting(), 0u);
    e.rename(u"Other"_s);
    EXPECT_EQ(e.state->undoStack().size(), 1u);
    EXPECT_EQ(e.state->editGeneration(), 1);
    EXPECT_EQ(e.state->doc()->name, u"Other"_s);
}

TEST(PipelineEditorState, ABuiltInPipelineRefusesEveryChange)
{
    Editor e(editorDocument({editorNode(u"a"_s)}), u"builtin"_s);
    ASSERT_TRUE(e.state->isReadOnly());
    const PipelineDocument loaded = *e.state->doc();
    e.rename(u"x"_s);
    e.type(u"name"_s, u"y"_s);
    e.state->apply(editorDocument({editorNode(u"z"_s)}));
    e.state->connectPorts(u"a"_s, u"out"_s, u"a"_s, u"in"_s);
    e.state->beginGesture();
    e.state->placeStep(u"a"_s, {300, 300});
    e.state->endGesture();
    EXPECT_EQ(*e.state->doc(), loaded);
    EXPECT_EQ(e.state->editGeneration(), 0);
    EXPECT_TRUE(e.state->undoStack().empty());
    EXPECT_TRUE(e.state->saveState().is<PipelineEditorState::SaveState::Clean>());
}

// Keystrokes of one field closer than 1.5 s apart are one undo step however long the run;
// a pause of 1.5 s, another field or an unkeyed edit starts a new one.
TEST(PipelineEditorState, KeystrokesCoalesceIntoBursts)
{
    struct Step {
        std::chrono::milliseconds pause;
        std::optional<QString> key;
        size_t entries;
    };
    const std::vector<Step> steps = {
        {0ms, u"name"_s, 1},           {1000ms, u"name"_s, 1},        {1499ms, u"name"_s, 1},
        {1500ms, u"name"_s, 2},        {100ms, u"description"_s, 3}, {100ms, u"name"_s, 4},
        {100ms, std::nullopt, 5},      {100ms, u"name"_s, 6},
    };
    Editor e;
    int n = 0;
    for (const Step& step : steps) {
        e.clock.time += step.pause;
        const QString text = u"t"_s + QString::number(++n);
        e.state->edit(step.key, [&](PipelineDocument& d) {
            if (step.key == u"description"_s)
                d.description = text;
            else
                d.name = text;
        });
        EXPECT_EQ(e.state->undoStack().size(), step.entries) << "step " << n;
    }
    // The first burst's entry is the document before its first keystroke.
    EXPECT_EQ(e.state->undoStack()[0].name, u"Mine"_s);
    EXPECT_EQ(e.state->undoStack()[1].name, u"t3"_s);
}

TEST(PipelineEditorState, TheUndoHistoryKeepsTheLatestTwoHundred)
{
    Editor e;
    for (int i = 1; i <= 201; ++i)
        e.rename(QString::number(i));
    ASSERT_EQ(e.state->undoStack().size(), 200u);
    EXPECT_EQ(e.state->undoStack().front().name, u"1"_s);
    EXPECT_EQ(e.state->undoStack().back().name, u"200"_s);
}

TEST(PipelineEditorState, UndoAndRedoWalkWholeDocuments)
{
    Editor e;
    e.rename(u"one"_s);
    e.rename(u"two"_s);
    e.state->undo();
    EXPECT_EQ(e.state->doc()->name, u"one"_s);
    e.state->undo();
    EXPECT_EQ(e.state->doc()->name, u"Mine"_s);
    EXPECT_FALSE(e.state->canUndo());
    e.state->undo();
    EXPECT_EQ(e.state->doc()->name, u"Mine"_s);
    EXPECT_TRUE(e.state->canRedo());
    e.state->redo();
    e.state->redo();
    EXPECT_EQ(e.state->doc()->name, u"two"_s);
    EXPECT_FALSE(e.state->canRedo());
    // Every step counts as a change of its own, to be saved.
    EXPECT_EQ(e.state->editGeneration(), 6);
    e.state->undo();
    // A keystroke right after an undo always records, and empties what could be redone.
    e.type(u"name"_s, u"typed"_s);
    EXPECT_TRUE(e.state->redoStack().empty());
    ASSERT_EQ(e.state->undoStack().size(), 2u);
    EXPECT_EQ(e.state->undoStack().back().name, u"one"_s);
}

// Removing the selected step clears the selection; a connection that goes with it clears
// the selected connection.
TEST(PipelineEditorState, ASelectionThatNoLongerExistsIsCleared)
{
    Editor e(editorDocument({editorNode(u"a"_s), editorNode(u"b"_s)}, {editorEdge(u"a.out"_s, u"b.in"_s)}));
    e.state->setSelection(u"b"_s);
    e.state->setSelectedEdge(u"a.out>b.in"_s);
    e.state->edit([](PipelineDocument& d) { d.name = u"x"_s; });
    EXPECT_EQ(e.state->selection(), u"b"_s);
    EXPECT_EQ(e.state->selectedEdge(), u"a.out>b.in"_s);
    e.state->edit([](PipelineDocument& d) { pipelineedits::removeNode(d, u"b"_s); });
    EXPECT_FALSE(e.state->selection());
    EXPECT_FALSE(e.state->selectedEdge());
    EXPECT_TRUE(e.state->doc()->edges.empty());
}

TEST(PipelineEditorState, ConnectingTwiceAddsOneConnectionAndSelectsIt)
{
    Editor e;
    e.state->setSelection(u"a"_s);
    e.state->connectPorts(u"a"_s, u"out"_s, u"b"_s, u"in"_s);
    e.state->setSelectedEdge(std::nullopt);
    e.state->setSelection(u"b"_s);
    e.state->connectPorts(u"a"_s, u"out"_s, u"b"_s, u"in"_s);
    ASSERT_EQ(e.state->doc()->edges.size(), 1u);
    EXPECT_FALSE(e.state->doc()->edges[0].loop);
    EXPECT_EQ(e.state->selectedEdge(), u"a.out>b.in"_s);
    EXPECT_FALSE(e.state->selection());
    EXPECT_EQ(e.state->undoStack().size(), 1u);
}

// Sending failed work back loops as often as the registry says, 3 times without one.
TEST(PipelineEditorState, AFailToFeedbackConnectionLoops)
{
    Editor e;
    e.state->connectPorts(u"b"_s, u"fail"_s, u"a"_s, u"feedback"_s);
    ASSERT_TRUE(e.state->doc()->edges.back().loop);
    EXPECT_EQ(e.state->doc()->edges.back().loop->max, 3);
    e.model.registry = PipelineRegistry{};
    e.model.registry->reviewDefault = 5;
    e.state->connectPorts(u"a"_s, u"fail"_s, u"b"_s, u"feedback"_s);
    EXPECT_EQ(e.state->doc()->edges.back().loop->max, 5);
    e.state->connectPorts(u"a"_s, u"fail"_s, u"b"_s, u"in"_s);
    EXPECT_FALSE(e.state->doc()->edges.back().loop);
}

TEST(PipelineEditorState, AnAddedStepIsSelected)
{
    Editor e;
    PipelineNode node = editorNode(pipelineedits::newNodeID(*e.state->doc(), u"gate.review"_s));
    e.state->addStep(node);
    EXPECT_EQ(e.state->doc()->nodes.back().id, u"review"_s);
    EXPECT_EQ(e.state->selection(), u"review"_s);
    EXPECT_EQ(e.state->undoStack().size(), 1u);
}

// A drag writes its positions without counting and ends as one undo step; a drag back to
// where it began records nothing.
TEST(PipelineEditorState, ADragIsOneUndoStep)
{
    Editor e;
    QSignalSpy spy(e.state.get(), &PipelineEditorState::changed);
    e.state->beginGesture();
    for (int i = 1; i <= 5; ++i) {
        e.state->beginGesture();
        const QPointF start = *e.state->startPosition(u"a"_s);
        EXPECT_EQ(start, QPointF(10, 10));
        e.state->placeStep(u"a"_s, start + QPointF(i * 10, i));
    }
    EXPECT_EQ(e.state->doc()->nodes[0].x, 60.0);
    EXPECT_EQ(e.state->editGeneration(), 0);
    EXPECT_TRUE(e.state->undoStack().empty());
    EXPECT_GE(spy.count(), 5);
    e.state->endGesture();
    EXPECT_EQ(e.state->editGeneration(), 1);
    ASSERT_EQ(e.state->undoStack().size(), 1u);
    EXPECT_EQ(e.state->undoStack()[0].nodes[0].x, 10.0);
    EXPECT_EQ(*e.state->startPosition(u"a"_s), QPointF(60, 15));

    e.state->beginGesture();
    e.state->placeStep(u"a"_s, {99, 99});
    e.state->placeStep(u"a"_s, {60, 15});
    e.state->endGesture();
    EXPECT_EQ(e.state->editGeneration(), 1);
    EXPECT_EQ(e.state->undoStack().size(), 1u);
    EXPECT_FALSE(e.state->startPosition(u"nobody"_s));
    // Its start was dropped: the next drag starts from where this one ended.
    e.state->placeStep(u"a"_s, {1, 2});
    EXPECT_EQ(*e.state->startPosition(u"a"_s), QPointF(1, 2));
}

// A proposal is laid out and loses the translations of titles it changed; one that comes to
// the same document records nothing.
TEST(PipelineEditorState, AnAppliedDocumentIsOneChange)
{
    PipelineDocument loaded = editorDocument({editorNode(u"a"_s)});
    loaded.nodes[0].title = u"Old"_s;
    loaded.i18n = PipelineDocument::Translations{{u"en"_s, {{u"node.a"_s, u"Alpha"_s}}}};
    Editor e(loaded);
    e.type(u"name"_s, u"typing"_s);

    e.state->apply(*e.state->doc());
    EXPECT_EQ(e.state->undoStack().size(), 1u);

    PipelineDocument proposal = *e.state->doc();
    proposal.nodes[0].title = u"New"_s;
    proposal.nodes.push_back(editorNode(u"b"_s, std::nullopt, std::nullopt));
    proposal.edges.push_back(editorEdge(u"a.out"_s, u"b.in"_s));
    e.state->apply(proposal);
    ASSERT_EQ(e.state->undoStack().size(), 2u);
    EXPECT_EQ(e.state->doc()->nodes[1].x, 254.0);
    EXPECT_TRUE(e.state->doc()->i18n->at(u"en"_s).empty());
    // The apply ended the burst: the next keystroke is a step of its own.
    e.type(u"name"_s, u"typing more"_s);
    EXPECT_EQ(e.state->undoStack().size(), 3u);
}

TEST(PipelineEditorState, IssuesForAStepAreItsOwnInOrder)
{
    PipelineEditorState state(u"mine"_s);
    EXPECT_TRUE(state.issuesForNode(u"a"_s).empty());
    Editor e;
    PipelineValidation validation;
    const auto issue = [](const QString& code, std::optional<QString> node) {
        return PipelineIssue{u"error"_s, code, {code, code}, std::move(node), std::nullopt};
    };
    validation.issues = {issue(u"1"_s, u"a"_s), issue(u"2"_s, std::nullopt), issue(u"3"_s, u"b"_s), issue(u"4"_s, u"a"_s)};
    e.model.stored->validation = validation;
    e.state->load(e.model);
    const std::vector<PipelineIssue> mine = e.state->issuesForNode(u"a"_s);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].code, u"1"_s);
    EXPECT_EQ(mine[1].code, u"4"_s);
    EXPECT_TRUE(e.state->issuesForNode(u"nobody"_s).empty());
}

// The window's Undo and Redo drive the same history as the editor's buttons; a keystroke of
// a running burst registers nothing; a load takes the state's actions away.
TEST(PipelineEditorState, TheWindowsUndoManagerDrivesTheHistory)
{
    Editor e;
    UndoManager manager;
    e.state->setUndoManager(&manager);
    e.type(u"name"_s, u"a"_s);
    e.type(u"name"_s, u"ab"_s);
    e.rename(u"other"_s);
    EXPECT_EQ(manager.undoActionName(), u"Change Pipeline"_s);
    manager.undo();
    EXPECT_EQ(e.state->doc()->name, u"ab"_s);
    manager.undo();
    EXPECT_EQ(e.state->doc()->name, u"Mine"_s);
    EXPECT_FALSE(manager.canUndo());
    manager.redo();
    EXPECT_EQ(e.state->doc()->name, u"ab"_s);
    EXPECT_TRUE(manager.canRedo());
    EXPECT_TRUE(manager.canUndo());
    manager.redo();
    EXPECT_EQ(e.state->doc()->name, u"other"_s);
    EXPECT_FALSE(manager.canRedo());

    e.state->load(e.model);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
}

} // namespace
} // namespace orvane::test
