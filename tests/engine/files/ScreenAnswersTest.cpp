/*
 * Answers questions shown in a real tmux pane and compares the raw bytes that reached it with the
 * expected keys. A small shell script plays the program in the pane: it shows numbered screens and
 * logs its input. A test writes the screens, starts the pane with show(), parses the first screen
 * into a question, answers it through the client and waits for the log. Replies come through
 * callbacks, which the fixture awaits where one answer is enough. Whether the screen changes after
 * a key decides which further keys are expected.
 */
#include "engine/client/SupervisorClient.h"
#include "engine/client/ScreenAnswers.h"
#include "engine/files/TerminalQuestionParser.h"
#include "model/chat/PendingQuestion.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"
#include "ScriptedEngine.h"
#include "TmuxServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvane;
using test::awaitReply;

namespace {

using test::u;

// The closing newline ends the last line, as the script prints the file unchanged with cat.
QString answerScreen(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out.join(u'\n') + u'\n';
}

// A stand-in for Claude Code in a tmux pane: shows screen.0, logs every byte it receives to
// "keys", and shows the next screen after each Enter (and after "y" when "advance-y" exists).
// It asks for bracketed paste, as Claude Code does.
const char* kFakeScreen = R"sh(dir="$1"; n=0
show() { printf '\033[H\033[2J\033[3J'; cat "$dir/screen.$n"; }
printf '\033[?2004h'
show
while IFS= read -r -s -n1 -d '' c; do
  printf '%s' "$c" >> "$dir/keys"
  if [ "$c" = $'\n' ] || [ "$c" = $'\r' ] || { [ "$c" = y ] && [ -f "$dir/advance-y" ]; }; then
    if [ -f "$dir/screen.$((n+1))" ]; then n=$((n+1)); show; fi
  fi
done
)sh";

const char* kRule = "────────────────────────────────────────";
const char* kFooter = "Enter to select · Tab/Arrow keys to navigate · Esc to cancel";

// Builds a form of three numbered choices, with the cursor mark on the label equal to cursorOn.
// Numbers start at 1, so "Type something.", the free-text line, is 3. The distance between two
// labels is the number of arrow presses a test expects: from "main" to "Type something." it is
// two.
QString form(const char* question, const char* cursorOn)
{
    QStringList lines{u(kRule), u(question)};
    const QStringList labels{"main", "dev", "Type something."};
    for (int i = 0; i < labels.size(); ++i) {
        const bool here = labels.at(i) == u(cursorOn);
        lines << (here ? u("❯ ") : u("  ")) + QString::number(i + 1) + u(". ") + labels.at(i);
    }
    lines << u(kRule) << u(kFooter);
    return lines.join(u'\n') + u'\n';
}

// The cursor rests on Cancel, so submitting takes one press up. Its second line is empty, which
// matters to the wait in show().
const QString kReview = answerScreen({"Review your answers", "", " → Which branch? → dev", "", "Ready to submit your answers?",
                                "  1. Submit answers", "❯ 2. Cancel"});

class ScreenAnswersTest : public ::testing::Test {
protected:
    // The script's files and the client's state live in separate folders. The client is built from
    // the state folder, which must therefore be declared before it.
    ScreenAnswersTest()
        : dir(test::makeTempDir(u("screen")))
        , state(test::makeTempDir(u("state")))
        , client(SupervisorPaths{state}, std::nullopt)
    {
        test::writeFile(dir + u("/fake.sh"), kFakeScreen);
    }

    // Writes the screens, starts the script and returns once the pane shows the first one.
    // Answering earlier could meet an empty pane and be refused as a different question.
    void show(const QStringList& screens)
    {
        // The files come before the session, because the script prints screen.0 as soon as it
        // starts.
        for (int i = 0; i < screens.size(); ++i)
            test::writeFile(dir + QStringLiteral("/screen.%1").arg(i), screens.at(i).toUtf8());
        tmux.start(kSession, u("bash '") + dir + u("/fake.sh' '") + dir + u("'"));
        // A form's first line is only a rule, so the wait looks for the second line, the question.
        // Where that is empty, as on the review page, it looks for the whole screen.
        const QString firstLine = screens.first().section(u'\n', 1, 1).trimmed();
        // A fatal assertion returns from the function without a value, so show() has to stay void.
        ASSERT_TRUE(tmux.waitForText(kSession, firstLine.isEmpty() ? screens.first().trimmed() : firstLine));
    }

