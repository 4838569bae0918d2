/*
 * Checks the rules behind the detail screen by calling them directly, without showing a window.
 * Runs, facts, work copies and watch states are built in memory and handed in, and the returned
 * lines, texts, colours and actions are compared. Where day words are compared, the clock and time
 * zone are fixed, so the result does not hang on the machine. A DetailLanguage in a test's scope
 * puts a translation table in place for texts with plural forms. RecordingNeighbours takes the
 * place of the outside operations: its offered set decides which buttons may show, and its calls
 * list tells what was asked for.
 */
#include "DetailTestSupport.h"

#include "automations/views/detail/AutomationSummary.h"
#include "automations/views/detail/RunChangesSheet.h"
#include "automations/views/detail/DetailScreenRules.h"
#include "automations/views/detail/RunRowRules.h"

#include "model/common/UiText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace orvane::detailtest {
namespace {

using State = AutomationRun::State;
using Result = AutomationRun::Result;
using Action = RunRowRules::Action;
using Kind = DetailLine::Kind;

// A run with its own ids and nothing else filled in: no chat, no hand-off, no note. A test sets
// what its rule looks at. The default time is fixed, so runs made without one share the same
// moment.
AutomationRun bareRun(State state, std::optional<Result> result = {}, QDateTime created = test::utc("2025-03-02T09:00:00Z"))
{
    AutomationRun r;
    r.id = QUuid::createUuid();
    r.automationID = QUuid::createUuid();
    r.createdAt = created;
    r.state = state;
    r.result = result;
    return r;
}

// Runs are written newest first as state and result, and the expected lines as kind and number of
// runs in them. The numbers of a case add up to its runs.
struct LinesCase {
    const char* name;
    std::vector<std::pair<State, std::optional<Result>>> runs;
    std::vector<std::pair<Kind, std::size_t>> lines;
};

// Quiet runs are those that were skipped or finished with NoChange; the two kinds fold together. A
// failed run or one with changes breaks the row. Two skipped, one failed and three NoChange runs
// give folds of 2 and 3 with a single line between them, while one quiet run alone stays an
// ordinary line.
TEST(DetailScreenRules, FoldsOnlyTwoOrMoreQuietRunsInARow)
{
    const std::pair changes{State::Finished, std::optional(Result::Changes)};
    const std::pair nothing{State::Finished, std::optional(Result::NoChange)};
    // The empty optional is spelled out so that the pair gets the same type as the two above and
    // fits the table.
    const std::pair skipped{State::Skipped, std::optional<Result>()};
    const std::pair failed{State::Failed, std::optional<Result>()};
    const std::vector<LinesCase> cases{
        {"one quiet run between others", {changes, nothing, changes}, {{Kind::Run, 1}, {Kind::Run, 1}, {Kind::Run, 1}}},
        {"two quiet runs", {changes, nothing, skipped, changes}, {{Kind::Run, 1}, {Kind::Quiet, 2}, {Kind::Run, 1}}},
        {"quiet at both ends", {skipped, skipped, failed, nothing, nothing, nothing},
         {{Kind::Quiet, 2}, {Kind::Run, 1}, {Kind::Quiet, 3}}},
        {"a lone quiet run", {nothing}, {{Kind::Run, 1}}},
        {"none", {}, {}},
    };
    for (const LinesCase& c : cases) {
        std::vector<AutomationRun> runs;
        for (const auto& [state, result] : c.runs)
            runs.push_back(bareRun(state, result));
        const std::vector<DetailLine> lines = DetailScreenRules::lines(runs);
        // Has to stop the test, because the loop below uses the index of one list to read the
        // other.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        // Index of the first run in the present line. With one run, a fold of two and one run, it
        // goes 0, 1, 3.
        std::size_t at = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].kind, c.lines[i].first) << c.name << " line " << i;
            EXPECT_EQ(lines[i].runs.size(), c.lines[i].second) << c.name << " line " << i;
            // Newest first, and a fold is known by its newest run.
            EXPECT_EQ(lines[i].identity(), runs[at].id) << c.name;
            at += lines[i].runs.size();
        }
    }
}

