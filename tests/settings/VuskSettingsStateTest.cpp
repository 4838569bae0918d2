/*
 * Runs VuskSettingsState against a FakeJudge and checks the texts, tones and flags it offers for
 * display. Each test sets the judge's mode, key and decision count, hands its locator to the state
 * and calls load(). The state works asynchronously, so calls that run the judge are followed by
 * settle() before their results are read. Files written to the judge steer its answers; its
 * recorded calls and standard input show what the state sent.
 */
#include "FakeJudge.h"

#include "settings/VuskSettingsState.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Returns once the first reading is in and neither an operation nor a check is running. Without
// checking(), a test could read checkLine() too early. ASSERT_TRUE needs a void function, and on a
// timeout it ends this helper, not the calling test.
void settle(VuskSettingsState& state)
{
    ASSERT_TRUE(waitFor("the judge's operation", [&] { return state.loaded() && !state.busy() && !state.checking(); }));
}

TEST(VuskSettingsState, TheStatusLineDotAndSwitchFollowTheEngine)
{
    using Tone = VuskSettingsState::Tone;
    struct Case {
        QString mode;
        bool key;
        int decisions;
        QString line;
        Tone dot;
        bool on;
        bool keyRow;
    };
    // The key row appears when the mode is on or shadow and no key is stored, not when the mode is
    // off. An unknown mode such as "sideways" reads as off, and the 9 decisions of the off case
    // stay out of its line. With the mode on and a key stored, a count of 0 gets its own sentence.
    const std::vector<Case> cases{
        {QStringLiteral("on"), true, 3, QStringLiteral("On. 3 decisions so far."), Tone::Success, true, false},
        {QStringLiteral("on"), true, 0,
         QStringLiteral("On. The first decision comes with the next message after a restart or a long pause."), Tone::Success,
         true, false},
        {QStringLiteral("on"), false, 0,
         QStringLiteral("On, but there is no key: nothing is sent, and the engine decides as before."), Tone::Warning, true,
         true},
        {QStringLiteral("shadow"), true, 5,
         QStringLiteral("Watching only: Vusk is asked and its answer written down, the engine decides as before."),
         Tone::Lime, true, false},
        {QStringLiteral("shadow"), false, 0,
         QStringLiteral("Watching only: Vusk is asked and its answer written down, the engine decides as before."),
         Tone::Lime, true, true},
        {QStringLiteral("off"), true, 9, QStringLiteral("Off. The engine decides as it always has."), Tone::Muted, false,
         false},
        {QStringLiteral("sideways"), false, 0, QStringLiteral("Off. The engine decides as it always has."), Tone::Muted, false,
         false},
    };
    for (const Case& c : cases) {
        FakeJudge judge(c.mode, c.key, c.decisions);
        VuskSettingsState state(judge.locator());
        // Checked before load(), since this text and the disabled switch belong to the time when
        // no answer has come yet.
        EXPECT_EQ(state.statusLine(), QStringLiteral("Reading the engine's setting…"));
        EXPECT_FALSE(state.switchEnabled());
        state.load();
        settle(state);
        EXPECT_EQ(state.statusLine(), c.line) << c.mode.toStdString();
        EXPECT_EQ(state.dotTone(), c.dot) << c.mode.toStdString();
        EXPECT_EQ(state.isOn(), c.on) << c.mode.toStdString();
        EXPECT_EQ(state.keyRowShown(), c.keyRow) << c.mode.toStdString();
        EXPECT_EQ(state.keyStored(), c.key) << c.mode.toStdString();
        EXPECT_TRUE(state.switchEnabled());
    }
}

