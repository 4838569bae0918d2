/*
 * Tests how an answer typed for a waiting worker reaches it and what the user is told. The answer
 * goes one of three ways: a signed choice when the question is about Codex being unavailable, keys
 * typed into the terminal, or a written answer that may be taken, come too late or fail to be
 * written. The fixture plays the neighbours, runs their callbacks before returning and logs what
 * it was asked, so the tests need no waiting and can compare order exactly. For an answer that is
 * not blank, the caller's callback is told the outcome before the refresh that follows.
 */
#include "core/WorkerAnswers.h"

#include "model/chat/Chat.h"
#include "model/product/AppEvent.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// One question with three options and no summary set. The source picks the way the answer takes:
// Hook, the default, goes through answerQuestion and Terminal through answerTerminal.
SupervisorInstance waitingInstance(PendingUserQuestion::Source source = PendingUserQuestion::Source::Hook)
{
    SupervisorInstance i = coreInstance(u("app-1"), u("/work/app"));
    PendingUserQuestion q;
    q.source = source;
    PendingUserQuestion::Item item;
    item.question = u("Which way?");
    item.options = {u("Carry on with Claude"), u("Wait for Codex"), u("Stop")};
    q.questions = {item};
    i.pendingQuestion = q;
    return i;
}

// The source stays Hook; the reason code and the decision are what turn the answer to the Codex
// way. The choices pair with the question's options by position, and there are two of them for
// three options, so Stop has no choice word.
SupervisorInstance codexWaiting()
{
    SupervisorInstance i = waitingInstance();
    i.pendingQuestion->reasonCode = u("codex_unavailable");
    i.codexDecision = CodexDecision{};
    i.codexDecision->id = u("req-1");
    i.codexDecision->choices = {u("claude"), u("wait")};
    return i;
}

// The answers' neighbours record every call; the engine answers as the test says.
struct AnswersFixture : ::testing::Test, WorkerAnswersNeighbours {
    // One list for several kinds of call, so that a test can check their order and not just that
    // they happened.
    QStringList calls;
    QList<std::pair<NoticeKind, QString>> notices;
    QList<AppEvent> events;
    QStringList marks;
    QStringList sent;
    int refreshes = 0;
    // This and pickup start as success, so a test sets just the part it wants to fail.
    bool codexWritten = true;
    AnswerPickup pickup = AnswerPickup::Taken;
    CommandResult terminalResult;
    std::optional<Chat> boundChat;
    std::optional<BacklogTask> task;
    std::unique_ptr<WorkerAnswers> answers;

    void SetUp() override
    {
        // A process that launched and ended with exit code 0 is the terminal's success; the tests
        // change the exit code and the output to make it fail.
        terminalResult.launched = true;
        terminalResult.exitCode = 0;
        answers = std::make_unique<WorkerAnswers>(*this);
    }

    void answerCodexDecision(const QString& slug, const QString& id, const QString& choice, QObject*,
                             std::function<void(bool)> done) override
    {
        calls << u("codex ") + slug + u(" ") + id + u(" ") + choice;
        // Answers within the call, so everything that follows the decision is finished when
        // answerWorkerQuestion returns.
        done(codexWritten);
    }
    void answerQuestion(const QString& slug, const QString& text, QObject*, std::function<void(AnswerPickup)> done) override
    {
        calls << u("ask ") + slug + u(" ") + text;
        done(pickup);
    }
    void answerTerminal(const SupervisorInstance& i, const QString& text, QObject*,
                        std::function<void(const CommandResult&)> done) override
    {
        calls << u("keys ") + i.slug + u(" ") + text;
        done(terminalResult);
    }
    std::optional<BacklogTask> instanceTask(const SupervisorInstance&) const override { return task; }
    void markWorkedOn(const QUuid&) override { calls << u("worked-on"); }
    // Plus and minus record setting a mark and taking it back in one list, so a mark that was
    // undone shows as two entries.
    void markAnswered(const QString& id) override { marks << u("+") + id; }
    void unmarkAnswered(const QString& id) override { marks << u("-") + id; }
    void recordScreenAnswer(const SupervisorInstance&, const QDateTime&) override { calls << u("screen-answer"); }
    std::optional<Chat> chatOfInstance(const SupervisorInstance&) const override { return boundChat; }
    bool sendToChat(const QString& text, const Chat&) override
    {
        sent << text;
        // Every relay succeeds, so the outcome of a late answer depends only on whether boundChat
        // is set.
        return true;
    }
    void appendEvent(const AppEvent& e) override { events << e; }
    void postNotice(NoticeKind k, const QString& t) override { notices << std::make_pair(k, t); }
    void refresh(std::function<void()> done) override
    {
        ++refreshes;
        done();
    }
    QDateTime now() const override { return kNow; }
};