// The counts are gathered over the whole fold however the runs are mixed: three NoChange and two
// skipped among five. A kind with no runs is left out with its comma. Days read from the oldest to
// the newest, and a fold within one day names that day once.
TEST(DetailScreenRules, WordsAFoldWithItsCountsAndDays)
{
    DetailLanguage english(QStringLiteral("en"));
    const QDateTime now = test::utc("2025-03-02T10:00:00Z");
    const TimeWords words(QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [now] { return now; });
    // One hour before 10:00 is 09:00 on the same day, and a day earlier is 1 March. The words
    // count days in UTC, so neither crosses midnight.
    const QDateTime today = now.addSecs(-3600);
    const QDateTime yesterday = now.addDays(-1);
    const std::vector<AutomationRun> five{bareRun(State::Finished, Result::NoChange, today),
                                          bareRun(State::Skipped, {}, today),
                                          bareRun(State::Finished, Result::NoChange, yesterday),
                                          bareRun(State::Skipped, {}, yesterday),
                                          bareRun(State::Finished, Result::NoChange, yesterday)};
    EXPECT_EQ(DetailScreenRules::quietSummary(five, words, QLocale(QStringLiteral("en"))),
              QStringLiteral("3 runs with nothing new, 2 skipped \u00b7 Yesterday \u2013 Today"));
    const std::vector<AutomationRun> skippedToday{bareRun(State::Skipped, {}, today), bareRun(State::Skipped, {}, today)};
    EXPECT_EQ(DetailScreenRules::quietSummary(skippedToday, words, QLocale(QStringLiteral("en"))),
              QStringLiteral("2 skipped \u00b7 Today"));
    const std::vector<AutomationRun> oneOfEach{bareRun(State::Finished, Result::NoChange, today),
                                               bareRun(State::Skipped, {}, today)};
    EXPECT_EQ(DetailScreenRules::quietSummary(oneOfEach, words, QLocale(QStringLiteral("en"))),
              QStringLiteral("1 run with nothing new, 1 skipped \u00b7 Today"));
}

TEST(DetailScreenRules, FoldCountsTakeUkrainianPluralForms)
{
    DetailLanguage ukrainian(QStringLiteral("uk"));
    // Without the table the texts would come out untranslated and the comparison below would fail
    // for a reason that is hard to see.
    ASSERT_TRUE(ukrainian.loaded());
    const QDateTime now = test::utc("2025-03-02T10:00:00Z");
    const TimeWords words(QLocale(QStringLiteral("uk_UA")), QTimeZone::utc(), [now] { return now; });
    std::vector<AutomationRun> fold;
    // Five and one take different plural forms in Ukrainian, so one summary tries two of them.
    // Only its beginning is compared, which leaves the day words out.
    for (int i = 0; i < 5; ++i)
        fold.push_back(bareRun(State::Finished, Result::NoChange, now.addSecs(-60)));
    fold.push_back(bareRun(State::Skipped, {}, now.addSecs(-60)));
    const QString text = DetailScreenRules::quietSummary(fold, words, QLocale(QStringLiteral("uk")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("5 запусків без нового, 1 пропущено \u00b7 "))) << text.toStdString();
}

// Width 0 means the screen has not been measured yet and counts as wide. From 1 to 599 the header
// is stacked; 600 itself is already wide.
TEST(DetailScreenRules, HeaderStacksBelowSixHundredAndIsWideUnmeasured)
{
    for (const auto& [width, narrow] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {599, true}, {600, false}, {1200, false}})
        EXPECT_EQ(DetailScreenRules::headerIsNarrow(width), narrow) << width;
}

// Three runs go in and one id comes out. The second has been seen already, and the third came to
// its end with a Failed result, which is not the Failed state.
TEST(DetailScreenRules, MarksSeenOnlyUnseenRunsThatFailedThemselves)
{
    AutomationRun failed = bareRun(State::Failed);
    AutomationRun failedSeen = bareRun(State::Failed);
    failedSeen.seen = true;
    AutomationRun finishedFailed = bareRun(State::Finished, Result::Failed);
    EXPECT_EQ(DetailScreenRules::failedRunsToMarkSeen({failed, failedSeen, finishedFailed}), std::vector<QUuid>{failed.id});
}

// With 31 runs the last, oldest one is dropped and the first stays first.
TEST(DetailScreenRules, TheStripTakesTheNewestThirty)
{
    std::vector<AutomationRun> runs;
    for (int i = 0; i < 31; ++i)
        runs.push_back(bareRun(State::Finished, Result::Done));
    const auto strip = DetailScreenRules::stripRuns(runs);
    ASSERT_EQ(strip.size(), 30u);
    EXPECT_EQ(strip.front().id, runs.front().id);
    // The name is put into the title exactly as written; markup in it is neither escaped nor
    // removed here.
    EXPECT_EQ(DetailScreenRules::deleteTitle(QStringLiteral("<b>A & B</b>")), QStringLiteral("Delete “<b>A & B</b>”?"));
}