TEST(VuskSettingsState, NoScriptOrNoReadableAnswerReadsAsNoJudge)
{
    // A locator that yields no path leaves no script to run; load() must still end as loaded, or
    // settle() would time out.
    VuskSettingsState none([] { return std::optional<QString>(); });
    none.load();
    settle(none);
    // This judge has a mode, a key and a decision set, so the false values below show that none of
    // them gets through once its status call fails.
    FakeJudge failing(QStringLiteral("on"), true, 1);
    failing.write(QStringLiteral("status.fail"), QStringLiteral("1"));
    VuskSettingsState broken(failing.locator());
    broken.load();
    settle(broken);
    for (VuskSettingsState* state : {&none, &broken}) {
        EXPECT_EQ(state->statusLine(), QStringLiteral("This engine has no Vusk yet. It comes with the next engine update."));
        EXPECT_EQ(state->dotTone(), VuskSettingsState::Tone::Muted);
        EXPECT_FALSE(state->switchEnabled());
        EXPECT_FALSE(state->keyRowShown());
        EXPECT_FALSE(state->keyStored());
    }
}

// Switching on without a key sends nothing; the key then goes on standard input only, switches
// the judge on and is tested at once.
TEST(VuskSettingsState, AKeyAfterSwitchingOnIsStoredSwitchedOnAndChecked)
{
    FakeJudge judge(QStringLiteral("off"), false, 0);
    // These values return in the check line below: 0.8412 seconds become 0.84 s, and the verdict
    // "continue" becomes "reads as the same task".
    judge.write(QStringLiteral("test.json"), QStringLiteral(R"({"ok":true,"seconds":0.8412,"input_tokens":1234,"verdict":"continue"})"));
    VuskSettingsState state(judge.locator());
    state.load();
    settle(state);
    // No settle() follows, because without a key setOn(true) runs nothing: the call list below
    // still holds just the status call made by load().
    state.setOn(true);
    EXPECT_TRUE(state.waitingForKey());
    EXPECT_EQ(state.statusLine(), QStringLiteral("Waiting for a key. Nothing is sent until one is stored."));
    EXPECT_EQ(state.dotTone(), VuskSettingsState::Tone::Warning);
    EXPECT_TRUE(state.keyRowShown());
    EXPECT_EQ(judge.calls(), QStringList{QStringLiteral("status --json")});

    state.setKeyDraft(QStringLiteral("   "));
    EXPECT_FALSE(state.saveKeyEnabled());
    const QString key = QStringLiteral("ts-live-4f1c9a");
    // A pasted key can bring blanks and a newline along; stdin.txt further down must hold the bare
    // key.
    state.setKeyDraft(QStringLiteral("  ") + key + QStringLiteral("\n"));
    EXPECT_TRUE(state.saveKeyEnabled());
    state.saveKey();
    settle(state);
    // settle() can be satisfied before a check has begun, as it asks just that none is running.
    // Waiting for a value in check() makes sure the check that follows the saving has ended.
    ASSERT_TRUE(waitFor("the check after saving", [&] { return state.check().has_value() && !state.checking(); }));

    EXPECT_EQ(judge.read(QStringLiteral("stdin.txt")), key);
    for (const QString& call : judge.calls())
        EXPECT_FALSE(call.contains(key)) << call.toStdString();
    EXPECT_TRUE(judge.calls().contains(QStringLiteral("key set --stdin")));
    EXPECT_TRUE(judge.calls().contains(QStringLiteral("mode on")));
    EXPECT_TRUE(judge.calls().contains(QStringLiteral("test --json")));
    EXPECT_TRUE(state.keyDraft().isEmpty());
    EXPECT_FALSE(state.waitingForKey());
    EXPECT_FALSE(state.keyRowShown());
    EXPECT_EQ(state.statusLine(),
              QStringLiteral("On. The first decision comes with the next message after a restart or a long pause."));
    EXPECT_EQ(state.checkLine(), QStringLiteral("Vusk answered in 0.84 s (input tokens: 1234): «the ticket was updated, "
                                                "check it» reads as the same task."));
}