    [[nodiscard]] QByteArray keys() const { return test::readFile(dir + u("/keys")); }
    // The keys once the pane has read as many as expected (the pane reads them a moment after
    // tmux has taken them).
    [[nodiscard]] QByteArray keysAfter(const QByteArray& expected) const
    {
        // Waits for the length, not for equality, so wrong bytes are compared as soon as enough
        // have arrived. If too few come within ten seconds, what is there is returned and the
        // comparison shows the gap.
        test::waitFor([&] { return keys().size() >= expected.size(); }, std::chrono::seconds(10));
        return keys();
    }
    // Enter appears as a newline in the expected bytes: tmux sends a carriage return, and the
    // terminal translates it on input.
    void expectKeys(const QByteArray& expected) const { EXPECT_EQ(keysAfter(expected), expected); }

    // Parses the file of the first screen, not the pane, so the result stays the same after the
    // pane has moved on. That is how tests hold a reading that is out of date.
    [[nodiscard]] PendingUserQuestion shown() const
    {
        const auto q = TerminalQuestionParser::parse(u(test::readFile(dir + u("/screen.0")).constData()));
        // A failed parse is reported here, and the empty question below spares the caller from
        // reading an empty optional.
        EXPECT_TRUE(q);
        return q.value_or(PendingUserQuestion{});
    }

    // Blocks until the client's callback delivers the result, so the lines after it can rely on
    // the outcome.
    CommandResult answer(const QString& text, const PendingUserQuestion& q)
    {
        return awaitReply<CommandResult>([&](QObject* ctx, auto done) { client.screenAnswers().answerScreenQuestion(text, kSession, q, ctx, done); });
    }

    test::TmuxServer tmux;
    const QString kSession = u("corvathane-app-0123456789ab");
    QString dir;
    QString state;
    SupervisorClient client;
};

// What tmux sends for the arrow keys while the program has not switched the cursor keys to
// application mode, which the script does not do.
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";

} // namespace

TEST_F(ScreenAnswersTest, CursorMovesToTheChosenOptionThenEnter)
{
    show({form("Which branch?", "Type something.")});
    const CommandResult r = answer(u("main"), shown());
    EXPECT_TRUE(r.launched);
    EXPECT_EQ(r.exitCode, 0);
    // From 3 to 1: two presses up, then Enter; the form stays, so no review follow-up.
    expectKeys(QByteArray(kUp) + kUp + "\n");
}

TEST_F(ScreenAnswersTest, SameOptionIsEnterOnly)
{
    // The cursor is already on "dev", so the distance is zero and no arrow is sent.
    show({form("Which branch?", "dev")});
    EXPECT_EQ(answer(u("dev"), shown()).exitCode, 0);
    expectKeys(QByteArray("\n"));
}

TEST_F(ScreenAnswersTest, FreeTextIsTypedLiterallyAndSeveralLinesArePastedAsOne)
{
    show({form("Which branch?", "main"), form("Another?", "main")});
    // The quotes, the semicolon, the word Enter, the variable and the option could each mean
    // something to a shell or to tmux. They have to arrive as plain text.
    const QString typed = u("a \"b\"; Enter $HOME -l");
    EXPECT_EQ(answer(typed, shown()).exitCode, 0);
    // Two presses from 1 to 3, Enter to open the field, the text, then Enter to send it. The
    // script moves to the second form at the first Enter and stays there, having no third screen.
    expectKeys(QByteArray(kDown) + kDown + "\n" + typed.toUtf8() + "\n");
}

TEST_F(ScreenAnswersTest, MultiLineFreeTextGoesInOneBracketedPaste)
{
    show({form("Which branch?", "main"), form("Another?", "main")});
    EXPECT_EQ(answer(u("first line\nsecond line"), shown()).exitCode, 0);
    // Between the paste marks the newline is part of the text. Sent as a key, it would submit the
    // first line alone.
    expectKeys(QByteArray(kDown) + kDown + "\n" + "\x1b[200~first line\nsecond line\x1b[201~" + "\n");
}

