/*
 * Checks one by one the rules that turn the end of a run into a result, a summary, a verdict on
 * its copy or a further wait. The functions get plain values and made-up times, so the limits can
 * be tried to the second without a store, chat or engine. Most calls stand alone, but those about
 * a missing instance share a record that each reading updates, so their order matters. One test
 * looks elsewhere: it gathers the texts from the sources and looks for their translations.
 */
#include "automations/ending/RunResult.h"

#include "support/TestSupport.h"


#include <gtest/gtest.h>

namespace orvane::run_result_test {
namespace {

using test::u;

using R = AutomationRun::Result;
using O = WorkerOutcome;
using RunEnding::ResultChoice;

TEST(RunResult, BranchRunsByOutcomeAndChanges)
{
    const std::optional<QString> none;
    // Changes found in the copy outrank a claim of none, so SucceededNoChange over changes gives
    // Changes, but they do not outrank a failure. In the last two rows the done text settles what
    // the outcome leaves open: "debt" gives Unverified and "passed" gives NoChange.
    const struct {
        std::optional<O> outcome;
        std::optional<QString> done;
        bool changes;
        R result;
        // A missing outcome alone is not a silent stop: with changes in the copy the same run
        // counts as Changes.
        bool silent;
        bool keepsWork;
        bool noted;
    } cases[] = {
        {O::Failed, none, true, R::Failed, false, true, false}, // a failure stays one; its work waits
        {O::Failed, none, false, R::Failed, false, false, false},
        {O::SucceededChanges, none, true, R::Changes, false, false, false},
        {O::SucceededNoChange, none, true, R::Changes, false, false, false},
        {std::nullopt, none, true, R::Changes, false, false, false},
        {O::SucceededResearch, none, false, R::Report, false, false, false},
        {O::SucceededNoChange, none, false, R::NoChange, false, false, false},
        {std::nullopt, none, false, R::Failed, true, false, false}, // never said how it ended
        {O::SucceededChanges, none, false, R::Unverified, false, false, true}, // claimed, nothing there
        {O::Blocked, u("debt"), false, R::Unverified, false, false, false},
        {O::NeedsInput, u("passed"), false, R::NoChange, false, false, false},
    };
    for (const auto& c : cases) {
        const ResultChoice choice = RunEnding::chooseResult(false, c.outcome, c.done, c.changes);
        // -1 stands for no outcome in the trace.
        SCOPED_TRACE(testing::Message() << (c.outcome ? int(*c.outcome) : -1) << " changes " << c.changes);
        EXPECT_EQ(choice.result, c.result);
        EXPECT_EQ(choice.silentStop, c.silent);
        EXPECT_EQ(choice.keepsWork, c.keepsWork);
        EXPECT_EQ(choice.note.has_value(), c.noted);
    }
}

TEST(RunResult, JobsByOutcomeAlone)
{
    const struct {
        std::optional<O> outcome;
        R result;
    } cases[] = {{O::SucceededChanges, R::Done}, {O::SucceededNoChange, R::NoChange}, {O::SucceededResearch, R::Report},
                 {O::Blocked, R::NeedsYou},      {O::NeedsInput, R::NeedsYou},         {O::Failed, R::Failed},
                 {std::nullopt, R::Failed}};
    for (const auto& c : cases) {
        // Both values must give the same answer, since a job has no copy whose changes could
        // count.
        for (const bool changes : {false, true}) {
            const ResultChoice choice = RunEnding::chooseResult(true, c.outcome, std::nullopt, changes);
            EXPECT_EQ(choice.result, c.result);
            EXPECT_EQ(choice.silentStop, !c.outcome.has_value());
        }
    }
}

TEST(RunResult, SummaryKeepsTheRunsOwnWhenNoChangeWasClaimedOverChanges)
{
    const std::optional<QString> engine = u("Nothing to do."), stored = u("Fixed the build."), blank = u(" \n ");
    // Only this call keeps the run's stored text. Each of the calls below differs from it in one
    // argument, and each falls back to the engine's text; a stored text of nothing but white space
    // counts as none.
    EXPECT_EQ(RunEnding::chooseSummary(false, O::SucceededNoChange, true, engine, stored), stored);
    EXPECT_EQ(RunEnding::chooseSummary(false, O::SucceededNoChange, true, engine, blank), engine);
    EXPECT_EQ(RunEnding::chooseSummary(false, O::SucceededNoChange, false, engine, stored), engine);
    EXPECT_EQ(RunEnding::chooseSummary(true, O::SucceededNoChange, true, engine, stored), engine);
    EXPECT_EQ(RunEnding::chooseSummary(false, O::SucceededChanges, true, engine, stored), engine);
}

TEST(RunResult, AGoneCopyEndsTheRunAndAnUnreadableOneIsTriedABoundedNumberOfTimes)
{
    using K = RunEnding::CopyVerdict::Kind;
    WorkCopyStatus read;
    read.exists = read.inspected = true;
    // It exists but was not inspected, which is what sets unreadable apart from gone.
    WorkCopyStatus unreadable;
    unreadable.exists = true;
    const WorkCopyStatus gone = WorkCopyStatus::missing();

    // Having no status at all is no reason to end the run.
    EXPECT_EQ(RunEnding::copyVerdict(std::nullopt, false, 0).kind, K::GoOn);
    EXPECT_EQ(RunEnding::copyVerdict(read, false, 0).kind, K::GoOn);
    EXPECT_EQ(RunEnding::copyVerdict(gone, true, 0).kind, K::EndMerged);
    const auto failed = RunEnding::copyVerdict(gone, false, 0);
    EXPECT_EQ(failed.kind, K::EndFailed);
    EXPECT_TRUE(failed.note && failed.note->contains(u("copy is gone")));
    // The last argument counts the attempts already made. With a limit of 3, for example, 0 and 1
    // would ask for another try and 2 would fail, so the limit includes the attempt being judged.
    for (int tries = 0; tries + 1 < RunEnding::kUnreadableCopyTries; ++tries)
        EXPECT_EQ(RunEnding::copyVerdict(unreadable, false, tries).kind, K::TryAgain) << tries;
    EXPECT_EQ(RunEnding::copyVerdict(unreadable, false, RunEnding::kUnreadableCopyTries - 1).kind, K::EndFailed);
}

TEST(RunResult, AMissingInstanceFailsOnlyAfterWholeReadingsLackedItForTheGracePeriod)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const auto at = [&](qint64 s) { return start.addSecs(s); };
    RunEnding::MissingInstance watch;
    EXPECT_FALSE(RunEnding::stoppedWithoutEnd(watch, true, false, start, at(900))) << "900 s after the start waits";
    EXPECT_FALSE(RunEnding::stoppedWithoutEnd(watch, true, false, start, at(901))) << "one reading is no proof";
    EXPECT_FALSE(RunEnding::stoppedWithoutEnd(watch, false, false, start, at(2000))) << "a failed listing says nothing";
    // This is 121 s after the reading at 900 s but only 120 s after the one at 901 s, and exactly
    // 120 s would still wait. So the absence is counted from the reading at 900 s: the wait after
    // the start holds back the verdict, not the count.
    EXPECT_TRUE(RunEnding::stoppedWithoutEnd(watch, true, false, start, at(900 + RunEnding::kMissingInstanceGraceSeconds + 1)));

