/*
 * Follows an answer to a worker's question from the composer or the phone to the worker, and back
 * onto the question card in the chat. WorkerQuestions runs against a real model, while its
 * neighbours are replaced by recorders that note what was sent and let the test decide how it
 * ended. A reply handed to answerWorkerQuestion ends when the test calls the stored callback; one
 * typed into the terminal ends at once with terminalResult. The rule behind most tests is that the
 * card or the pause note changes only after the worker or engine has taken it. The last test swaps
 * in neighbours that run the pause action and keep its outcome.
 */
#include "chat/questions/WorkerQuestions.h"
#include "core/CoreTestSupport.h"
#include "engine/ScriptedEngine.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::test {
namespace {

using Kind = ConversationEntry::Kind;

struct QuestionsFixture {
    // Declared first, so it is set up before the model core and torn down after it.
    ScriptedEngine engine{{QStringLiteral("corvathane.sh")}};
    ModelFixture base;
    AppModel* model = nullptr;
    Product product;
    Chat chat;
    ConversationEntry question;
    QList<std::pair<QString, QString>> answered; // instance slug, text
    // How each reply ends, once the test says.
    QList<WorkerQuestionNeighbours::Answered> endings;
    QList<QString> typed;
    // Left unset, a typed answer ends with a default CommandResult, which counts as a failure with
    // no message.
    std::optional<CommandResult> terminalResult;
    int refreshes = 0;
    // Declared last and so destroyed first: the recorder inside it writes into the members above
    // through a reference.
    std::unique_ptr<WorkerQuestions> questions;

    // The model core as the fixture plays it: replies and typed answers recorded, the typed
    // answer ending as `terminalResult` says.
    class Recording final : public ModelWorkerQuestionNeighbours {
    public:
        // Dereferences the fixture's model at once, so the model has to be open before a Recording
        // is made.
        explicit Recording(QuestionsFixture& f)
            : ModelWorkerQuestionNeighbours(*f.model)
            , m_f(f)
        {
        }
        void answerWorkerQuestion(const SupervisorInstance& i, const QString& text, Answered done) override
        {
            m_f.answered.append({i.slug, text});
            // Kept and not called, which leaves time between sending and arriving for a test to
            // look at the card.
            m_f.endings.append(std::move(done));
        }
        void answerTerminal(const SupervisorInstance&, const QString& text, QObject*, Done done) override
        {
            m_f.typed.append(text);
            // Ends inside the call itself, so the phone tests can check the result on the next
            // line without waiting.
            done(m_f.terminalResult.value_or(CommandResult{}));
        }
        void refresh() override { ++m_f.refreshes; }

    private:
        QuestionsFixture& m_f;
    };

    explicit QuestionsFixture(const QString& name)
        : base(name)
    {
        model = &base.open();
        product = model->products().createProduct(QStringLiteral("Shop"), {}, QString());
        chat = model->conversations().createChat(product.id);
        question.id = QUuid::createUuid();
        question.productID = product.id;
        question.chatID = chat.id;
        question.kind = Kind::Question;
        question.at = kNow;
        question.text = QStringLiteral("Proceed?");
        // The card has to be in the chat first, since the tests look it up again by this id.
        model->conversations().append(question);
        questions = std::make_unique<WorkerQuestions>(*model, std::make_unique<Recording>(*this));
    }

    // The chat bound to an instance that waits on a question of the given source.
    void waiting(PendingUserQuestion::Source source, std::optional<QString> reason = std::nullopt)
    {
        ChatSessionBinding binding;
        binding.projectPath = QStringLiteral("/work/shop");
        binding.claudeSessionID = QStringLiteral("s1");
        // The binding and the instance below name the same folder and session, which is how the
        // chat finds the worker that waits. Without this call no worker waits at all.
        model->conversations().setSession(binding, chat.id);
        SupervisorInstance instance;
        instance.slug = QStringLiteral("shop-1");
        instance.projectPath = QStringLiteral("/work/shop");
        instance.sessionID = QStringLiteral("s1");
        PendingUserQuestion pending;
        PendingUserQuestion::Item item;
        item.question = QStringLiteral("Proceed?");
        pending.questions = {item};
        // Source and reason choose the way a phone reply takes: a terminal question is typed in,
        // unless a reason such as codex_unavailable sends it through answerWorkerQuestion.
        pending.source = source;
        pending.reasonCode = std::move(reason);
        instance.pendingQuestion = pending;
        SupervisorSnapshot snapshot;
        snapshot.instances = {instance};
        model->setSnapshot(snapshot);
    }