// ---- the summary ----

struct SummaryFixture {
    QDateTime now = test::utc("2025-03-02T10:00:00Z");
    // The clock is read through this fixture's address, so a copied fixture would go on reading
    // the time of the first one. The tests build it in place and do not move it.
    TimeWords words{QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [this] { return now; }};
    Automation automation;
    AutomationSummary::Inputs inputs;
    SummaryFixture()
    {
        automation.id = QUuid::createUuid();
        automation.brief = QStringLiteral("x");
        // Paths under this folder are shortened to start with "~".
        inputs.home = QStringLiteral("/home/ada");
    }
    // The summary is worked out anew on every call, so a test can change the automation or the
    // inputs and ask again.
    [[nodiscard]] QStringList texts() const
    {
        QStringList out;
        for (const SummaryLine& line : AutomationSummary::settingsSummary(automation, inputs, words, QLocale(QStringLiteral("en"))))
            out << line.text;
        return out;
    }
};

// The folders and tools stay set through all three modes, but their lines appear for Job alone.
// The first text is empty in each list because neither a product nor a project is given.
TEST(AutomationSummary, JobsListTheirFoldersAndToolsAndBranchesNever)
{
    SummaryFixture f;
    // The empty entry is skipped and leaves no stray comma. The path under the home folder becomes
    // ~/Notes; the one outside it is shown whole.
    f.automation.readFolders = QStringList{QStringLiteral("/home/ada/Notes"), QString(), QStringLiteral("/srv/<b>")};
    f.automation.allowedTools = QStringList{QStringLiteral("mcp__github"), QString()};
    f.automation.workMode = AutomationWorkMode::Job;
    EXPECT_EQ(f.texts(), (QStringList{QString(), u"Each run does the job in a folder of its own, with no git and nothing to merge"_qs,
                                      u"Reads ~/Notes, /srv/<b>"_qs, u"May use mcp__github without asking"_qs,
                                      u"No report: you hear about it only when it fails or needs you"_qs}));
    f.automation.workMode = AutomationWorkMode::Branch;
    // An empty base branch is worded as the default branch instead of leaving a gap in the
    // sentence.
    f.automation.baseBranch = QString();
    EXPECT_EQ(f.texts(), (QStringList{QString(), u"Each run starts from the default branch in a copy of its own"_qs,
                                      u"Writes a report after a run that did something"_qs}));
    f.automation.workMode = AutomationWorkMode::CheckOnly;
    // The space at the end of the name is kept, hence the two spaces before "in" below.
    f.automation.baseBranch = QStringLiteral("release ");
    // Adds a line of its own between the way of working and the report.
    f.automation.confirmFirst = true;
    EXPECT_EQ(f.texts(), (QStringList{QString(), u"Each run checks release  in a copy of its own and leaves nothing to merge"_qs,
                                      u"Asks you before each run"_qs, u"Writes a report after a run that did something"_qs}));
}

// Equal names are written once. Different names are joined with a middle dot, product first. The
// path comes from the project, so without one there is no subtitle.
TEST(AutomationSummary, NamesTheProductAndProjectOnceWithThePathBelow)
{
    SummaryFixture f;
    Product product;
    product.name = QStringLiteral("Shop & <b>co</b>");
    Project project;
    project.name = product.name;
    project.path = QStringLiteral("/home/ada/src/shop");
    f.inputs.product = product;
    f.inputs.project = project;
    SummaryLine where = AutomationSummary::settingsSummary(f.automation, f.inputs, f.words, QLocale()).front();
    EXPECT_EQ(where.text, QStringLiteral("Shop & <b>co</b>"));
    EXPECT_EQ(where.subtitle, std::optional(QStringLiteral("~/src/shop")));
    project.name = QStringLiteral("web");
    f.inputs.project = project;
    EXPECT_EQ(AutomationSummary::settingsSummary(f.automation, f.inputs, f.words, QLocale()).front().text,
              QStringLiteral("Shop & <b>co</b> \u00b7 web"));
    f.inputs.project.reset();
    where = AutomationSummary::settingsSummary(f.automation, f.inputs, f.words, QLocale()).front();
    EXPECT_EQ(where.text, QStringLiteral("Shop & <b>co</b>"));
    EXPECT_FALSE(where.subtitle);
}