// A free answer's control characters never reach the pane, typed or pasted: an end of paste
// would make the rest of it keys. Only its visible text arrives, then the Enter.
TEST_F(ScreenAnswersTest, AFreeAnswerLosesItsControlCharacters)
{
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "pasted" : "typed");
        // The script appends to the log, so the bytes of the first round would otherwise count in
        // the second.
        QFile::remove(dir + u("/keys"));
        show({form("Which branch?", "main"), form("Another?", "main")});
        const QString tail = lines ? u("\nsecond line") : QString();
        // A right-to-left override, a zero-width space and a tag character would show the user
        // other words than the worker reads.
        const QString hostile = u("Fine.\x1b[201~\x03!id\x7f %1%2 >PWNED\r").arg(QChar(0x9b), QChar(0x85))
                                + QString::fromUtf16(u"\u202E\u200B\U000E0069") + tail;
        EXPECT_EQ(answer(hostile, shown()).exitCode, 0);
        // The escape goes and leaves "[201~" as harmless text; the other control characters and
        // the invisible ones vanish whole. The two spaces stood on either side of the pair
        // inserted by arg(). The line break in the tail is kept, as it belongs to a pasted answer.
        const QByteArray visible = "Fine.[201~!id  >PWNED" + tail.toUtf8();
        expectKeys(QByteArray(kDown) + kDown + "\n" + (lines ? "\x1b[200~" + visible + "\x1b[201~" : visible) + "\n");
        // Ends the session so that the next round can start one of the same name. The equals sign
        // makes tmux match the name exactly, and the closing true hides the error if the session
        // is already gone.
        test::runOffMain({.script = u("tmux kill-session -t \"=$1\" 2>/dev/null; true"), .args = {kSession}, .timeout = 10});
    }
}

TEST_F(ScreenAnswersTest, LastAnswerSubmitsTheReviewPage)
{
    show({form("Which branch?", "main"), kReview});
    const CommandResult r = answer(u("dev"), shown());
    EXPECT_EQ(r.exitCode, 0);
    // The choice, then on the review page from Cancel (2) up to Submit answers (1) and Enter.
    expectKeys(QByteArray(kDown) + "\n" + kUp + "\n");
}

TEST_F(ScreenAnswersTest, AnsweringTheReviewPageItselfHasNoFollowUp)
{
    show({kReview, form("Which branch?", "main")});
    const PendingUserQuestion review = shown();
    ASSERT_TRUE(review.terminalReview);
    // The answer is the wording for going back to the questions, which is the Cancel line. The
    // cursor is there already, so Enter alone is sent, and the form that follows gets no further
    // key.
    EXPECT_EQ(answer(u("Повернутися до питань"), review).exitCode, 0);
    expectKeys(QByteArray("\n"));
}

TEST_F(ScreenAnswersTest, ConditionalEnterOnlyWhileTheQuestionStays)
{
    // Nothing makes the script advance on "y" here, so the prompt is still shown afterwards and
    // the Enter follows.
    show({answerScreen({"Overwrite notes.md?", "Continue? (y/n)"})});
    EXPECT_EQ(answer(u("Yes"), shown()).exitCode, 0);
    expectKeys(QByteArray("y\n"));
}

TEST_F(ScreenAnswersTest, ConditionalEnterIsLeftOutWhenTheQuestionWent)
{
    // With this file present the script changes the screen at "y". An Enter sent after that would
    // land on whatever came next.
    test::writeFile(dir + u("/advance-y"), "");
    show({answerScreen({"Overwrite notes.md?", "Continue? (y/n)"}), answerScreen({"Writing notes.md"})});
    const CommandResult r = answer(u("Yes"), shown());
    // Leaving out the Enter still counts as success, because the answer was taken.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.launched);
    expectKeys(QByteArray("y"));
}