    // Filtered by kind, so a test can say that no user message appeared even though the chat holds
    // the card and events.
    [[nodiscard]] QList<ConversationEntry> entries(Kind kind) const
    {
        QList<ConversationEntry> out;
        for (const ConversationEntry& e : model->conversations().entriesInChat(chat.id))
            if (e.kind == kind)
                out.append(e);
        return out;
    }
};

TEST(WorkerQuestions, ReplyToAQuestionNobodyWaitsOn)
{
    QuestionsFixture f(QStringLiteral("q-gone"));
    // waiting() was not called, so no instance has a question open. The reply is still kept as the
    // user's message, the foreman says why nothing happened, and the stale card is removed.
    f.questions->answerQuestionFromComposer(f.question, QStringLiteral("yes"));
    ASSERT_EQ(f.entries(Kind::User).size(), 1);
    EXPECT_EQ(f.entries(Kind::User)[0].text, QStringLiteral("yes"));
    ASSERT_EQ(f.entries(Kind::Foreman).size(), 1);
    EXPECT_EQ(f.entries(Kind::Foreman)[0].text,
              QStringLiteral("That worker is no longer waiting for an answer — the question is gone."));
    EXPECT_EQ(f.model->conversations().entry(f.question.id), std::nullopt);
    EXPECT_TRUE(f.answered.isEmpty());
}

TEST(WorkerQuestions, ComposerReplyGoesToTheWaitingWorker)
{
    QuestionsFixture f(QStringLiteral("q-composer"));
    f.waiting(PendingUserQuestion::Source::Hook);
    f.questions->answerQuestionFromComposer(f.question, QStringLiteral("go ahead"));
    ASSERT_EQ(f.answered.size(), 1);
    EXPECT_EQ(f.answered[0], (std::pair{QStringLiteral("shop-1"), QStringLiteral("go ahead")}));
    // Reports success. Up to this call the reply is only on its way and the card has no answer.
    f.endings[0](std::nullopt);
    // The answer shows on the card, not as a message of the user's.
    EXPECT_TRUE(f.entries(Kind::User).isEmpty());
    ASSERT_TRUE(f.model->conversations().entry(f.question.id).has_value());
    EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer, QStringLiteral("go ahead"));

    // The worker still shows the question a moment: the card keeps its answer; then the
    // question goes and the answered card stays.
    f.model->conversations().setOpenQuestion(f.question, f.chat.id);
    // Setting the same question again, with the id it had, must not overwrite the stored answer
    // with the unanswered copy held by the fixture.
    EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer, QStringLiteral("go ahead"));
    f.model->conversations().setOpenQuestion(std::nullopt, f.chat.id);
    ASSERT_TRUE(f.model->conversations().entry(f.question.id).has_value());
    EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer, QStringLiteral("go ahead"));
    // The worker's next question is a card of its own.
    ConversationEntry next = f.question;
    // The new id is what makes it another card; with the old one it would be taken for the
    // question already answered.
    next.id = QUuid::createUuid();
    next.text = QStringLiteral("And the tests?");
    f.model->conversations().setOpenQuestion(next, f.chat.id);
    EXPECT_EQ(f.entries(Kind::Question).size(), 2);
}

// The card is answered only once the worker has the answer: one that did not go leaves the
// card open for another try, and the chat says why.
TEST(WorkerQuestions, ACardIsAnsweredOnlyOnceTheAnswerWent)
{
    struct Case {
        const char* name;
        std::optional<QString> failure;
        std::optional<QString> answer;
        QStringList told;
    };
    // The failure has three meanings: none is success, a text is a refusal repeated in the chat,
    // and a present but empty string leaves the card open and says nothing.
    const std::vector<Case> cases{
        {"reached the worker", std::nullopt, QStringLiteral("go ahead"), {}},
        {"refused", QStringLiteral("Could not answer Claude."), std::nullopt, {QStringLiteral("Could not answer Claude.")}},
        {"dropped as blank", QString(), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuestionsFixture f(QStringLiteral("q-ending"));
        f.waiting(PendingUserQuestion::Source::Hook);
        f.questions->answerQuestionFromComposer(f.question, QStringLiteral("go ahead"));
        ASSERT_EQ(f.endings.size(), 1);
        EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer, std::nullopt) << "not before it went";
        f.endings[0](c.failure);
        EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer, c.answer);
        // Reasons are told as Event entries, so collecting these shows both a missing message and
        // one too many.
        QStringList told;
        for (const ConversationEntry& e : f.entries(Kind::Event))
            told << e.text;
        EXPECT_EQ(told, c.told);
        EXPECT_TRUE(f.entries(Kind::User).isEmpty());
    }
}

