/*
 * Checks how connections are read for display and how they are changed. One half passes a document
 * and an optional registry through the connectionreading functions and compares titles, rows and
 * round limits. The other half loads the document into an editing state, calls setRounds and
 * disconnect with a connection's key, and looks at the edges, the undo stack and the selection
 * afterwards. A key has the form "from>to", and the connection is looked up by it at the time of
 * the change.
 */
#include "pipelines/editor/inspect/ConnectionReading.h"

#include "InspectFixtures.h"

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// The order of the edges matters, as the tests index into it: edge 1 is the only loop, with 3
// rounds, edge 2 runs from "work" to itself and edge 3 does not touch "work" at all. Only "work"
// has a title of its own, so the other steps show the fallbacks.
PipelineDocument connectionsDocument()
{
    PipelineNode work = inspectNode(u"work"_s, u"agent.claude"_s);
    work.title = u"Build it"_s;
    return editorDocument({work, inspectNode(u"check"_s, u"gate.review"_s), inspectNode(u"other"_s, u"prep.scan"_s)},
                          {editorEdge(u"work.out"_s, u"check.in"_s), loopEdge(u"check.fail"_s, u"work.feedback"_s, 3),
                           editorEdge(u"work.out"_s, u"work.in"_s), editorEdge(u"other.out"_s, u"check.in"_s)});
}

TEST(ConnectionReading, EndpointsAreTitledByTheirStep)
{
    const PipelineDocument document = connectionsDocument();
    const PipelineRegistry registry = inspectRegistry();
    // The step's own title, else its module's, else the id; a missing step shows its id.
    EXPECT_EQ(connectionreading::endpointTitle(u"work.out"_s, document, &registry, false), u"Build it"_s);
    EXPECT_EQ(connectionreading::endpointTitle(u"check.in"_s, document, &registry, false), u"Review"_s);
    EXPECT_EQ(connectionreading::endpointTitle(u"check.in"_s, document, &registry, true), u"Рев’ю"_s);
    // Without a registry there is no module title to fall back on, so the id is shown.
    EXPECT_EQ(connectionreading::endpointTitle(u"check.in"_s, document, nullptr, false), u"check"_s);
    EXPECT_EQ(connectionreading::endpointTitle(u"gone.in"_s, document, &registry, false), u"gone"_s);
    // Only the last "." splits; an endpoint without one is a step id as a whole.
    PipelineDocument dotted = editorDocument({inspectNode(u"a.b"_s, u"gate.review"_s), inspectNode(u"solo"_s, u"gate.review"_s)});
    dotted.nodes[0].title = u"Dotted"_s;
    dotted.nodes[1].title = u"Solo"_s;
    // "a.b.out" is step "a.b" with port "out"; a split at the first "." would look for a step "a"
    // and miss the title.
    EXPECT_EQ(connectionreading::endpointTitle(u"a.b.out"_s, dotted, &registry, false), u"Dotted"_s);
    EXPECT_EQ(connectionreading::endpointTitle(u"solo"_s, dotted, &registry, false), u"Solo"_s);
}

// Every connection touching the step, once each (also one from the step to itself), in order.
TEST(ConnectionReading, AStepListsItsConnectionsOnceInDocumentOrder)
{
    const PipelineDocument document = connectionsDocument();
    std::vector<QString> keys;
    for (const PipelineEdge& edge : connectionreading::stepConnections(document, u"work"_s))
        keys.push_back(edge.id());
    // "work.out>work.in" matches at both ends and still appears once; "other.out>check.in" matches
    // at neither and is left out.
    EXPECT_EQ(keys, (std::vector<QString>{u"work.out>check.in"_s, u"check.fail>work.feedback"_s, u"work.out>work.in"_s}));
    EXPECT_TRUE(connectionreading::stepConnections(editorDocument({inspectNode(u"x"_s, u"gate.review"_s)}), u"x"_s).empty());
}