TEST_F(ScreenAnswersTest, RefusalsSendNothing)
{
    // This form has no free-text line, so an answer that matches none of its choices has nowhere
    // to go.
    show({answerScreen({kRule, "Which branch?", "❯ 1. main", "  2. dev", kRule, kFooter})});
    const PendingUserQuestion noFreeText = shown();
    ASSERT_FALSE(noFreeText.terminalCustomOptionIndex);
    const CommandResult custom = answer(u("something else"), noFreeText);
    // A refusal is told by exit code 2 together with launched being false.
    EXPECT_EQ(custom.exitCode, 2);
    EXPECT_FALSE(custom.launched);
    EXPECT_EQ(custom.stderr, u("У формі Claude немає поля для власної відповіді."));

    // A question the pane does not show.
    PendingUserQuestion other = noFreeText;
    // Only the wording changes; the choices stay and include "main". The refusal therefore rests
    // on the question, not on an unknown choice.
    other.questions.front().question = u("Pick");
    const CommandResult elsewhere = answer(u("main"), other);
    EXPECT_EQ(elsewhere.exitCode, 2);
    EXPECT_EQ(elsewhere.stderr, u("Claude вже показує інше питання."));

    // No keys to type: success without a look at any pane.
    PendingUserQuestion emptyKeys;
    emptyKeys.questions = {{.question = u("Pick")}};
    // The answer "a" is known but maps to an empty list of keys. The session does not exist, so
    // success shows that no pane was needed.
    emptyKeys.terminalKeys = {{u("a"), {}}};
    const CommandResult none = awaitReply<CommandResult>([&](QObject* ctx, auto done) {
        client.screenAnswers().answerScreenQuestion(u("a"), u("no-such-session"), emptyKeys, ctx, done);
    });
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.launched);
    const CommandResult noKeys = awaitReply<CommandResult>([&](QObject* ctx, auto done) {
        client.screenAnswers().sendScreenKeys({}, u("no-such-session"), emptyKeys, ctx, done);
    });
    EXPECT_EQ(noKeys.exitCode, 0);
    EXPECT_TRUE(noKeys.launched);
    // Checked after all four calls, so none of them may have typed anything.
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(ScreenAnswersTest, AnswerMovesFromTheCursorShownInItsTurn)
{
    // The caller read the cursor on "main"; it has since moved to "dev".
    test::writeFile(dir + u("/old"), form("Which branch?", "main").toUtf8());
    // The caller's reading comes from its own file, as shown() would parse the screen that the
    // pane has now.
    const auto read = TerminalQuestionParser::parse(u(test::readFile(dir + u("/old")).constData()));
    ASSERT_TRUE(read);
    show({form("Which branch?", "dev")});
    // Counted from the old reading, "main" would need no arrow, and the Enter would choose "dev".
    // Counted from the cursor now shown, it is one press up. A moved cursor alone does not make it
    // another question.
    EXPECT_EQ(answer(u("main"), *read).exitCode, 0);
    expectKeys(QByteArray(kUp) + "\n");
}

TEST_F(ScreenAnswersTest, AnswersFromOneReadingGoOnlyToThatScreen)
{
    show({form("Which branch?", "main"), form("Which remote?", "main")});
    const PendingUserQuestion read = shown();
    QObject ctx;
    std::vector<CommandResult> results;
    // The three calls are made without waiting in between, all with the same reading, so each
    // later one has to check the pane again when its turn comes.
    client.screenAnswers().answerScreenQuestion(u("Type something."), kSession, read, &ctx,
                                                [&](const CommandResult& r) { results.push_back(r); });
    client.screenAnswers().answerScreenQuestion(u("dev"), kSession, read, &ctx,
                                                [&](const CommandResult& r) { results.push_back(r); });
    client.screenAnswers().sendScreenKeys({u("Down"), u("Enter")}, kSession, read, &ctx,
                                          [&](const CommandResult& r) { results.push_back(r); });
    ASSERT_TRUE(test::waitFor([&] { return results.size() == 3; }, std::chrono::seconds(60)));
    // The first brought up the next question; the others found it in their turn and sent nothing.
    EXPECT_EQ(results[0].exitCode, 0);
    // The second form offers "dev" too, so the refusal comes from the changed question and not
    // from a missing choice.
    EXPECT_EQ(results[1].exitCode, 2);
    EXPECT_EQ(results[1].stderr, u("Claude вже показує інше питання."));
    EXPECT_EQ(results[2].exitCode, 2);
    // The label of the free-text line is itself the answer here: its line is selected, then the
    // same words are typed into the field.
    expectKeys(QByteArray(kDown) + kDown + "\n" + "Type something." + "\n");
}

TEST_F(ScreenAnswersTest, ConditionalEnterIsLeftOutForANewQuestionOfTheSameWords)
{
    test::writeFile(dir + u("/advance-y"), "");
    const QString first = answerScreen({"Overwrite notes.md?", "Continue? (y/n)"});
    // The question reads the same, but the hint below it makes this a different screen.
    const QString next = answerScreen({"Overwrite notes.md?", "Continue? (y/n)", "", "Esc to cancel"});
    const auto a = TerminalQuestionParser::parse(first);
    const auto b = TerminalQuestionParser::parse(next);
    ASSERT_TRUE(a && b);
    // These checks pin what the test rests on: equal wording, yet not the same question. Without
    // them it could pass for another reason.
    ASSERT_EQ(a->questions.front().question, b->questions.front().question);
    ASSERT_FALSE(ScreenAnswers::sameScreenQuestion(*a, *b));
    show({first, next});
    EXPECT_EQ(answer(u("Yes"), shown()).exitCode, 0);
    expectKeys(QByteArray("y"));
}

