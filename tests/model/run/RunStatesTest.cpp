/*
 * Checks how node states fold into one state, how a run's overall state becomes a label and a
 * moving or live flag, and how a run's document and node states together give the column bars and
 * the step at work. The tests loop over tables of input and expected value, so a failing row is
 * reported and the next one still runs. Runs for the column tests are built by runOf on top of
 * statesDocument, and their expected bars follow the same folding as the first table.
 */
#include "model/run/RunStates.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using S = RunNodeState;

// A document that is refused is recorded as a non-fatal failure with its error text, and an empty
// one is returned so the caller can go on. Broken JSON syntax arrives as an empty object, because
// Qt's own parse error is not read.
PipelineDocument statesDocument(const char* json)
{
    auto d = PipelineDocument::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
    EXPECT_TRUE(d.has_value()) << (d ? "" : d.error().text().toStdString());
    return d ? *d : PipelineDocument{};
}

// Uses the enum's number as the row index, so the table rows must stand in the same order as the
// enum values.
QString stateName(S state)
{
    return QString::fromLatin1(EnumTraits<S>::table[int(state)].raw);
}

// Every rule of the fold, each case where one rule wins over the rules after it.
TEST(RunStates, CombinedTakesTheFirstRuleThatApplies)
{
    struct Case {
        std::vector<S> states;
        S expected;
    };
    // Mixed rows fix the order: Failed beats Running, Retrying beats Waiting, Waiting beats
    // Parked, Parked beats Running, Running beats Delivered. After that the mix decides: Done with
    // Queued gives Running, while Done with Cancelled stays Done. Unavailable alone folds to
    // Skipped.
    const Case cases[] = {
        {{}, S::Queued},
        {{S::Done, S::Failed, S::Running}, S::Failed},
        {{S::Waiting, S::Retrying, S::Parked}, S::Retrying},
        {{S::Waiting, S::Parked}, S::Waiting},
        {{S::Running, S::Parked}, S::Parked},
        {{S::Delivered, S::Running}, S::Running},
        {{S::Delivered, S::Queued}, S::Delivered},
        {{S::Queued, S::Queued}, S::Queued},
        {{S::Cancelled, S::Cancelled}, S::Cancelled},
        {{S::Cancelled, S::Queued}, S::Running},
        {{S::Done, S::Queued}, S::Running},
        {{S::Verified, S::Done}, S::Verified},
        {{S::Done, S::Cancelled}, S::Done},
        {{S::Done, S::Skipped}, S::Done},
        {{S::Unavailable}, S::Skipped},
        {{S::Skipped, S::Unavailable, S::Cancelled}, S::Skipped},
    };
    for (const Case& c : cases) {
        QStringList names;
        for (S s : c.states)
            names << stateName(s);
        EXPECT_EQ(stateName(runstates::combined(c.states)), stateName(c.expected)) << names.join(u',').toStdString();
    }
}

// One "moving" test for every live animation: an ended run never pulses, whatever state its
// nodes were left in, and a halted run does not either.
TEST(RunStates, OnlyAMovingRunThatIsNotHaltedIsLive)
{
    struct Case {
        RunOverall overall;
        bool moving;
    };
    const Case cases[] = {
        {RunOverall::Returned{2, 3}, true},
        {RunOverall::Preparing{}, true},
        {RunOverall::Working{}, true},
        {RunOverall::Checking{}, true},
        {RunOverall::WaitingForYou{}, false},
        {RunOverall::WaitingForCodex{}, false},
        {RunOverall::WaitingForLimit{}, false},
        {RunOverall::Finished{QStringLiteral("passed")}, false},
        {RunOverall::Failed{}, false},
        {RunOverall::Cancelled{}, false},
        {RunOverall::NotStarted{}, false},
    };
    for (const Case& c : cases) {
        const std::string name = runstates::overallLabel(c.overall).toStdString();
        EXPECT_EQ(runstates::isMoving(c.overall), c.moving) << name;
        EXPECT_EQ(runstates::isLive(c.overall, false), c.moving) << name;
        EXPECT_FALSE(runstates::isLive(c.overall, true)) << name << ": halted";
    }
}

TEST(RunStates, OverallWordsAndRoundsComposedInEnglish)
{
    struct Case {
        RunOverall overall;
        const char* text;
    };
    // Returned{1, 0} has a zero maximum, so the label leaves out the round numbers. The Finished
    // word is matched with its case: "debt" gives the notes label, while "Debt" gets the same
    // label as "passed".
    const Case cases[] = {
        {RunOverall::Returned{2, 3}, "Sent back · round 2 of 3"},
        {RunOverall::Returned{1, 0}, "Sent back for another round"},
        {RunOverall::WaitingForYou{QStringLiteral("a note")}, "Waiting for you"},
        {RunOverall::Finished{QStringLiteral("debt")}, "Accepted with notes"},
        {RunOverall::Finished{QStringLiteral("passed")}, "Work accepted"},
        {RunOverall::Finished{QStringLiteral("Debt")}, "Work accepted"},
        {RunOverall::Failed{}, "Stopped"},
        {RunOverall::NotStarted{}, "Not started"},
        {RunOverall::Preparing{}, "Preparing the task"},
        {RunOverall::Working{}, "The worker is on it"},
        {RunOverall::Checking{}, "Checking the result"},
        {RunOverall::WaitingForCodex{}, "Waiting for Codex"},
        {RunOverall::WaitingForLimit{}, "Waiting for the usage limit"},
        {RunOverall::Cancelled{}, "Cancelled"},
    };
    // The middle dot takes two bytes in UTF-8, so reading the text as Latin-1 would give a wrong
    // expected string.
    for (const Case& c : cases)
        EXPECT_EQ(runstates::overallLabel(c.overall), QString::fromUtf8(c.text));
}