TEST(ConnectionReading, ARowShowsBothEndsAndALoopItsRoundLimit)
{
    const PipelineDocument document = connectionsDocument();
    const PipelineRegistry registry = inspectRegistry(5);
    const ConnectionRowContent forward = connectionreading::connectionRow(document.edges[0], document, &registry, false);
    EXPECT_EQ(forward.key, u"work.out>check.in"_s);
    EXPECT_EQ(forward.text, u"Build it → Review"_s);
    EXPECT_FALSE(forward.loop);
    // A plain connection has no round limit to show, so rounds is empty rather than zero, which
    // would mean no limit.
    EXPECT_FALSE(forward.rounds);
    const ConnectionRowContent loop = connectionreading::connectionRow(document.edges[1], document, &registry, false);
    EXPECT_TRUE(loop.loop);
    ASSERT_TRUE(loop.rounds);
    EXPECT_EQ(loop.rounds->value, 3);
    // The value 3 comes from the loop itself, the upper bound 5 from the registry's ceiling.
    EXPECT_EQ(loop.rounds->upper, 5);
    EXPECT_EQ(loop.rounds->label, u"Rounds back to the worker, at most: 3"_s);
}

TEST(ConnectionReading, TheRoundLimitReachesTheRegistrysCeiling)
{
    struct Case {
        std::optional<qint64> ceiling;
        qint64 upper;
    };
    // A positive ceiling is the bound itself, zero or less counts as no ceiling and gives 1000,
    // and without a registry the bound is 20.
    for (const Case& c : {Case{std::nullopt, 20}, Case{0, 1000}, Case{-4, 1000}, Case{5, 5}, Case{1, 1}}) {
        // The optional owns the registry while the call below gets a pointer into it, or null for
        // the case without one.
        const std::optional<PipelineRegistry> registry = c.ceiling ? std::optional(inspectRegistry(*c.ceiling)) : std::nullopt;
        EXPECT_EQ(connectionreading::roundsUpperBound(registry ? &*registry : nullptr), c.upper)
            << (c.ceiling ? *c.ceiling : -1);
    }
    EXPECT_EQ(connectionreading::roundsLabel(0), u"Rounds back to the worker: no limit"_s);
    EXPECT_EQ(connectionreading::roundsLabel(12), u"Rounds back to the worker, at most: 12"_s);
}