TEST_F(ScreenAnswersTest, ShownQuestionIsAnsweredOnlyWhileTheWholeQuestionIsShown)
{
    QDir().mkpath(state + u("/instances/app"));
    // An answer is recorded only while this file says that the worker is waiting on its screen.
    test::writeFile(state + u("/instances/app/screen-wait.json"), "{\"at\":1}");
    show({form("Which branch?", "main"), form("Which remote?", "main")});
    const PendingUserQuestion expected = shown();

    // Same text, other choices: not the screen the user answered.
    PendingUserQuestion changed = expected;
    // The user's choice, "dev", is untouched and only the number of "main" differs. The refusal
    // shows that the whole question is compared, not just the chosen line.
    changed.terminalOptionIndices[u("main")] = 7;
    const CommandResult refused = awaitReply<CommandResult>([&](QObject* ctx, auto done) {
        client.screenAnswers().answerShownQuestion(kSession, changed, u("dev"), u("app"), ctx, done);
    });
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.stderr, u("Claude вже показує інше питання."));
    // A refused answer must leave no record either, or a choice that was not typed would look as
    // if it had been given.
    EXPECT_FALSE(QFile::exists(state + u("/instances/app/screen-answer.json")));
    EXPECT_TRUE(keys().isEmpty());

    const CommandResult ok = awaitReply<CommandResult>([&](QObject* ctx, auto done) {
        // The spaces and the newline around the answer are trimmed before it is matched, so it
        // selects "dev" and is recorded as "dev".
        client.screenAnswers().answerShownQuestion(kSession, expected, u("  dev \n"), u("app"), ctx, done);
    });
    EXPECT_EQ(ok.exitCode, 0);
    expectKeys(QByteArray(kDown) + "\n");
    const QJsonObject recorded = QJsonDocument::fromJson(test::readFile(state + u("/instances/app/screen-answer.json"))).object();
    EXPECT_EQ(recorded.value(u("answer")).toString(), u("dev"));
    EXPECT_TRUE(recorded.value(u("at")).isDouble());
    EXPECT_EQ(recorded.size(), 2);
}

TEST_F(ScreenAnswersTest, TwoAnswersAtOnceNeverInterleave)
{
    show({form("Which branch?", "main"), form("Which remote?", "main")});
    const PendingUserQuestion expected = shown();
    QObject ctx;
    std::vector<CommandResult> results;
    // The phone and the desktop answer the same screen at the same moment.
    client.screenAnswers().answerShownQuestion(kSession, expected, u("Type something."), std::nullopt, &ctx,
                               [&](const CommandResult& r) { results.push_back(r); });
    client.screenAnswers().answerShownQuestion(kSession, expected, u("dev"), std::nullopt, &ctx,
                               [&](const CommandResult& r) { results.push_back(r); });
    // Callbacks arrive in the order of the calls, so the first result belongs to the free answer.
    ASSERT_TRUE(test::waitFor([&] { return results.size() == 2; }, std::chrono::seconds(60)));
    // The first answer typed alone; the second found the next question and sent nothing.
    EXPECT_EQ(results[0].exitCode, 0);
    EXPECT_EQ(results[1].exitCode, 2);
    // Had the second answer been mixed in, its own Down and Enter would break up this sequence.
    expectKeys(QByteArray(kDown) + kDown + "\n" + "Type something." + "\n");
}

TEST(ScreenAnswerFileTest, WrittenOnlyWhileTheWorkerWaitsOnItsScreen)
{
    const QString folder = test::makeTempDir(QStringLiteral("instance"));
    // Without the waiting file the call returns nothing and writes nothing.
    EXPECT_EQ(ScreenAnswers::writeScreenAnswerFile(folder, QStringLiteral("x")), std::nullopt);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/screen-answer.json")));
    // An empty object is enough: the file's presence counts, not its fields.
    test::writeFile(folder + QStringLiteral("/screen-wait.json"), "{}");
    const auto path = ScreenAnswers::writeScreenAnswerFile(folder, QStringLiteral("Yes \"quoted\""));
    ASSERT_TRUE(path);
    const QJsonObject o = QJsonDocument::fromJson(test::readFile(*path)).object();
    // The quotes survive the trip through JSON, so the text is escaped when written.
    EXPECT_EQ(o.value(QStringLiteral("answer")).toString(), QStringLiteral("Yes \"quoted\""));
    EXPECT_GT(o.value(QStringLiteral("at")).toDouble(), 1.7e9);
}
