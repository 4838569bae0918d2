/*
 * Drives DecisionPanelState against the fixture's desk and temporary report folders, checking the
 * answers it shows, the texts around them, what it sends and what it leaves in the answer log. A
 * test makes a PanelWorld, puts a panel on its report and calls load() before editing, because
 * that sets up the answers. Edits go through the panel into the log's draft; askToSend() prepares
 * a sending and send() carries it out. Panel and test share one log through the desk, so a sending
 * made elsewhere reaches an open panel, and a later panel finds an earlier one's answers.
 */
#include "DecisionsTestSupport.h"

#include "decisions/DecisionLogs.h"
#include "decisions/DecisionPanelState.h"
#include "persistence/TimeWords.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// A report with three decisions whose chat lists it.
struct PanelWorld {
    DecisionsFixture fixture;
    // Must stay declared before report: members are initialised in the order of declaration, and
    // the path of the report is built from this one.
    QString folder;
    QString report;
    // Stays default-constructed when the world is made without a chat.
    Chat chat;

    explicit PanelWorld(const QString& name, bool withChat = true)
        : fixture(name)
        , folder(makeTempDir(name + u("-project")))
        , report(QDir(folder).filePath(u("report.html")))
    {
        writeFile(report, "<p>report</p>");
        // The decisions have to lie in the report's own folder under this name. Tests rewrite this
        // file to change what the panel reads.
        writeFile(QDir(folder).filePath(u("decisions.json")), threeItems());
        if (withChat) {
            chat = fixture.chatWorkingIn(folder, u("run-1"), u("Launch chat"));
            fixture.model->conversations().noteReportPosted(chat.id, report);
        }
    }

    // Asks the desk anew at each call, so a test sees what the panel saved since the last one.
    [[nodiscard]] DecisionAnswerLog log() const { return fixture.desk->logs().answerLog(report); }
    // Answers sent from somewhere else (the phone), on top of the log's last sending.
    DecisionSubmission sendFromPhone(DecisionAnswers answers)
    {
        // The revision is taken from the file as it stands at the call, so the sending fits
        // whatever the test wrote last.
        const auto set = DecisionSet::parse(readFile(QDir(folder).filePath(u("decisions.json"))));
        // Naming the log's last submission makes a second sending from the phone follow the first
        // one instead of conflicting with it.
        const auto sent = fixture.desk->sending().submit(
            {report, std::move(answers), set->revision, log().lastSubmissionID(), QUuid::createUuid(), u("phone")});
        EXPECT_TRUE(sent.has_value());
        return *sent;
    }
};

} // namespace

TEST(DecisionPanelState, AFreshReportOpensWithNothingChosen)
{
    PanelWorld world(u("panel-fresh"));
    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    ASSERT_TRUE(state.set().has_value());
    EXPECT_EQ(state.answers(), DecisionAnswers{});
    EXPECT_EQ(state.progressText(), u("Decided: 0 of 3"));
    EXPECT_EQ(state.sendTitle(), u("Send"));
    EXPECT_FALSE(state.canSend());
    EXPECT_EQ(state.footerNote(), u("Undecided items stay undecided: nothing is started on them."));
    EXPECT_TRUE(state.anyRecommended());
    EXPECT_EQ(world.fixture.desk->logs().version(), 0) << "opening keeps no draft";
}