    RunEnding::MissingInstance back;
    EXPECT_FALSE(RunEnding::stoppedWithoutEnd(back, true, false, start, at(1000)));
    EXPECT_FALSE(RunEnding::stoppedWithoutEnd(back, true, true, start, at(1050))) << "it came back";
    EXPECT_FALSE(back.missingSince);
    // 200 s after the first absence, which would be enough to fail. The sighting at 1,050 s
    // cleared the record, so the count begins again here.
    EXPECT_FALSE(RunEnding::stoppedWithoutEnd(back, true, false, start, at(1200)));
    RunEnding::MissingInstance unstarted;
    EXPECT_FALSE(RunEnding::stoppedWithoutEnd(unstarted, true, false, std::nullopt, at(5000)))
        << "a run that never started does not stop";
}

TEST(RunResult, EveryEndingTextHasUkrainianAndRussian)
{
    QStringList keys = test::uiTextKeys(u("src/automations/ending"));
    keys << test::uiTextKeys(u("src/automations/stopping"));
    // Guards the loop below, which would pass without checking anything if no texts were found.
    ASSERT_GE(keys.size(), 8);
    // The missing keys are joined and compared with an empty text, so a failure prints which ones
    // lack a translation.
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(u(":/i18n/automations_ending_%1.qm").arg(QString::fromLatin1(language)), keys)
                      .join(u'\n')
                      .toStdString(),
                  "")
            << language;
}

TEST(RunResult, ADatedRunWaitsForTheUserToStepAwayAtMostSixHours)
{
    const QDateTime due = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // Ten minutes past due, the idle time decides: 899 s still counts as present and 900 s as
    // away.
    EXPECT_TRUE(RunEnding::keepsWaitingForAway(due, 899, due.addSecs(600)));
    EXPECT_FALSE(RunEnding::keepsWaitingForAway(due, 900, due.addSecs(600)));
    EXPECT_TRUE(RunEnding::keepsWaitingForAway(due, 0, due.addSecs(21600))) << "6 hours past exactly still waits";
    EXPECT_FALSE(RunEnding::keepsWaitingForAway(due, 0, due.addSecs(21601))) << "and starts one second later while typing";
    EXPECT_FALSE(RunEnding::keepsWaitingForAway(std::nullopt, 0, due)) << "a manual or watch run does not wait";
}

} // namespace
} // namespace orvane::run_result_test
