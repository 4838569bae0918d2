#include "pipelines/library/PipelineLibraryState.h"

#include "FakeLibraryNeighbours.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Outcome = FakeLibraryNeighbours::Outcome;

struct Library {
    FakeLibraryNeighbours n;
    std::unique_ptr<PipelineLibraryState> state = std::make_unique<PipelineLibraryState>(n);
};

// Loading lasts until the first reload ends, however it went; showing the screen again
// does not reload twice.
TEST(PipelineLibraryStateTest, LoadingEndsWithTheFirstReload)
{
    Library l;
    EXPECT_TRUE(l.state->loading());
    l.state->start();
    l.state->start();
    ASSERT_EQ(l.n.reloads.size(), 1u);
    EXPECT_TRUE(l.state->loading());
    FakeLibraryNeighbours::answer(l.n.reloads);
    EXPECT_FALSE(l.state->loading());
}

// The row of the pipeline new chats get is marked, and the mark follows "Use for new chats".
TEST(PipelineLibraryStateTest, TheDefaultMarkFollowsUseForNewChats)
{
    Library l;
    l.n.rows = {row(u"review-team"_s, u"builtin"_s), row(u"plain"_s, u"builtin"_s), row(u"mine"_s)};
    l.n.storedChats = QList<Chat>(1);
    l.n.storedChats[0].pipelineID = u"mine"_s;
    const std::vector<LibraryRow> before = l.state->builtInRows();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_FALSE(before[0].isDefault);
    EXPECT_TRUE(before[1].isDefault);
    EXPECT_EQ(l.state->ownRows().front().uses, 1);
    l.state->useForNewChats(u"mine"_s);
    EXPECT_EQ(l.n.calls, QStringList({u"use mine"_s}));
    EXPECT_FALSE(l.state->builtInRows()[1].isDefault);
    EXPECT_TRUE(l.state->ownRows().front().isDefault);
}

// A new pipeline: the sheet closes before the work, the wish waits for the editor under the
// new id, and the editor opens.
TEST(PipelineLibraryStateTest, ANewPipelineLeavesItsWishAndOpensTheEditor)
{
    struct Case {
        const char* what;
        QString wish;
        std::map<QString, QString> wishes;
    };
    const Case cases[] = {
        {"with a wish", u"review every change"_s, {{u"flow"_s, u"review every change"_s}}},
        {"without one", u""_s, {}},
    };
    for (const Case& c : cases) {
        Library l;
        l.state->newPipeline();
        ASSERT_EQ(l.state->naming(), NamingRequest::newPipeline());
        l.state->finishNaming(u"Flow"_s, c.wish);
        EXPECT_EQ(l.state->naming(), std::nullopt) << c.what;
        EXPECT_EQ(l.n.calls, QStringList({u"create Flow"_s})) << c.what << ": the wish never goes to the create";
        EXPECT_TRUE(l.n.opened.isEmpty());
        FakeLibraryNeighbours::answer(l.n.creates, Outcome(u"flow"_s));
        EXPECT_EQ(l.n.wishes, c.wishes) << c.what;
        EXPECT_EQ(l.n.opened, QStringList({u"flow"_s})) << c.what;
        EXPECT_EQ(l.state->failure(), std::nullopt);
    }
}

// A copy takes a fresh id, reloads whatever the engine said, never leaves a wish, and then
// opens or shows the failure.
TEST(PipelineLibraryStateTest, ACopyReloadsWhateverTheOutcome)
{
    struct Case {
        const char* what;
        Outcome outcome;
        QStringList opened;
        std::optional<QString> failure;
    };
    const Case cases[] = {
        {"copied", Outcome(u"team-copy"_s), {u"team-copy"_s}, std::nullopt},
        {"refused", std::unexpected(PipelineToolError::message(u"no such pipeline"_s)), {}, u"no such pipeline"_s},
        {"stale", std::unexpected(PipelineToolError{PipelineToolError::Stale{}}), {},
         u"Someone changed this pipeline in the meantime."_s},
    };
    for (const Case& c : cases) {
        Library l;
        l.state->duplicate(row(u"review-team"_s, u"builtin"_s));
        EXPECT_EQ(l.state->naming()->id(), u"dup:review-team"_s);
        l.state->finishNaming(u"Team copy"_s, u"ignored"_s);
        EXPECT_EQ(l.state->naming(), std::nullopt);
        FakeLibraryNeighbours::answer(l.n.duplicates, c.outcome);
        EXPECT_EQ(l.n.calls, QStringList({u"duplicate review-team team-copy Team copy"_s, u"reload"_s})) << c.what;
        EXPECT_TRUE(l.n.opened.isEmpty()) << c.what << ": nothing before the reload";
        FakeLibraryNeighbours::answer(l.n.reloads);
        EXPECT_EQ(l.n.opened, c.opened) << c.what;
        EXPECT_EQ(l.state->failure(), c.failure) << c.what;
        EXPECT_TRUE(l.n.wishes.empty()) << c.what;
    }
}

// A failed create shows its line and stays; only a later success clears the line, and a
// successful delete leaves it.
TEST(PipelineLibraryStateTest, TheFailureLineLastsUntilACreateSucceeds)
{
    Library l;
    l.state->newPipeline();
    l.state->finishNaming(u"A"_s, u""_s);
    FakeLibraryNeighbours::answer(l.n.creates, std::unexpected(PipelineToolError{PipelineToolError::Stale{}}));
    EXPECT_EQ(l.state->failure(), u"Someone changed this pipeline in the meantime."_s);
    EXPECT_TRUE(l.n.opened.isEmpty());
    EXPECT_FALSE(l.n.calls.contains(u"reload"_s)) << "a failed create reloads nothing";

    l.state->askDelete(row(u"old"_s));
    l.state->confirmDelete();
    FakeLibraryNeighbours::answer(l.n.deletes, true);
    EXPECT_EQ(l.state->failure(), u"Someone changed this pipeline in the meantime."_s);

    l.state->newPipeline();
    l.state->finishNaming(u"B"_s, u""_s);
    FakeLibraryNeighbours::answer(l.n.creates, Outcome(u"b"_s));
    EXPECT_EQ(l.state->failure(), std::nullopt);
}