// Node a feeds b1 and b2, and both feed c, so only the middle column has two states to fold.
const char* kThreeColumns = R"({"id":"p","nodes":[
    {"id":"a","module":"orvane/start@1","title":"Start"},
    {"id":"b1","module":"orvane/agent.claude@1","title":"Build"},
    {"id":"b2","module":"orvane/agent.codex@1","title":"Second build"},
    {"id":"c","module":"orvane/gate.review@1","title":"Review"}],
  "edges":[{"from":"a.out","to":"b1.in"},{"from":"a.out","to":"b2.in"},
           {"from":"b1.out","to":"c.in"},{"from":"b2.out","to":"c.in"}]})";

ChatRun runOf(const std::map<QString, S>& states)
{
    ChatRun run;
    run.document = statesDocument(kThreeColumns);
    for (const auto& [id, state] : states)
        run.graph.nodes[id].state = state;
    return run;
}

// The strip's bars per column and the step it names: columns in order, ids in order, a node
// without status counting as queued, and a failed first column named before later work.
TEST(RunStates, ColumnStatesAndTheStepAtWork)
{
    struct Case {
        std::map<QString, S> states;
        std::vector<S> columns;
        const char* step; // nullptr: none
    };
    // With a Done and b1 Running, b2 has no status, so the middle bar folds Running with Queued to
    // Running and b1 is the step. In the last row Cancelled with Queued also makes that bar
    // Running, yet no step is named: a Running bar does not prove that there is a step.
    const Case cases[] = {
        {{}, {S::Queued, S::Queued, S::Queued}, nullptr},
        {{{"a", S::Done}, {"b1", S::Running}}, {S::Done, S::Running, S::Queued}, "b1"},
        {{{"a", S::Done}, {"b1", S::Done}, {"b2", S::Retrying}}, {S::Done, S::Retrying, S::Queued}, "b2"},
        {{{"a", S::Failed}, {"b1", S::Running}}, {S::Failed, S::Running, S::Queued}, "a"},
        {{{"a", S::Done}, {"b1", S::Done}, {"b2", S::Done}, {"c", S::Parked}}, {S::Done, S::Done, S::Parked}, "c"},
        {{{"a", S::Done}, {"b1", S::Skipped}, {"b2", S::Verified}, {"c", S::Done}}, {S::Done, S::Verified, S::Done}, nullptr},
        {{{"a", S::Done}, {"b1", S::Cancelled}}, {S::Done, S::Running, S::Queued}, nullptr},
    };
    for (const Case& c : cases) {
        const ChatRun run = runOf(c.states);
        std::vector<QString> got, wanted;
        for (S s : runstates::columnStates(run))
            got.push_back(stateName(s));
        for (S s : c.columns)
            wanted.push_back(stateName(s));
        EXPECT_EQ(got, wanted);
        const PipelineNode* step = runstates::currentStep(run);
        // A dash stands for no step on both sides, so a null pointer is compared as text and not
        // dereferenced.
        EXPECT_EQ(step ? step->id : QStringLiteral("-"), c.step ? QString::fromLatin1(c.step) : QStringLiteral("-"));
    }
}

// Without a document there are no bars and no step; ids the document lacks are passed over.
TEST(RunStates, NoDocumentAndMissingNodes)
{
    ChatRun run;
    run.graph.nodes[QStringLiteral("a")].state = S::Running;
    EXPECT_TRUE(runstates::columnStates(run).empty());
    EXPECT_EQ(runstates::currentStep(run), nullptr);

    // A column id the document has no node for: an edge to "ghost" lays out no column.
    run.document = statesDocument(R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"}],
        "edges":[{"from":"a.out","to":"b.in"}]})");
    run.graph.nodes[QStringLiteral("ghost")].state = S::Failed;
    run.graph.nodes[QStringLiteral("a")].state = S::Done;
    run.graph.nodes[QStringLiteral("b")].state = S::Waiting;
    // Fatal on null, because the next line dereferences the result. Node a is Done and passed
    // over, and the Failed status of ghost is ignored, which leaves the waiting b.
    ASSERT_NE(runstates::currentStep(run), nullptr);
    EXPECT_EQ(runstates::currentStep(run)->id, QStringLiteral("b"));
}

} // namespace
} // namespace orvane::test