// The phone sends while "Nova" is still offered, then the file changes, and the panel is made
// last, so its load has to fit old answers to new items.
TEST(DecisionPanelState, ALastSendingIsShownFittedToTheItems)
{
    PanelWorld world(u("panel-sent"));
    // The braces of DecisionAnswers hold the choices, the comments and the general note, in that
    // order: "a" is Yes, "b" is Nova with the comment "short", and the note is empty.
    const DecisionSubmission sent = world.sendFromPhone({{{u("a"), u("Yes")}, {u("b"), u("Nova")}}, {{u("b"), u("short")}}, {}});
    // The file changes: "b" loses the label that was chosen.
    writeFile(QDir(world.folder).filePath(u("decisions.json")),
              threeItems().replace(R"(["Orbit","Comet","Nova"])", R"(["Orbit","Comet"])"));
    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    // The choice for "b" is dropped because its label is gone, while the comment on "b" does not
    // depend on the labels and stays. That leaves one decided item of three.
    EXPECT_EQ(state.answers(), (DecisionAnswers{{{u("a"), u("Yes")}}, {{u("b"), u("short")}}, {}}));
    EXPECT_EQ(state.openComments(), QSet<QString>{u("b")});
    EXPECT_EQ(state.progressText(), u("Decided: 1 of 3 · sent at ") + TimeWords::shared().time(sent.sentAt));
    EXPECT_EQ(state.footerNote(), u("This is what you sent. Change anything to send a correction."));
    EXPECT_EQ(state.sendTitle(), u("Send a correction"));
    // The answers shown now lack the Nova that was sent, but a choice lost to the file is not an
    // edit, so there is nothing to correct.
    EXPECT_FALSE(state.canSend());
    EXPECT_FALSE(state.unseenSubmission().has_value()) << "what was there at opening counts as seen";

    state.choose(u("c"), u("Later"));
    EXPECT_TRUE(state.canSend());
    EXPECT_EQ(world.log().draft.choices.value(u("c")), u("Later")) << "a change is kept as the user's draft";
    EXPECT_EQ(world.log().draftIsHis, true);
    state.choose(u("c"), u("Later"));
    // The key is taken out of the map rather than kept with an empty value, which is what lets the
    // answers compare equal to the sent ones again.
    EXPECT_FALSE(state.answers().choices.contains(u("c"))) << "a second click un-decides";
    EXPECT_FALSE(state.canSend());
    EXPECT_EQ(world.log().draftIsHis, std::nullopt) << "back to what was sent: the draft is cleared";
}

// Follows a draft from typing to a second panel: an emptied comment disappears, blanks are stored
// but give nothing to send, and the unsent answers outlive the panel they were made in.
TEST(DecisionPanelState, CommentsAndTheDraftOfTheUser)
{
    PanelWorld world(u("panel-draft"));
    {
        // This panel is destroyed at the end of the block, so the next one can get the answers
        // from nowhere but the log.
        DecisionPanelState state(*world.fixture.desk, world.report);
        state.load();
        state.toggleComment(u("a"));
        EXPECT_TRUE(state.openComments().contains(u("a")));
        state.setComment(u("a"), u("x"));
        state.setComment(u("a"), QString());
        EXPECT_FALSE(state.answers().comments.contains(u("a")));
        state.setComment(u("a"), u("   "));
        EXPECT_EQ(state.answers().comments.value(u("a")), u("   ")) << "stored as typed";
        state.setGeneral(u("\n"));
        EXPECT_FALSE(state.canSend()) << "only blanks";
        // A real choice beside the blanks, so the draft to be restored holds one value of each
        // kind.
        state.choose(u("b"), u("Comet"));
        // Reading the file again in the same panel keeps the answers on screen.
        state.askToSend();
        state.cancelSending();
        EXPECT_EQ(state.answers().choices.value(u("b")), u("Comet"));
    }
    DecisionPanelState again(*world.fixture.desk, world.report);
    again.load();
    EXPECT_EQ(again.answers(), (DecisionAnswers{{{u("b"), u("Comet")}}, {{u("a"), u("   ")}}, u("\n")}))
        << "a new panel restores the unsent answers";
}

// Sends twice from one panel. After the first sending the panel takes over the answers as sent,
// which makes them the base that the second one corrects.
TEST(DecisionPanelState, SendingPostsTheMessageAndShowsWhatWasSent)
{
    PanelWorld world(u("panel-send"));
    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    state.choose(u("a"), u("Yes"));
    state.toggleComment(u("b"));
    // The outer blanks are there to be cut: "  maybe Nova  " is sent, and afterwards shown, as
    // "maybe Nova".
    state.setComment(u("b"), u("  maybe Nova  "));
    // Opens the field of "a" without typing in it, so the check after the sending can tell that an
    // empty field closes again.
    state.toggleComment(u("a"));
    state.askToSend();
    EXPECT_TRUE(state.confirming());
    EXPECT_EQ(state.confirmationHeading(), u("This goes to the chat “Launch chat” as your message"));
    EXPECT_TRUE(state.preview().startsWith(u("My decisions on “Launch plan”:\n1. Ship the beta — Yes\n")));
    state.send();
    EXPECT_FALSE(state.confirming());
    EXPECT_EQ(state.problem(), std::nullopt);
    ASSERT_EQ(world.fixture.neighbours->sends.size(), 1u);
    // Stops the test here when there is no toast, since back() on an empty list is undefined.
    ASSERT_FALSE(world.fixture.model->toasts().isEmpty());
    EXPECT_EQ(world.fixture.model->toasts().back().text, u("Decisions sent to the chat."));
    EXPECT_EQ(state.answers().comments.value(u("b")), u("maybe Nova")) << "the answers are what was sent";
    EXPECT_EQ(state.openComments(), QSet<QString>{u("b")}) << "open exactly where a comment was sent";
    EXPECT_EQ(state.sendTitle(), u("Send a correction"));
    EXPECT_FALSE(state.canSend());
    EXPECT_EQ(state.footerNote(), u("This is what you sent. Change anything to send a correction."));

    state.choose(u("c"), u("No"));
    state.askToSend();
    EXPECT_TRUE(state.preview().startsWith(u("Corrected decisions on “Launch plan”")));
    state.send();
    EXPECT_EQ(world.fixture.neighbours->sends.size(), 2u);
    // The correction names the first sending as its base, which chains the two in the log.
    EXPECT_EQ(world.log().submissions.back().basedOn, world.log().submissions.front().id);
}