// Two creations may be under way at once: the sheet is gone before the first ends.
TEST(PipelineLibraryStateTest, ASecondCreateCanStartWhileTheFirstRuns)
{
    Library l;
    l.state->newPipeline();
    l.state->finishNaming(u"One"_s, u""_s);
    l.state->newPipeline();
    l.state->finishNaming(u"Two"_s, u""_s);
    EXPECT_EQ(l.n.calls, QStringList({u"create One"_s, u"create Two"_s}));
    FakeLibraryNeighbours::answer(l.n.creates, std::unexpected(PipelineToolError::message(u"disk full"_s)));
    FakeLibraryNeighbours::answer(l.n.creates, Outcome(u"two"_s));
    EXPECT_EQ(l.n.opened, QStringList({u"two"_s}));
    EXPECT_EQ(l.state->failure(), std::nullopt);
}

TEST(PipelineLibraryStateTest, DeleteAsksFirstAndReportsARefusal)
{
    Library l;
    l.state->confirmDelete();
    EXPECT_TRUE(l.n.calls.isEmpty()) << "nothing pending, nothing deleted";

    l.state->askDelete(row(u"mine"_s));
    l.state->keepPipeline();
    EXPECT_EQ(l.state->pendingDelete(), std::nullopt);
    l.state->confirmDelete();
    EXPECT_TRUE(l.n.calls.isEmpty()) << "kept";

    l.state->askDelete(row(u"mine"_s));
    l.state->confirmDelete();
    EXPECT_EQ(l.state->pendingDelete(), std::nullopt);
    EXPECT_EQ(l.n.calls, QStringList({u"delete mine"_s}));
    FakeLibraryNeighbours::answer(l.n.deletes, false);
    EXPECT_EQ(l.state->failure(), u"Could not delete it."_s);
}

// Without an editor nothing opens, and a new pipeline stays on the library with its wish kept.
TEST(PipelineLibraryStateTest, WithoutAnEditorNothingOpens)
{
    Library l;
    l.n.missing = {PipelineLibraryNeighbours::Operation::Open};
    EXPECT_FALSE(l.state->canOpen());
    l.state->open(u"plain"_s);
    l.state->newPipeline();
    l.state->finishNaming(u"Flow"_s, u"a wish"_s);
    FakeLibraryNeighbours::answer(l.n.creates, Outcome(u"flow"_s));
    EXPECT_TRUE(l.n.opened.isEmpty());
    EXPECT_EQ(l.n.wishes.at(u"flow"_s), u"a wish"_s);
}

// An answer that comes after the screen went changes nothing.
TEST(PipelineLibraryStateTest, AnAnswerAfterTheScreenWentIsDropped)
{
    Library l;
    l.state->newPipeline();
    l.state->finishNaming(u"Flow"_s, u"wish"_s);
    l.state.reset();
    FakeLibraryNeighbours::answer(l.n.creates, Outcome(u"flow"_s));
    EXPECT_TRUE(l.n.opened.isEmpty());
    EXPECT_TRUE(l.n.wishes.empty());
}

// "Nothing of your own yet." is said only of a library that was read: never while the first
// reading of an empty one runs, never after a listing failed, whatever rows are held.
TEST(PipelineLibraryStateTest, OnlyAReadLibraryHasNothingOfYourOwn)
{
    struct Case {
        const char* what;
        bool loaded;
        bool unread;
        QList<PipelineSummary> rows;
        bool nothingOfYourOwn;
    };
    const Case cases[] = {
        {"read, only built-in rows", true, false, {row(u"plain"_s, u"builtin"_s)}, true},
        {"read and empty", true, false, {}, true},
        {"read, one of the user's", true, false, {row(u"mine"_s)}, false},
        {"first reading of an empty library", false, false, {}, false},
        {"first reading over rows held before", false, false, {row(u"plain"_s, u"builtin"_s)}, true},
        {"listing failed, nothing held", true, true, {}, false},
        {"listing failed over built-in rows held before", true, true, {row(u"plain"_s, u"builtin"_s)}, false},
        {"listing failed over the user's rows", true, true, {row(u"mine"_s)}, false},
    };
    for (const Case& c : cases) {
        Library l;
        l.n.rows = c.rows;
        l.n.unread = c.unread;
        l.state->start();
        if (c.loaded)
            FakeLibraryNeighbours::answer(l.n.reloads);
        EXPECT_EQ(l.state->listingFailed(), c.unread) << c.what;
        EXPECT_EQ(l.state->knownToHaveNothingOfYourOwn(), c.nothingOfYourOwn) << c.what;
    }
}

TEST(PipelineLibraryStateTest, SheetsOpenAndCloseByTheirOwnActions)
{
    Library l;
    l.state->importPipeline();
    EXPECT_TRUE(l.state->importing());
    l.state->closeImport();
    EXPECT_FALSE(l.state->importing());
    l.state->exportPipeline(row(u"mine"_s));
    EXPECT_EQ(l.state->exporting()->id, u"mine"_s);
    l.state->closeExport();
    EXPECT_EQ(l.state->exporting(), std::nullopt);
    l.state->newPipeline();
    l.state->cancelNaming();
    EXPECT_EQ(l.state->naming(), std::nullopt);
    EXPECT_TRUE(l.n.calls.isEmpty());
}

} // namespace
} // namespace orvane::test