TEST(AutomationSummary, TellsTheNextThreeRuns)
{
    SummaryFixture f;
    // Four times are given and three are expected, so the last must be left out.
    f.inputs.next = {f.now.addSecs(3600), f.now.addDays(1), f.now.addDays(2), f.now.addDays(3)};
    const QStringList texts = f.texts();
    QStringList dates;
    // The expected text is put together with the same words object. The test is therefore about
    // which runs are named and how they are joined, not about how a date is written.
    for (int i = 0; i < 3; ++i)
        dates << f.words.dayLabel(f.inputs.next[std::size_t(i)]) + u", "_s + f.words.time(f.inputs.next[std::size_t(i)]);
    EXPECT_EQ(texts.last(), u"Next: "_s + dates.join(u" \u00b7 "_s))
        << texts.last().toStdString();
}

// The watch is taken through its life in order: never looked, looked without a baseline,
// baselined, then with finds and with an error. The lambda reads watch by reference, so every call
// sees the latest change.
TEST(AutomationSummary, WatchStatusSaysHowTheWatchIsDoing)
{
    SummaryFixture f;
    WatchState watch;
    const auto lines = [&] { return AutomationSummary::watchStatus(watch, f.words, QLocale(QStringLiteral("en"))); };
    EXPECT_EQ(lines().front().text, QStringLiteral("Has not looked yet"));
    watch.lastCheckedAt = f.now.addSecs(-120);
    EXPECT_EQ(lines().front().text, QStringLiteral("Learning what is already there"));
    watch.baselined = true;
    EXPECT_EQ(lines().front().text, QStringLiteral("Last looked Today, ") + f.words.time(f.now.addSecs(-120)));
    // Finds add a second line; the first goes on telling when the watch last looked.
    watch.pending.resize(3);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1].text, QStringLiteral("3 found, gathering before a run"));
    EXPECT_EQ(lines()[1].color, AutomationColor::Lime);

    // An error takes over the first line, although the watch has a last look and a baseline. The
    // text is passed on as it came, markup included.
    watch.lastError = QStringLiteral("<img src=x> & the feed said no");
    watch.lastErrorFix = WatchFix::CalendarPrivacy;
    SummaryLine error = lines().front();
    EXPECT_EQ(error.text, *watch.lastError);
    EXPECT_EQ(error.color, AutomationColor::Amber);
    // Meetings come from a folder of calendar files here: the fix chooses it.
    ASSERT_TRUE(error.fix);
    EXPECT_EQ(error.fix->title, QStringLiteral("Choose the calendar folder…"));
    EXPECT_EQ(error.fix->action, SummaryLine::Fix::Action::ChooseCalendarFolder);
    // The error line stays; only its button goes.
    watch.lastErrorFix = WatchFix::AutomationPrivacy;
    EXPECT_FALSE(lines().front().fix) << "this desktop has no privacy pane to open";
    watch.lastErrorFix = WatchFix::OpenMail;
    error = lines().front();
    ASSERT_TRUE(error.fix);
    EXPECT_EQ(error.fix->title, QStringLiteral("Open Mail"));
    // A bare mailto: address names no recipient and just opens the mail program.
    EXPECT_EQ(error.fix->url, QUrl(QStringLiteral("mailto:")));
}

// The first revision gets no text at all, so nobody sees a version before there has been a change.
TEST(AutomationSummary, TheVersionShowsFromTheSecondRevision)
{
    EXPECT_FALSE(AutomationSummary::versionText(1));
    EXPECT_EQ(AutomationSummary::versionText(2), std::optional(QStringLiteral("version 2")));
}

// ---- the run row ----

struct ActionCase {
    const char* name;
    State state;
    std::optional<Result> result;
    // True gives the run a fresh chat id in the loop below.
    bool chat;
    std::optional<AutomationRun::Handoff> handoff;
    // What the row knows beyond the run itself: its work copy, reports, artifacts and whether
    // something holds it back.
    RunRowRules::Facts facts;
    // Compared as a whole list, so the order of the buttons counts as much as which ones are
    // there.
    std::vector<Action> actions;
};