// Runs once with an untouched panel and once with an unsent edit, because acknowledging treats
// them differently: the first takes over the phone's answers, the second keeps its own.
TEST(DecisionPanelState, AnAnswerFromThePhoneIsShownUntilAcknowledged)
{
    for (const bool edited : {false, true}) {
        PanelWorld world(edited ? u("panel-phone-edited") : u("panel-phone"));
        world.sendFromPhone({{{u("a"), u("Yes")}}, {}, {}});
        DecisionPanelState state(*world.fixture.desk, world.report);
        state.load();
        if (edited)
            state.choose(u("b"), u("Orbit"));
        int changes = 0;
        // Connected after the load and the edit, so the signals counted come from the phone's
        // sending alone.
        QObject::connect(&state, &DecisionPanelState::changed, [&] { ++changes; });
        const DecisionSubmission phone = world.sendFromPhone({{{u("a"), u("Wait")}}, {}, u("from the train")});
        EXPECT_GT(changes, 0) << "the panel hears of the phone's sending";
        ASSERT_TRUE(state.unseenSubmission().has_value());
        EXPECT_EQ(state.unseenSubmission()->id, phone.id);
        EXPECT_FALSE(state.canSend());
        // Called although the button is off, to show that send() itself refuses while another
        // device's sending is unseen.
        state.send();
        ASSERT_TRUE(state.problem().has_value());
        EXPECT_EQ(state.problem()->code, DecisionRefusal::Code::Conflict);

        state.acknowledgeOtherDevice();
        EXPECT_FALSE(state.unseenSubmission().has_value());
        EXPECT_EQ(state.problem(), std::nullopt);
        if (edited) {
            EXPECT_EQ(state.answers().choices.value(u("b")), u("Orbit")) << "edits on screen are never overwritten";
            // The choice for "b" is not in what the phone sent, so there is still something to
            // send.
            EXPECT_TRUE(state.canSend());
        } else {
            EXPECT_EQ(state.answers(), (DecisionAnswers{{{u("a"), u("Wait")}}, {}, u("from the train")}));
            EXPECT_FALSE(state.canSend());
        }
    }
}

// The file changes between askToSend() and send(). The refusal loads the new items but keeps the
// answers, so the user can confirm again without redoing them.
TEST(DecisionPanelState, AStaleRefusalReadsTheFileAgain)
{
    PanelWorld world(u("panel-stale"));
    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    state.choose(u("a"), u("Yes"));
    // The agent rewrites the file while the sheet is open.
    state.askToSend();
    // A new title alone is enough to make the panel's revision stale; the items and their labels
    // are the same, so the choice for "a" still fits.
    writeFile(QDir(world.folder).filePath(u("decisions.json")), threeItems("Launch plan, again"));
    state.send();
    ASSERT_TRUE(state.problem().has_value());
    EXPECT_EQ(state.problem()->code, DecisionRefusal::Code::Stale);
    EXPECT_EQ(state.set()->title, u("Launch plan, again"));
    EXPECT_EQ(state.answers().choices.value(u("a")), u("Yes"));
    state.askToSend();
    EXPECT_EQ(state.problem(), std::nullopt);
    state.send();
    EXPECT_EQ(state.problem(), std::nullopt);
    // One message for two calls of send(): the refused one delivered nothing.
    EXPECT_EQ(world.fixture.neighbours->sends.size(), 1u);
}