TEST_F(AnswersFixture, CodexChoiceTable)
{
    SupervisorInstance i = codexWaiting();
    // The label is the option at index 1, which gives choices[1].
    EXPECT_EQ(WorkerAnswers::codexChoice(i, u("Wait for Codex")), u("wait"));
    EXPECT_EQ(WorkerAnswers::codexChoice(i, u("wait for codex")), std::nullopt) << "no case folding";
    EXPECT_EQ(WorkerAnswers::codexChoice(i, u("Stop")), std::nullopt) << "third option, two choice words";
    i.pendingQuestion->questions[0].options = {u("Same"), u("Same")};
    // Both labels are equal, so index 0 is found and gives claude, not wait.
    EXPECT_EQ(WorkerAnswers::codexChoice(i, u("Same")), u("claude")) << "the first equal option counts";
    i = codexWaiting();
    // The decision and its choices are still there; another reason code alone is enough to give no
    // choice.
    i.pendingQuestion->reasonCode = u("other");
    EXPECT_EQ(WorkerAnswers::codexChoice(i, u("Wait for Codex")), std::nullopt);
}

TEST_F(AnswersFixture, CodexWaySignsTheChoice)
{
    BacklogTask t = coreTask(u("/work/app"), TaskState::Executing);
    t.productID = QUuid::createUuid();
    // With a task found for the instance, markWorkedOn is called before the decision is written.
    // The terminal test has no task, and its list of calls has no such entry.
    task = t;
    // The spaces and the line break around the label are trimmed before it is matched, and the
    // notice shows the trimmed text. Option 0 gives the choice claude.
    answers->answerWorkerQuestion(codexWaiting(), u("  Carry on with Claude\n"));
    EXPECT_EQ(calls, (QStringList{u("worked-on"), u("codex app-1 req-1 claude")}));
    EXPECT_EQ(marks, (QStringList{u("+req-1")}));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].title, u("«app» продовжує з Claude замість Codex."));
    EXPECT_EQ(events[0].taskID, t.id);
    EXPECT_EQ(notices[0], std::make_pair(NoticeKind::Success, u("Carry on with Claude")));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(AnswersFixture, CodexWayFailureUnmarks)
{
    codexWritten = false;
    answers->answerWorkerQuestion(codexWaiting(), u("Wait for Codex"));
    // The mark is set before the decision is written and taken back when the write fails, so the
    // question does not stay marked as answered.
    EXPECT_EQ(marks, (QStringList{u("+req-1"), u("-req-1")}));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(notices[0].first, NoticeKind::Error);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(AnswersFixture, BlankTextDoesNothing)
{
    answers->answerWorkerQuestion(waitingInstance(), u(" \n\t "));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(AnswersFixture, TerminalWay)
{
    answers->answerWorkerQuestion(waitingInstance(PendingUserQuestion::Source::Terminal), u("Stop"));
    // The answer is recorded before the keys are typed.
    EXPECT_EQ(calls, (QStringList{u("screen-answer"), u("keys app-1 Stop")}));
    EXPECT_EQ(events.at(0).title, u("Відповідь надіслано — «app» продовжує."));
    EXPECT_EQ(notices.at(0), std::make_pair(NoticeKind::Success, u("Answer sent — app carries on")));

    struct Case {
        QString out, err, shown;
    };
    // The text shown for a failure is stderr if it has any, else stdout exactly as it came with
    // its spaces, else a fixed sentence.
    for (const Case& c : std::vector<Case>{{u("out"), u("Claude вже показує інше питання."), u("Claude вже показує інше питання.")},
                                           {u(" out "), {}, u(" out ")},
                                           {{}, {}, u("Could not answer Claude.")}}) {
        // Cleared in each round so that the first notice is the one of this case.
        notices.clear();
        terminalResult.exitCode = 1;
        terminalResult.stdout = c.out;
        terminalResult.stderr = c.err;
        answers->answerWorkerQuestion(waitingInstance(PendingUserQuestion::Source::Terminal), u("Stop"));
        EXPECT_EQ(notices.at(0), std::make_pair(NoticeKind::Error, c.shown));
    }
}

// Delivered, expired and failed are three outcomes: a failed write is never told as an
// expired question, and nothing is relayed for it.
TEST_F(AnswersFixture, AskUserWayKeepsThreeOutcomesApart)
{
    Chat chat;
    chat.id = QUuid::createUuid();
    // The chat is bound for all three parts, so a missing relay for NotWritten cannot be put down
    // to a missing chat.
    boundChat = chat;

    pickup = AnswerPickup::Taken;
    answers->answerWorkerQuestion(waitingInstance(), u("yes"));
    EXPECT_EQ(notices.last(), std::make_pair(NoticeKind::Success, u("Answer sent — app carries on")));

    pickup = AnswerPickup::NotTaken;
    // The answer goes to the chat with the question quoted, since the worker had already gone on.
    // It counts as a success, though with its own notice and event.
    answers->answerWorkerQuestion(waitingInstance(), u("late"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], u("A late answer to your question «Which way?» (you had already gone on without it):\n\nlate"));
    EXPECT_EQ(notices.last(), std::make_pair(NoticeKind::Success, u("The question had expired. The answer went to its chat.")));
    EXPECT_EQ(events.last().title, u("Відповідь прийшла після дедлайну — надіслано в чат «app»."));

    pickup = AnswerPickup::NotWritten;
    // The late answer left an event, so the count is compared with this one and not with zero.
    const qsizetype eventsBefore = events.size();
    answers->answerWorkerQuestion(waitingInstance(), u("lost"));
    EXPECT_EQ(sent.size(), 1) << "a failed write is not relayed as a late answer";
    EXPECT_EQ(events.size(), eventsBefore);
    EXPECT_EQ(notices.last().first, NoticeKind::Error);
    EXPECT_NE(notices.last().second, u("The question had expired. The answer went to its chat."));
    // One refresh for each of the three answers, the failed one included.
    EXPECT_EQ(refreshes, 3);
}

// Every way tells how the answer ended, before the refresh that follows it: nothing when the
// worker (or, late, its chat) has it, else the failure its notice shows.
TEST_F(AnswersFixture, EveryWayTellsHowTheAnswerEnded)
{
    Chat chat;
    chat.id = QUuid::createUuid();
    // Each case sets all the outcomes the fixture can give, so nothing carries over from the one
    // before. failure is what the callback should be given: nullopt when the answer arrived, a
    // text otherwise.
    struct Case {
        const char* name;
        SupervisorInstance instance;
        QString text;
        bool codexWritten;
        AnswerPickup pickup;
        int exitCode;
        bool chat;
        std::optional<QString> failure;
    };
    const SupervisorInstance terminal = waitingInstance(PendingUserQuestion::Source::Terminal);
    // The blank case expects an empty string and not nullopt: nothing was delivered, but there is
    // no message to show either. The refused keys leave stdout and stderr empty and so get the
    // fixed sentence.
    const std::vector<Case> cases{
        {"codex written", codexWaiting(), u("Wait for Codex"), true, AnswerPickup::Taken, 0, true, std::nullopt},
        {"codex unsigned", codexWaiting(), u("Wait for Codex"), false, AnswerPickup::Taken, 0, true,
         u("Could not sign that decision — unlock the keyring and try again.")},
        {"keys typed", terminal, u("Stop"), true, AnswerPickup::Taken, 0, true, std::nullopt},
        {"keys refused", terminal, u("Stop"), true, AnswerPickup::Taken, 1, true, u("Could not answer Claude.")},
        {"taken", waitingInstance(), u("yes"), true, AnswerPickup::Taken, 0, true, std::nullopt},
        {"late, to its chat", waitingInstance(), u("yes"), true, AnswerPickup::NotTaken, 0, true, std::nullopt},
        {"late, no chat", waitingInstance(), u("yes"), true, AnswerPickup::NotTaken, 0, false,
         u("That question had already expired, and its run has no chat to take the answer.")},
        {"not written", waitingInstance(), u("yes"), true, AnswerPickup::NotWritten, 0, true,
         u("Could not hand the answer to the worker — it could not be written. Try again.")},
        {"blank", waitingInstance(), u("  "), true, AnswerPickup::Taken, 0, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codexWritten = c.codexWritten;
        pickup = c.pickup;
        terminalResult.exitCode = c.exitCode;
        // Without a chat a late answer has nowhere to go, which turns its success into a failure.
        boundChat = c.chat ? std::optional(chat) : std::nullopt;
        const int refreshesBefore = refreshes;
        std::vector<std::optional<QString>> ended;
        answers->answerWorkerQuestion(c.instance, c.text, [&](const std::optional<QString>& failure) {
            EXPECT_EQ(refreshes, refreshesBefore) << "told before the refresh";
            ended.push_back(failure);
        });
        // Told exactly once, and already by the time the call returns.
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0], c.failure);
    }
}

TEST_F(AnswersFixture, LateAnswerWithoutChat)
{
    pickup = AnswerPickup::NotTaken;
    answers->answerWorkerQuestion(waitingInstance(), u("late"));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(notices.last(),
              std::make_pair(NoticeKind::Error, u("That question had already expired, and its run has no chat to take the answer.")));
}

TEST_F(AnswersFixture, QuestionLabels)
{
    // The label takes the summary if one is set, else the question's text, and puts it in quotes.
    // With neither, or with no pending question, it is an empty string without quotes.
    SupervisorInstance i = waitingInstance();
    EXPECT_EQ(WorkerAnswers::questionLabel(i), u("«Which way?»"));
    i.pendingQuestion->summary = u("");
    EXPECT_EQ(WorkerAnswers::questionLabel(i), u("«»")) << "an empty summary still counts";
    // A summary of 250 characters is cut to 200, so the label is 202 long with its quotes.
    i.pendingQuestion->summary = QString(250, QLatin1Char('x'));
    EXPECT_EQ(WorkerAnswers::questionLabel(i), u("«") + QString(200, QLatin1Char('x')) + u("»"));
    i.pendingQuestion->summary.reset();
    i.pendingQuestion->questions.clear();
    EXPECT_EQ(WorkerAnswers::questionLabel(i), u(""));
    i.pendingQuestion.reset();
    EXPECT_EQ(WorkerAnswers::questionLabel(i), u(""));
}

} // namespace
} // namespace orvane::test