TEST(RunRowRules, ActionsFollowTheRunsState)
{
    using H = AutomationRun::Handoff;
    // Two copies that differ in state alone: one still waits to be merged, the other has been
    // removed.
    WorkCopy live;
    live.state = WorkCopy::State::Waiting;
    live.baseRef = QStringLiteral("main");
    WorkCopy gone = live;
    gone.state = WorkCopy::State::Removed;
    const RunRowRules::Facts none;
    RunRowRules::Facts liveCopy;
    liveCopy.copy = live;
    RunRowRules::Facts liveCopyReport = liveCopy;
    liveCopyReport.hasReport = true;
    RunRowRules::Facts goneCopy;
    goneCopy.copy = gone;
    RunRowRules::Facts report;
    report.hasReport = true;
    // Both flags are set on purpose. A report that exists wins over one being written, so the
    // "report first" case expects Report and not WritingReport.
    report.writingReport = true;
    RunRowRules::Facts writing;
    // With no report yet, the row says that it is being written, but just for a run that has a
    // chat; without one the list is empty.
    writing.writingReport = true;
    RunRowRules::Facts artifacts;
    artifacts.hasArtifacts = true;
    RunRowRules::Facts held;
    held.heldForReadiness = true;
    RunRowRules::Facts working = liveCopy;
    // A copy whose chat is still at work offers nothing that would touch it; Open alone remains.
    working.stillWorking = QStringLiteral("It is still working. Wait for it to finish.");

    // For finished runs with changes the copy decides. With a live copy they can be looked at and
    // merged; with a removed one, or no record of a copy, MarkHandled takes that place. A missing
    // hand-off counts as waiting, and once merged just Open is left even though the copy is live.
    const std::vector<ActionCase> cases{
        {"waits for approval", State::AwaitingApproval, {}, false, {}, none, {Action::Start, Action::Skip}},
        {"waits for the user away", State::AwaitingAway, {}, true, {}, none, {Action::Start, Action::Skip}},
        {"preparing", State::Preparing, {}, true, {}, none, {}},
        {"held back by the readiness checks", State::Preparing, {}, false, {}, held, {Action::Readiness, Action::Stop}},
        {"skipped", State::Skipped, {}, false, {}, none, {}},
        {"running", State::Running, {}, true, {}, none, {Action::Open, Action::Stop}},
        {"failed with a chat", State::Failed, {}, true, {}, none, {Action::Open}},
        {"failed without a chat", State::Failed, {}, false, {}, none, {}},
        {"needs you, even with a report", State::Finished, Result::NeedsYou, true, {}, report, {Action::Open, Action::Stop}},
        {"changes in a live copy", State::Finished, Result::Changes, true, H::Waiting, liveCopyReport,
         {Action::Changes, Action::Merge, Action::Report, Action::ShowCopy, Action::Open, Action::Discard}},
        {"changes whose copy is gone", State::Finished, Result::Changes, false, H::Waiting, goneCopy,
         {Action::MarkHandled, Action::Open, Action::Discard}},
        {"changes without a copy record", State::Finished, Result::Changes, true, H::Waiting, none,
         {Action::MarkHandled, Action::Open, Action::Discard}},
        {"changes while the chat still answers", State::Finished, Result::Changes, true, H::Waiting, working, {Action::Open}},
        {"changes with no hand-off recorded wait too", State::Finished, Result::Changes, true, std::nullopt, liveCopy,
         {Action::Changes, Action::Merge, Action::ShowCopy, Action::Open, Action::Discard}},
        {"changes merged", State::Finished, Result::Changes, true, H::Merged, liveCopy, {Action::Open}},
        {"report first", State::Finished, Result::Report, true, {}, report, {Action::Report, Action::Open}},
        {"report being written", State::Finished, Result::Done, true, {}, writing, {Action::WritingReport, Action::Open}},
        {"report written by a run without chat", State::Finished, Result::Done, false, {}, writing, {}},
        {"evidence only", State::Finished, Result::Unverified, false, {}, artifacts, {Action::Evidence}},
    };
    for (const ActionCase& c : cases) {
        AutomationRun run = bareRun(c.state, c.result);
        if (c.chat)
            run.chatID = QUuid::createUuid();
        run.handoff = c.handoff;
        EXPECT_EQ(RunRowRules::allActions(run, c.facts), c.actions) << c.name;
    }
}