TEST(VuskSettingsState, AKeyTheEngineRefusesStaysInTheFieldWithTheReason)
{
    struct Case {
        QString typed;
        QString problem;
    };
    const std::vector<Case> cases{{QString(), QStringLiteral("Paste the key first.")},
                                  {QStringLiteral(" \n "), QStringLiteral("Paste the key first.")},
                                  {QStringLiteral("bad-key"), QStringLiteral("That does not look like a TypeSafe API key.")}};
    for (const Case& c : cases) {
        FakeJudge judge(QStringLiteral("on"), false, 0);
        VuskSettingsState state(judge.locator());
        state.load();
        settle(state);
        state.setKeyDraft(c.typed);
        // Called without asking saveKeyEnabled(), so saveKey() itself has to turn down an empty or
        // blank draft.
        state.saveKey();
        settle(state);
        EXPECT_EQ(state.problem(), c.problem) << c.typed.toStdString();
        // The draft is compared untrimmed: a blank one must still be there exactly as typed.
        EXPECT_EQ(state.keyDraft(), c.typed);
        EXPECT_TRUE(state.keyRowShown());
        EXPECT_FALSE(state.check().has_value());
    }
}

TEST(VuskSettingsState, RemovingTheKeySwitchesTheJudgeOffAndReplacingCanBeCancelled)
{
    FakeJudge judge(QStringLiteral("shadow"), true, 2);
    VuskSettingsState state(judge.locator());
    state.load();
    settle(state);
    // With a key stored the row is hidden until replaceKey() brings it up; cancelReplace() hides
    // it again and drops the half-typed draft.
    state.replaceKey();
    EXPECT_TRUE(state.keyRowShown());
    state.setKeyDraft(QStringLiteral("half typed"));
    state.cancelReplace();
    EXPECT_FALSE(state.keyRowShown());
    EXPECT_TRUE(state.keyDraft().isEmpty());

    state.discardKey();
    settle(state);
    EXPECT_EQ(state.statusLine(), QStringLiteral("Off. The engine decides as it always has."));
    EXPECT_FALSE(state.keyStored());
    EXPECT_FALSE(state.isOn());
    const QStringList calls = judge.calls();
    EXPECT_LT(calls.indexOf(QStringLiteral("key remove")), calls.indexOf(QStringLiteral("mode off")));
}

TEST(VuskSettingsState, TheCheckLineSaysWhatTheEngineAnswered)
{
    struct Case {
        const char* name;
        QString output; // none: the script prints nothing
        QString line;
        VuskSettingsState::Tone tone;
    };
    using Tone = VuskSettingsState::Tone;
    // Absent numbers read as 0.00 s and 0 tokens, and an absent error as "?". A verdict other than
    // "continue" is still a successful check, so its tone is Status; Warning is for a check that
    // failed or got no answer.
    const std::vector<Case> cases{
        {"no numbers, another verdict", QStringLiteral(R"({"ok":true,"verdict":"new"})"),
         QStringLiteral("Vusk answered in 0.00 s (input tokens: 0): «the ticket was updated, check it» does not read as the "
                        "same task."),
         Tone::Status},
        {"failed with a reason", QStringLiteral(R"({"ok":false,"error":"401 from TypeSafe"})"),
         QStringLiteral("The check failed: 401 from TypeSafe."), Tone::Warning},
        {"failed without one", QStringLiteral(R"({"ok":false})"), QStringLiteral("The check failed: ?."), Tone::Warning},
        {"no answer", QString(), QStringLiteral("The check failed: no answer from the engine."), Tone::Warning},
    };
    for (const Case& c : cases) {
        FakeJudge judge(QStringLiteral("on"), true, 1);
        if (!c.output.isEmpty())
            judge.write(QStringLiteral("test.json"), c.output);
        VuskSettingsState state(judge.locator());
        state.load();
        settle(state);
        state.runCheck();
        settle(state);
        EXPECT_EQ(state.checkLine(), c.line) << c.name;
        EXPECT_EQ(state.checkTone(), c.tone) << c.name;
    }
}

} // namespace
} // namespace orvane::test
