// The editing state over the model and this checkout's engine, for real: a save, a save
// made stale by a change elsewhere and resolved by keeping mine, and a validation of a draft.
#include "app/wiring/PipelineEditorWiring.h"
#include "support/EngineCopy.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "support/AwaitReply.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane {
namespace {

using test::ModelFixture;
using test::waitFor;
using SaveState = PipelineEditorState::SaveState;

PipelineDocument editedPipeline()
{
    PipelineDocument document;
    document.id = QStringLiteral("edited");
    document.name = QStringLiteral("Edited");
    PipelineNode chat;
    chat.id = QStringLiteral("chat");
    chat.module = QStringLiteral("orvane/trigger.chat@1");
    document.nodes = {chat};
    return document;
}

PipelineWriteResult saveElsewhere(AppModel& model, const PipelineDocument& document, qint64 expected)
{
    return test::awaitReply<PipelineWriteResult>(
        [&](QObject* c, auto done) { model.client().pipelines().savePipeline(document, expected, c, done); });
}

std::optional<PipelineDetail> stored(AppModel& model, const QString& id)
{
    return test::awaitReply<std::optional<PipelineDetail>>(
        [&](QObject* c, auto done) { model.client().pipelines().showPipeline(id, c, done); });
}

TEST(PipelineEditorWiring, SavesAgainstTheEngineCatchAChangeElsewhereAndValidateDrafts)
{
    const test::EngineCopy engine(test::EngineCopy::Pipelines::Cleared);
    ModelFixture base(QStringLiteral("editor-wiring"));
    AppModel& model = base.open();
    ASSERT_TRUE(std::holds_alternative<PipelineWriteResult::Saved>(saveElsewhere(model, editedPipeline(), 0).value));

    PipelineEditorState state(QStringLiteral("edited"));
    bool loaded = false;
    state.load(PipelineEditorWiring::of(model), [&] { loaded = true; });
    ASSERT_TRUE(waitFor("the load", [&] { return loaded; }));
    ASSERT_TRUE(state.doc());
    EXPECT_FALSE(state.loadFailed());
    EXPECT_EQ(state.kind(), QStringLiteral("user"));
    const qint64 first = state.baseRevision();
    // Laid out on opening: the step came without a position.
    EXPECT_EQ(state.doc()->nodes[0].x, 24.0);

    state.edit(QStringLiteral("name"), [](PipelineDocument& d) { d.name = QStringLiteral("Renamed"); });
    ASSERT_TRUE(waitFor("the save", [&] { return state.saveState().is<SaveState::Saved>(); }));
    EXPECT_EQ(state.baseRevision(), first + 1);
    EXPECT_EQ(state.doc()->revision, first + 1);
    EXPECT_EQ(stored(model, QStringLiteral("edited"))->document.name, QStringLiteral("Renamed"));
    ASSERT_TRUE(model.pipelineSummary(QStringLiteral("edited")));
    EXPECT_EQ(model.pipelineSummary(QStringLiteral("edited"))->revision, first + 1) << "the library was read again";

    // Another window saves meanwhile; this editor's next save is refused as stale.
    PipelineDocument theirs = editedPipeline();
    theirs.name = QStringLiteral("Theirs");
    ASSERT_TRUE(std::holds_alternative<PipelineWriteResult::Saved>(saveElsewhere(model, theirs, first + 1).value));
    state.edit([](PipelineDocument& d) {
        PipelineNode ghost;
        ghost.id = QStringLiteral("ghost");
        ghost.module = QStringLiteral("orvane/no.such.module@1");
        ghost.x = 300;
        ghost.y = 24;
        d.nodes.push_back(ghost);
    });
    ASSERT_TRUE(waitFor("the stale answer", [&] { return state.saveState().is<SaveState::Stale>(); }));
    EXPECT_EQ(state.saveState(), (SaveState{SaveState::Stale{first + 2}}));
    EXPECT_EQ(stored(model, QStringLiteral("edited"))->document.name, QStringLiteral("Theirs"));

    // Nothing is saved while the conflict stands, but the draft is validated: the unknown
    // module is found, and a draft is not yet asked for what a complete pipeline needs.
    const auto ghostFound = [&] {
        return std::ranges::any_of(state.validation().issues, [](const PipelineIssue& i) {
            return i.code == QStringLiteral("module.unknown") && i.node == QStringLiteral("ghost");
        });
    };
    ASSERT_TRUE(waitFor("the draft's validation", ghostFound));
    EXPECT_TRUE(state.saveState().is<SaveState::Stale>());

    bool kept = false;
    state.keepMine([&] { kept = true; });
    ASSERT_TRUE(waitFor("keep mine", [&] { return kept; }));
    EXPECT_TRUE(state.saveState().is<SaveState::Saved>());
    EXPECT_EQ(state.baseRevision(), first + 3);
    const std::optional<PipelineDetail> after = stored(model, QStringLiteral("edited"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->document.name, QStringLiteral("Renamed"));
    EXPECT_EQ(after->document.nodes.size(), 2u);
    EXPECT_EQ(after->document.revision, first + 3);
}

} // namespace
} // namespace orvane