// 0 rounds means no limit, beyond any ceiling: the stepper starts at one round, and "No limit"
// is a switch of its own, offered without a ceiling, or to give a loop without limit one.
TEST(ConnectionReading, NoLimitIsASwitchOfItsOwnWhereNoCeilingForbidsIt)
{
    // offersNoLimit is true when the registry is read and sets no ceiling, or when the loop
    // already has max 0. whenLimited follows the registry's default of 2 rounds, held down to the
    // ceiling: a ceiling of 1 gives 1, and without a registry it is 3.
    struct Case {
        const char* what;
        std::optional<qint64> ceiling;
        qint64 max;
        qint64 upper;
        bool offersNoLimit;
        qint64 whenLimited;
    };
    const Case cases[] = {
        {"a ceiling", 5, 3, 5, false, 2},
        {"a ceiling of one", 1, 1, 1, false, 1},
        {"no ceiling", 0, 3, 1000, true, 2},
        {"a negative ceiling is none", -1, 3, 1000, true, 2},
        {"before the registry is read", std::nullopt, 3, 20, false, 3},
        {"a loop without limit under a ceiling", 5, 0, 5, true, 2},
        {"a loop without limit before the registry", std::nullopt, 0, 20, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PipelineRegistry> registry = c.ceiling ? std::optional(inspectRegistry(*c.ceiling)) : std::nullopt;
        PipelineDocument document = connectionsDocument();
        document.edges[1].loop->max = c.max;
        const ConnectionRowContent row =
            connectionreading::connectionRow(document.edges[1], document, registry ? &*registry : nullptr, false);
        ASSERT_TRUE(row.rounds);
        // A loop without limit keeps its value 0 here although the lower bound is 1, so the value
        // may lie outside the range.
        EXPECT_EQ(row.rounds->value, c.max);
        EXPECT_EQ(row.rounds->lower, 1);
        EXPECT_EQ(row.rounds->upper, c.upper);
        EXPECT_EQ(row.rounds->offersNoLimit, c.offersNoLimit);
        EXPECT_EQ(row.rounds->whenLimited, c.whenLimited);
    }
}

// Two connections may share a key: disconnecting removes both, the round limit changes the first.
TEST(ConnectionReading, DisconnectRemovesEveryConnectionOfTheKeyAsOneStep)
{
    PipelineDocument document = connectionsDocument();
    // The copy lands at index 4 with 7 rounds, which tells it apart from the first connection of
    // the same key.
    document.edges.push_back(loopEdge(u"check.fail"_s, u"work.feedback"_s, 7));
    Inspected e(document);
    connectionreading::setRounds(*e.state, u"check.fail>work.feedback"_s, 9);
    EXPECT_EQ(e.doc().edges[1].loop->max, 9);
    EXPECT_EQ(e.doc().edges[4].loop->max, 7);
    EXPECT_EQ(e.state->undoStack().size(), 1u);
    connectionreading::disconnect(*e.state, u"check.fail>work.feedback"_s);
    // Five edges lose the two at indexes 1 and 4, so the connection from "work" to itself moves up
    // to index 1.
    EXPECT_EQ(e.doc().edges.size(), 3u);
    EXPECT_EQ(e.doc().edges[1].id(), u"work.out>work.in"_s);
    EXPECT_EQ(e.state->undoStack().size(), 2u);
    e.state->undo();
    EXPECT_EQ(e.doc().edges.size(), 5u);
    // The first undo brings both connections back in their places with the changed limit of 9; the
    // second takes that change back to 3.
    EXPECT_EQ(e.doc().edges[1].loop->max, 9);
    e.state->undo();
    EXPECT_EQ(e.doc().edges[1].loop->max, 3);
}

// Each change of the limit is its own undo step, even quick ones one after the other.
TEST(ConnectionReading, EachRoundChangeIsItsOwnUndoStep)
{
    Inspected e(connectionsDocument());
    // The clock is not advanced between the two calls, so closeness in time alone would have
    // merged them.
    connectionreading::setRounds(*e.state, u"check.fail>work.feedback"_s, 4);
    connectionreading::setRounds(*e.state, u"check.fail>work.feedback"_s, 5);
    EXPECT_EQ(e.state->undoStack().size(), 2u);
    e.state->undo();
    EXPECT_EQ(e.doc().edges[1].loop->max, 4);
}

TEST(ConnectionReading, ChangesThatFindNothingRecordNothing)
{
    Inspected e(connectionsDocument());
    // A copy, as doc() returns a reference to the state's document and would follow any change.
    const PipelineDocument before = e.doc();
    connectionreading::setRounds(*e.state, u"work.out>check.in"_s, 4); // no loop
    connectionreading::setRounds(*e.state, u"gone.out>work.in"_s, 4);
    connectionreading::disconnect(*e.state, u"gone.out>work.in"_s);
    EXPECT_EQ(e.doc(), before);
    EXPECT_TRUE(e.state->undoStack().empty());

    // A built-in pipeline refuses changes even when the key is found, so the four edges and the
    // limit of 3 stay.
    Inspected builtIn(connectionsDocument(), u"builtin"_s);
    connectionreading::disconnect(*builtIn.state, u"work.out>check.in"_s);
    connectionreading::setRounds(*builtIn.state, u"check.fail>work.feedback"_s, 1);
    EXPECT_EQ(builtIn.doc().edges.size(), 4u);
    EXPECT_EQ(builtIn.doc().edges[1].loop->max, 3);
}

// Disconnecting the selected connection leaves no selected connection behind.
TEST(ConnectionReading, DisconnectingTheSelectedConnectionClearsTheSelection)
{
    Inspected e(connectionsDocument());
    // The selected connection is held by its key, which would name nothing once the connection is
    // removed.
    e.state->setSelectedEdge(u"work.out>check.in"_s);
    connectionreading::disconnect(*e.state, u"work.out>check.in"_s);
    EXPECT_FALSE(e.state->selectedEdge());
}

} // namespace
} // namespace orvane::test