// allActions says what the run's state permits; actions then drops what the neighbours do not
// offer. Here Merge disappears from between Changes and ShowCopy, and the rest keep their order.
TEST(RunRowRules, ActionsWhoseOperationIsNotGivenAreHidden)
{
    RecordingNeighbours n;
    n.offered.remove(Offer::MergeRunCopy);
    // The same Start button depends on different operations. A run waiting for the user to be away
    // needs PrepareRun and so loses it, while one waiting for approval keeps it.
    n.offered.remove(Offer::PrepareRun);
    AutomationRun run = bareRun(State::Finished, Result::Changes);
    run.handoff = AutomationRun::Handoff::Waiting;
    RunRowRules::Facts facts;
    WorkCopy live;
    live.state = WorkCopy::State::Active;
    facts.copy = live;
    EXPECT_EQ(RunRowRules::actions(run, facts, n),
              (std::vector{Action::Changes, Action::ShowCopy, Action::Open, Action::Discard}));
    // Starting a run that waits for the user away needs the preparation; approving does not.
    EXPECT_EQ(RunRowRules::actions(bareRun(State::AwaitingAway), {}, n), std::vector{Action::Skip});
    EXPECT_EQ(RunRowRules::actions(bareRun(State::AwaitingApproval), {}, n), (std::vector{Action::Start, Action::Skip}));
}

// One run is changed step by step, so each pair of checks shows what a single fact does to the
// button. A chat that wants an answer changes both the label and the role of Open.
TEST(RunRowRules, ButtonsReadAsTheRunStands)
{
    AutomationRun run = bareRun(State::Running);
    run.chatID = QUuid::createUuid();
    RunRowRules::Facts facts;
    EXPECT_EQ(RunRowRules::button(Action::Open, run, facts).label, QStringLiteral("Open conversation"));
    EXPECT_EQ(RunRowRules::button(Action::Open, run, facts).role, kit::ButtonRole::Secondary);
    facts.chatWantsAnswer = true;
    EXPECT_EQ(RunRowRules::button(Action::Open, run, facts).label, QStringLiteral("Answer"));
    EXPECT_EQ(RunRowRules::button(Action::Open, run, facts).role, kit::ButtonRole::Primary);
    WorkCopy copy;
    copy.baseRef = QStringLiteral("<b>main</b>");
    facts.copy = copy;
    EXPECT_EQ(RunRowRules::button(Action::Merge, run, facts).label, QStringLiteral("Merge into <b>main</b>"));
    facts.copy.reset();
    EXPECT_EQ(RunRowRules::button(Action::Merge, run, facts).label, QStringLiteral("Merge into "));
    // The report button stands out when the report is the run's result, and is secondary when the
    // run was about something else.
    run.result = Result::Report;
    EXPECT_EQ(RunRowRules::button(Action::Report, run, facts).role, kit::ButtonRole::Primary);
    run.result = Result::Done;
    EXPECT_EQ(RunRowRules::button(Action::Report, run, facts).role, kit::ButtonRole::Secondary);
    EXPECT_FALSE(RunRowRules::button(Action::MarkHandled, run, facts).help.isEmpty());
}

// A removed copy and no copy at all get the same message, since there is no branch left to delete.
// The long text applies while the copy is there.
TEST(RunRowRules, DiscardAndMergeTexts)
{
    WorkCopy copy;
    copy.baseRef = QStringLiteral("main");
    copy.state = WorkCopy::State::Waiting;
    EXPECT_EQ(RunRowRules::discardMessage(copy), QStringLiteral("The changes and their branch are deleted. Your folder is not touched."));
    copy.state = WorkCopy::State::Removed;
    EXPECT_TRUE(RunRowRules::discardMessage(copy).startsWith(QStringLiteral("The run is marked thrown away")));
    EXPECT_TRUE(RunRowRules::discardMessage(std::nullopt).startsWith(QStringLiteral("The run is marked thrown away")));
    // The copy is still in the Removed state here: the toast goes by the integrating time, not by
    // the state. Unset means merged, set means that the chat is doing it, and no copy gives no
    // toast.
    EXPECT_EQ(RunRowRules::mergeToast(copy), std::optional(QStringLiteral("Merged into main")));
    copy.integrating = test::utc("2025-03-02T10:00:00Z");
    EXPECT_EQ(RunRowRules::mergeToast(copy),
              std::optional(QStringLiteral("It could not be merged by itself, so the chat is merging it.")));
    EXPECT_FALSE(RunRowRules::mergeToast(std::nullopt));
}