// Covers what is missing around a panel: first the chat, where the heading falls back to a general
// wording, then a usable decisions file, where the set stays empty without a problem being raised.
TEST(DecisionPanelState, WithoutAChatTheSheetSaysTheReportsChat)
{
    PanelWorld world(u("panel-no-chat"), false);
    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    EXPECT_EQ(state.confirmationHeading(), u("This goes to the report's chat as your message"));

    writeFile(QDir(world.folder).filePath(u("decisions.json")), "{}");
    DecisionPanelState broken(*world.fixture.desk, world.report);
    broken.load();
    EXPECT_FALSE(broken.set().has_value());
    EXPECT_EQ(broken.problem(), std::nullopt) << "an unreadable file is not reported";
}

} // namespace orvane::test

namespace orvane::test {

// One panel moves between two reports in separate folders, each with its own decisions file and
// draft. The answers of one must not leak into the other.
TEST(DecisionPanelState, AnotherReportIsSetUpAfresh)
{
    PanelWorld world(u("panel-switch"));
    const QString other = makeTempDir(u("panel-switch-other")) + u("/other.html");
    writeFile(other, "<p>other</p>");
    writeFile(QFileInfo(other).dir().filePath(u("decisions.json")), threeItems("Other plan"));
    // Saved straight to the desk before the panel exists, so the answers seen after the switch can
    // come from the log alone.
    world.fixture.desk->logs().saveDraft(DecisionAnswers{{{u("b"), u("Orbit")}}, {}, {}}, other);

    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    state.choose(u("a"), u("Yes"));
    state.askToSend();
    // Reads the other report by itself, with no load() after it, and closes the confirmation sheet
    // that was open for the first one.
    state.setReportPath(other);
    EXPECT_FALSE(state.confirming());
    EXPECT_EQ(state.set()->title, u("Other plan"));
    EXPECT_EQ(state.answers(), (DecisionAnswers{{{u("b"), u("Orbit")}}, {}, {}})) << "the other report's own draft";
    state.setReportPath(world.report);
    EXPECT_EQ(state.answers().choices.value(u("a")), u("Yes")) << "and back: the first report's draft";
}

} // namespace orvane::test