// The phone's reply is typed into the terminal question: without escapes or carriage
// returns, which would press keys beyond the question screen.
TEST(WorkerQuestions, PhoneReplyTypedIntoTheTerminalLiterally)
{
    QuestionsFixture f(QStringLiteral("q-phone"));
    f.waiting(PendingUserQuestion::Source::Terminal);
    // Success needs both: the command was launched and it ended with exit code 0.
    CommandResult ok;
    ok.launched = true;
    ok.exitCode = 0;
    f.terminalResult = ok;

    // Two layers: the outer one says whether the callback ran at all, the inner one carries the
    // error, where nullopt means success. A single optional could not tell "no error" from "never
    // called".
    std::optional<std::optional<QString>> result;
    // A right-to-left override and a zero-width space would show the user other words.
    f.questions->answerQuestionFromPhone(f.question, QString::fromUtf16(u"  yes\x1b[B\rple\u202Ease\u200B\n "),
                                         [&](std::optional<QString> error) { result = error; });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
    // Only the escape character itself goes, so its "[B" stays as plain text. The carriage return,
    // the direction override and the zero-width space vanish from the middle, and the spaces and
    // newline at the ends are trimmed: "  yes", "[B", "ple", "ase" become "yes[Bplease".
    EXPECT_EQ(f.typed, QStringList{QStringLiteral("yes[Bplease")});
    EXPECT_TRUE(f.entries(Kind::User).isEmpty());
    // The card shows the text as it was typed, not as the phone sent it.
    EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer, QStringLiteral("yes[Bplease")) << "on the card";
    // An answer typed into the terminal leaves one time stamp in the chat's session.
    EXPECT_EQ(f.model->conversations().chat(f.chat.id)->session->screenAnswers.size(), 1u);
    EXPECT_EQ(f.refreshes, 1);
    // The event is worded in Ukrainian and names «shop», which matches the last part of the folder
    // and not the slug "shop-1" or the product "Shop".
    const auto& events = f.model->events().events();
    EXPECT_TRUE(std::any_of(events.cbegin(), events.cend(), [](const AppEvent& e) {
        return e.kind == AppEvent::Kind::AnswerSent && e.title == QStringLiteral("Відповідь надіслано — «shop» продовжує.");
    }));
}

TEST(WorkerQuestions, PhoneRefusalsAndTheMacPath)
{
    {
        QuestionsFixture f(QStringLiteral("q-refused"));
        f.waiting(PendingUserQuestion::Source::Terminal);
        CommandResult refused;
        refused.exitCode = 2;
        // What the command wrote to stderr reaches the phone unchanged as the error.
        refused.stderr = QStringLiteral("Claude вже показує інше питання.");
        f.terminalResult = refused;
        std::optional<std::optional<QString>> result;
        f.questions->answerQuestionFromPhone(f.question, QStringLiteral("yes"), [&](auto e) { result = e; });
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, QStringLiteral("Claude вже показує інше питання."));
        EXPECT_TRUE(f.entries(Kind::User).isEmpty());
        EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer, std::nullopt) << "not taken: still open";
        // The first refusal left the question open, so the same reply can be tried again. This
        // time the result has no stderr, and the general sentence takes its place.
        f.terminalResult = CommandResult{};
        f.questions->answerQuestionFromPhone(f.question, QStringLiteral("yes"), [&](auto e) { result = e; });
        EXPECT_EQ(*result, QStringLiteral("Could not answer Claude."));
    }
    struct Case {
        const char* name;
        QString reply;
        std::optional<QString> reason;
    };
    // Both replies skip the terminal although the question came from there: one because nothing is
    // left after trimming, the other because of its reason code.
    for (const Case& c : {Case{"blank", QStringLiteral("   "), std::nullopt},
                          Case{"codex unavailable", QStringLiteral("ok"), QStringLiteral("codex_unavailable")}}) {
        SCOPED_TRACE(c.name);
        QuestionsFixture f(QStringLiteral("q-mac"));
        f.waiting(PendingUserQuestion::Source::Terminal, c.reason);
        std::optional<std::optional<QString>> result;
        f.questions->answerQuestionFromPhone(f.question, c.reply, [&](auto e) { result = e; });
        // The phone is told at once that there is no error, before the worker's side has ended.
        // How it ends shows only on the card.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, std::nullopt);
        EXPECT_TRUE(f.typed.isEmpty());
        EXPECT_TRUE(f.entries(Kind::User).isEmpty());
        ASSERT_EQ(f.answered.size(), 1);
        EXPECT_EQ(f.answered[0].second, c.reply); // untrimmed
        // The Mac's way decides: a blank reply is dropped there, and the card stays open.
        f.endings[0](c.reply.trimmed().isEmpty() ? std::optional(QString()) : std::nullopt);
        EXPECT_EQ(f.model->conversations().entry(f.question.id)->answer,
                  c.reply.trimmed().isEmpty() ? std::nullopt : std::optional(c.reply));
    }
}