// "Start now" acts on the stored run: a row showing a run that waited for the user to step
// away, which the tick has begun meanwhile, must not set it preparing and brief it again.
TEST(RunRowRules, StartActsOnlyWhileTheStoredRunStillWaits)
{
    DetailFixture f(QStringLiteral("detail-start"));
    RecordingNeighbours n;
    const Automation a = f.automation();
    const AutomationRun away = f.run(a, State::AwaitingAway);
    const AutomationRun approval = f.run(a, State::AwaitingApproval);
    const AutomationRun begun = f.run(a, State::AwaitingAway);
    // The run moves on in the store alone; its id is all that start() is given, so the state has
    // to be looked up there.
    f.store().updateRun(begun.id, [](AutomationRun& r) { r.state = State::Running; });

    RunRowRules::start(f.store(), begun.id, n);
    // Neither the stored state nor the neighbours may be touched for a run that has already begun.
    EXPECT_EQ(f.store().run(begun.id)->state, State::Running);
    EXPECT_TRUE(n.calls.isEmpty());

    RunRowRules::start(f.store(), away.id, n);
    // A run that waited for the user to be away is set to Preparing in the store and handed to
    // prepare; one that waited for approval goes through approve instead. The list below holds
    // both calls in that order.
    EXPECT_EQ(f.store().run(away.id)->state, State::Preparing);
    RunRowRules::start(f.store(), approval.id, n);
    EXPECT_EQ(n.calls, (QStringList{u"prepare "_s + away.id.toString(QUuid::WithoutBraces),
                                    u"approve "_s + approval.id.toString(QUuid::WithoutBraces)}));
    // An id that is not in the store is passed over: the count stays at the two calls made before.
    RunRowRules::start(f.store(), QUuid::createUuid(), n);
    EXPECT_EQ(n.calls.size(), 2);
}

// ---- the copy-changes sheet ----

TEST(CopyChangesRules, CountsFilesAndNamesTheBranch)
{
    // A file counts where a line begins with "diff --git" and a space. That holds for a/a, a/b and
    // a/c, so 3. The line with "gitx" lacks the space, the one before "c" is indented, and the
    // stat line at the top does not count.
    const QString diff = u" a | 1 +\n\ndiff --git a/a b/a\n+x\ndiff --gitx\n diff --git c\ndiff --git a/b b/b\ndiff --git a/c b/c\n"_s;
    EXPECT_EQ(CopyChangesRules::changedFiles(diff), 3);
    EXPECT_EQ(CopyChangesRules::changedFiles(QString()), 0);
    WorkCopy copy;
    copy.branch = QStringLiteral("orvane/x");
    copy.baseRef = QStringLiteral("main");
    // Sixteen characters are cut to the first eight in the line below; the shorter "abc" further
    // down is shown whole.
    copy.baseSHA = QStringLiteral("0123456789abcdef");
    EXPECT_EQ(CopyChangesRules::branchLine(copy), QStringLiteral("Branch orvane/x, started from main (01234567)"));
    copy.baseSHA = QStringLiteral("abc");
    EXPECT_EQ(CopyChangesRules::branchLine(copy), QStringLiteral("Branch orvane/x, started from main (abc)"));
    // Spaces, tabs and both line endings alone make a blank diff; a single other character ends
    // that.
    EXPECT_TRUE(CopyChangesRules::isBlank(u"\n \r\n\t"_s));
    EXPECT_FALSE(CopyChangesRules::isBlank(u"\n+x"_s));
}

// The texts to look for are gathered from the sources, so a new one without a translation fails
// here without this test being edited.
TEST(DetailTexts, TablesAreComplete)
{
    QStringList keys = test::uiTextKeys(QStringLiteral("src/automations/views/detail"));
    // Guards against a scan that finds little or nothing, for instance after the folder has moved:
    // an empty list of keys would have no untranslated ones and pass.
    ASSERT_GE(keys.size(), 40);
    // The counted texts are added by hand, so they are checked along with those the scan finds.
    keys << u"%lld runs with nothing new"_s << u"%lld skipped"_s << u"%lld changed files"_s;
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(u":/i18n/automation_detail_%1.qm"_s.arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
    // The English table words the one text that names a Mac place for this desktop.
    DetailLanguage english(QStringLiteral("en"));
    EXPECT_EQ(uiText("Show in Finder"), QStringLiteral("Show in Files"));
}

} // namespace
} // namespace orvane::detailtest