namespace orvane::test {

// Checks the stored log after a click or keystroke, without closing the panel or sending, so that
// stopping at any of these points would lose no answer.
TEST(DecisionPanelState, EveryChangeOfTheAnswersIsOnDiskAtOnce)
{
    PanelWorld world(u("panel-disk"));
    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    // What a restart would read: the log file itself, not the desk's cache.
    const auto stored = [&] {
        // A new DecisionLogs on the same folder for each look, so the answer has to come from the
        // file and not from what the desk holds in memory.
        DecisionLogs fresh(world.fixture.logsFolder());
        return fresh.answerLog(world.report);
    };
    // One edit with the whole draft expected after it; the name is shown when a check fails.
    struct Step {
        const char* name;
        std::function<void()> change;
        DecisionAnswers expected;
    };
    // The steps build on each other, so their order matters. After Wait, "s", "so" and "n",
    // clicking Wait again takes out the choice for "a" and leaves the comment "so" and the note
    // "n".
    const std::vector<Step> steps{
        {"a click", [&] { state.choose(u("a"), u("Wait")); }, {{{u("a"), u("Wait")}}, {}, {}}},
        {"a keystroke in a comment", [&] { state.setComment(u("a"), u("s")); }, {{{u("a"), u("Wait")}}, {{u("a"), u("s")}}, {}}},
        {"the next one", [&] { state.setComment(u("a"), u("so")); }, {{{u("a"), u("Wait")}}, {{u("a"), u("so")}}, {}}},
        {"a keystroke in the note", [&] { state.setGeneral(u("n")); }, {{{u("a"), u("Wait")}}, {{u("a"), u("so")}}, u("n")}},
        {"the chosen option again", [&] { state.choose(u("a"), u("Wait")); }, {{}, {{u("a"), u("so")}}, u("n")}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(stored().draft, step.expected) << step.name;
        EXPECT_EQ(stored().draftIsHis, true) << step.name;
    }
    // Sent, the answers are what was sent: no draft is left.
    state.choose(u("b"), u("Orbit"));
    state.askToSend();
    state.send();
    ASSERT_EQ(state.problem(), std::nullopt);
    EXPECT_EQ(stored().draft, DecisionAnswers{});
    EXPECT_EQ(stored().draftIsHis, std::nullopt);
    EXPECT_EQ(stored().submissions.size(), 1u);
}

// Compares the log before and after load(). A draft not yet marked as the user's is marked and
// saved once; in the other cases the log is left as it was found.
TEST(DecisionPanelState, SettingUpTheAnswersCountsAsAChange)
{
    struct Case {
        const char* name;
        // The log as the panel finds it.
        std::optional<DecisionAnswers> draft;
        // Empty means the draft carries no mark, which is also how a log without a draft looks.
        std::optional<bool> draftIsHis;
        bool sentBefore;
        // What the log holds once the panel set up its answers.
        DecisionAnswers draftAfter;
        std::optional<bool> hisAfter;
        // How far the version of the logs rises during load(), one step for a save.
        int savesAtLoad;
    };
    const DecisionAnswers someone{{{u("b"), u("Nova")}}, {}, {}};
    const std::vector<Case> cases{
        {"nothing there", std::nullopt, std::nullopt, false, {}, std::nullopt, 0},
        {"the user's own draft", someone, true, false, someone, true, 0},
        {"a draft that is not his becomes his", someone, std::nullopt, false, someone, true, 1},
        {"a sending only: nothing to keep", std::nullopt, std::nullopt, true, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        PanelWorld world(u("panel-setup"));
        if (c.sentBefore)
            world.sendFromPhone({{{u("a"), u("Yes")}}, {}, {}});
        if (c.draft) {
            DecisionAnswerLog log = world.log();
            log.draft = *c.draft;
            log.draftIsHis = c.draftIsHis;
            world.fixture.desk->logs().saveLog(log);
        }
        // Taken after the log was prepared, so the sending and the saving above are not counted.
        const int before = world.fixture.desk->logs().version();
        DecisionPanelState state(*world.fixture.desk, world.report);
        state.load();
        EXPECT_EQ(world.fixture.desk->logs().version() - before, c.savesAtLoad) << c.name;
        EXPECT_EQ(world.log().draft, c.draftAfter) << c.name;
        EXPECT_EQ(world.log().draftIsHis, c.hisAfter) << c.name;
        // Reading the file again in the same panel sets nothing up.
        state.load();
        // Still the count of the first load: the adopted draft gives 1 here and not 2, as it
        // already bears the mark.
        EXPECT_EQ(world.fixture.desk->logs().version() - before, c.savesAtLoad) << c.name;
    }
}

// The panel and the phone arrive at the same answer separately. The edit stays on screen after the
// acknowledgement, but it now equals the last sending and so leaves nothing to correct.
TEST(DecisionPanelState, GotItKeepsEditsThatMatchThePhoneButNothingIsLeftToSend)
{
    PanelWorld world(u("panel-phone-same"));
    DecisionPanelState state(*world.fixture.desk, world.report);
    state.load();
    state.choose(u("a"), u("Wait"));
    // Counted before the phone sends, so the later check allows for its one message and would show
    // a second one from the panel.
    const std::size_t sendsBefore = world.fixture.neighbours->sends.size();
    world.sendFromPhone({{{u("a"), u("Wait")}}, {}, {}});
    // Blocked twice: the button, and the sending itself before it reaches the desk.
    EXPECT_FALSE(state.canSend());
    state.send();
    ASSERT_TRUE(state.problem().has_value());
    EXPECT_EQ(state.problem()->message,
              u("Decisions for this report were sent from another device meanwhile. Look at them before sending yours."));
    EXPECT_EQ(world.log().submissions.size(), 1u) << "only the phone's";
    EXPECT_EQ(world.fixture.neighbours->sends.size(), sendsBefore + 1);

    state.acknowledgeOtherDevice();
    EXPECT_EQ(state.answers(), (DecisionAnswers{{{u("a"), u("Wait")}}, {}, {}}));
    EXPECT_TRUE(state.isUnchangedFromSent());
    EXPECT_FALSE(state.canSend()) << "the edits are what the phone sent";
    // The title goes by the report having a sending at all, although this panel itself sent none.
    EXPECT_EQ(state.sendTitle(), u("Send a correction"));
}

} // namespace orvane::test