TEST(WorkerQuestions, ScreenAnswersKeepTheNewest64)
{
    QuestionsFixture f(QStringLiteral("q-64"));
    f.waiting(PendingUserQuestion::Source::Terminal);
    CommandResult ok;
    ok.launched = true;
    ok.exitCode = 0;
    f.terminalResult = ok;
    // 65 answers at seconds 0 to 64 are one more than the 64 kept. The one from second 0 falls
    // out, so the list runs from 1 to 64, oldest first.
    for (int i = 0; i < 65; ++i) {
        // Moves the model's clock on before each answer, so every stamp differs and the one
        // dropped can be told from the rest.
        f.base.clockNow = kNow.addSecs(i);
        f.questions->answerQuestionFromPhone(f.question, QStringLiteral("y"), [](auto) {});
    }
    const auto answers = f.model->conversations().chat(f.chat.id)->session->screenAnswers;
    ASSERT_EQ(answers.size(), 64u);
    EXPECT_EQ(answers.front(), kNow.addSecs(1));
    EXPECT_EQ(answers.back(), kNow.addSecs(64));
}

// The pause is announced only after the engine took the stop; a failed stop leaves no
// "paused" note or event behind.
TEST(WorkerQuestions, PauseAnnouncedOnlyAfterTheStop)
{
    for (const int status : {0, 1}) {
        SCOPED_TRACE(status);
        QuestionsFixture f(QStringLiteral("q-pause"));
        // Scripts the engine's reply: no output, an error line and the exit status of this round.
        // The error line is there in both rounds, so the status alone has to decide.
        f.engine.answer(QStringLiteral("corvathane.sh"), "", "no such run\n", status);
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = QStringLiteral("Fix login");
        task.productID = f.product.id;
        task.projectPath = makeTempDir(QStringLiteral("pause-folder"));
        // Counted before anything is paused, so the last check sees what the pause added and
        // nothing that was logged earlier.
        const auto before = f.model->events().events().size();
        std::optional<CommandResult> ended;
        // The busy action as the model core runs it: the action, then the outcome.
        struct Busy final : ModelWorkerQuestionNeighbours {
            Busy(AppModel& model, std::optional<CommandResult>& ended)
                : ModelWorkerQuestionNeighbours(model)
                , model(model)
                , ended(ended)
            {
            }
            void runBusyEngineAction(const QString& label, EngineAction action) override
            {
                // The label handed to the busy action is part of what is checked.
                EXPECT_EQ(label, QStringLiteral("Pausing after the current step"));
                action(&model, [this](const CommandResult& r) { ended = r; });
            }
            AppModel& model;
            std::optional<CommandResult>& ended;
        };
        // A second WorkerQuestions beside the fixture's own, because this test needs the action
        // really run. It writes its outcome into ended, which is declared earlier and so outlives
        // it.
        WorkerQuestions questions(*f.model, std::make_unique<Busy>(*f.model, ended));

        // A copy of the task without its folder. Pausing it reports no outcome, so ended is still
        // empty when the real pause begins.
        BacklogTask noFolder = task;
        noFolder.projectPath.reset();
        questions.pauseTask(noFolder);
        EXPECT_FALSE(ended.has_value());

        questions.pauseTask(task);
        // The stop does not end within the call, so the test waits for the outcome before it looks
        // at notes and events.
        ASSERT_TRUE(waitFor("the stop", [&] { return ended.has_value(); }));
        // Only the first argument is compared: the engine was asked to stop, whatever follows it.
        EXPECT_EQ(f.engine.lastArguments(QStringLiteral("corvathane.sh")).value_or(QStringList{}).value(0),
                  QStringLiteral("stop"));
        const auto& events = f.model->events().events();
        const auto paused = std::count_if(events.cbegin(), events.cend(), [](const AppEvent& e) {
            return e.kind == AppEvent::Kind::WorkersStopped && e.title == QStringLiteral("Ставлю на паузу «Fix login».");
        });
        // Looks for the note by the task's id, so other events in the store do not count.
        const auto notes = std::count_if(f.model->conversations().entries().cbegin(),
                                         f.model->conversations().entries().cend(), [&](const ConversationEntry& e) {
                                             return e.taskID == task.id && e.kind == Kind::Event;
                                         });
        EXPECT_EQ(paused, status == 0 ? 1 : 0);
        EXPECT_EQ(notes, status == 0 ? 1 : 0);
        // Comparing the totals catches an event under another title too: a failed stop adds none,
        // a successful one exactly one.
        EXPECT_EQ(f.model->events().events().size(), before + (status == 0 ? 1 : 0));
    }
}

} // namespace
} // namespace orvane::test
