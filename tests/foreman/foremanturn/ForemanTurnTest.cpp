/*
 * Sends whole messages through ForemanTurn and follows them to where they end: a pending proposal,
 * a live worker, a numbered decision, the brain's short answers, the router or the live foreman
 * session. The neighbours record what the turn asked of them, while the model keeps the
 * conversation. Much of the state lives per product, such as the round count, the pending
 * proposal, the listed decisions and the request modifiers, so several tests use a second product
 * to show that nothing leaks. Time moves through advance, which matters because equal messages
 * close together count as one. Router answers may arrive later, hence waitFor and settle before
 * the checks.
 */
#include "TurnTestSupport.h"

namespace orvane::test {
namespace {

using Action = ForemanIntent::Action;


// Builds the JSON a router would return. The target key is left out altogether when no target is
// given. Reply and target are inserted without escaping, so they must not contain quotes or
// backslashes.
QString intentJson(const char* action, const char* reply = "", const char* target = nullptr)
{
    QString json = u(R"({"action":"%1","reply":"%2")").arg(u(action), u(reply));
    if (target)
        json += u(R"(,"target":"%1")").arg(u(target));
    return json + u("}");
}

TEST_F(TurnTest, AMessageIsRecordedOnceAndADoubleSendIsDropped)
{
    // Whitespace alone is not a message: nothing is recorded and the round count does not move, so
    // an answer still under way would not become outdated.
    turn.sendToForeman(u("  \n "), product);
    EXPECT_TRUE(userEntries(product).empty());
    EXPECT_EQ(turn.rounds().count(product), 0);

    turn.sendToForeman(u("  status \n"), product);
    // The comparison is made on trimmed text, so "  status \n" and "status" are the same message.
    // The clock has not moved between them, and the second one adds neither an entry nor a round.
    turn.sendToForeman(u("status"), product);
    ASSERT_EQ(userEntries(product).size(), 1u);
    EXPECT_EQ(userEntries(product).front().text, u("status"));
    EXPECT_EQ(turn.rounds().count(product), 1);
    EXPECT_EQ(neighbours.texts(), QStringList{brain.statusSummary()});
    EXPECT_EQ(turn.conversationTarget(), product);

    // Six seconds on it is a new message; with an attachment it always is.
    advance(6);
    turn.sendToForeman(u("status"), product);
    Attachment voice;
    voice.id = QUuid::createUuid();
    voice.kind = AttachmentKind::Audio;
    voice.relativePath = u("voice.m4a");
    turn.sendToForeman(u("status"), product, {voice});
    // Three entries out of four sends: the first, the one six seconds later, and the one with the
    // voice note, which is kept although no time passed before it.
    EXPECT_EQ(userEntries(product).size(), 3u);
    EXPECT_EQ(neighbours.notes.size(), 3u);
    // A voice note is not read: the turn ran at once and keeps no attachments.
    EXPECT_TRUE(neighbours.readNames.isEmpty());
    EXPECT_TRUE(turn.modifiers(product).attachments.empty());
}

TEST_F(TurnTest, ReadableAttachmentsAreRetoldBeforeTheTurn)
{
    Attachment picture;
    picture.id = QUuid::createUuid();
    picture.kind = AttachmentKind::Image;
    picture.relativePath = u("shot.png");
    neighbours.attachmentDigest = u("a login form with a red button");
    neighbours.routerAnswer = intentJson("clarify", "Що саме змінити?");
    turn.sendToForeman(u("fix this"), product, {picture});
    // The attachment has to be retold before the router is asked, so the prompt is not there yet
    // when sendToForeman returns.
    ASSERT_TRUE(waitFor("the router asked", [&] { return !neighbours.prompts.isEmpty(); }));
    EXPECT_EQ(neighbours.readNames, QStringList{u("shot.png")});
    EXPECT_EQ(neighbours.prompts.front(), u("ROUTE: ") + ForemanText::withAttachmentsNote(u("fix this"), neighbours.attachmentDigest, 1));
    // Unlike the voice note in the test above, a readable picture stays with the request's
    // modifiers.
    EXPECT_EQ(turn.modifiers(product).attachments.size(), 1u);

    // A newer message makes the retelling of the older one moot.
    neighbours.prompts.clear();
    // Nothing waits between these two sends, so the second arrives before the picture is retold.
    // The brain answers "status" by itself, which means that any prompt seen below could come from
    // the outdated message alone.
    turn.sendToForeman(u("fix this too"), product, {picture});
    turn.sendToForeman(u("status"), product);
    settle();
    // Pending work has to run out before checking that no prompt came; checked at once, the list
    // would be empty in any case.
    settle();
    EXPECT_TRUE(neighbours.prompts.isEmpty());
}

// One message sent while a proposal waits. With plan set the proposal carries draft subtasks,
// which changes what a message that is neither yes nor no does to it.
struct ProposalCase {
    const char* message;
    bool plan;
    const char* outcome; // performed, cancelled, deferred, revised
};

TEST_F(TurnTest, AWaitingProposalIsConfirmedCancelledDeferredOrRevised)
{
    // Letter case, spaces and closing punctuation do not matter, so "  Так!!! " is a yes. The
    // whole message has to be the yes or no: "ні, давай" starts with a no but puts the proposal
    // aside. The same request about tests defers a plain proposal and revises a plan.
    const ProposalCase cases[] = {
        {"так", false, "performed"},
        {"  Так!!! ", false, "performed"},
        {"ok.", false, "performed"},
        {"ні", false, "cancelled"},
        {"Стоп?", false, "cancelled"},
        {"ні, давай", false, "deferred"},
        {"зроби ще й тести", false, "deferred"},
        {"зроби ще й тести", true, "revised"},
        {"так", true, "performed"},
    };
    // Needed for the deferred cases, whose message goes on to the router after the proposal is put
    // aside.
    neighbours.routerAnswer = intentJson("answer", "Гаразд.");
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.message);
        neighbours.notes.clear();
        neighbours.performed.clear();
        neighbours.revisions.clear();
        neighbours.prompts.clear();
        ForemanProposal proposal;
        proposal.id = QUuid::createUuid();
        proposal.action = Action::RunQueue;
        proposal.label = u("запустити чергу (2 задач)");
        if (c.plan) {
            SubtaskDraft step;
            step.title = u("Header");
            // The same step twice, which is why the revision below receives "Header\nHeader": the
            // titles joined by line breaks.
            proposal.draftSubtasks = {step, step};
        }
        turn.proposeForeman(proposal, QString(), product);
        ASSERT_TRUE(turn.pendingProposal(product));
        // The confirmation question is a note too, so it is dropped here to leave just what the
        // director's message causes.
        neighbours.notes.clear();
        // Two neighbouring cases send the same text. Without the pause the second would be dropped
        // as a double send and its proposal would stay untouched.
        advance(10);
        turn.sendToForeman(u(c.message), product);
        settle();
        const QString outcome = u(c.outcome);
        if (outcome == u("performed")) {
            ASSERT_EQ(neighbours.performed.size(), 1u);
            EXPECT_EQ(neighbours.performed.front().id, proposal.id);
            // The test did not set a product on the proposal; proposeForeman filled it in, so the
            // action runs for the product it was proposed in.
            EXPECT_EQ(neighbours.performed.front().productID, product);
            EXPECT_FALSE(turn.pendingProposal(product));
            // The turn posts nothing itself when it carries out a proposal.
            EXPECT_TRUE(neighbours.notes.empty());
        } else if (outcome == u("cancelled")) {
            EXPECT_EQ(neighbours.texts(), QStringList{u("Гаразд, скасував — нічого не роблю.")});
            EXPECT_FALSE(turn.pendingProposal(product));
        } else if (outcome == u("deferred")) {
            // Put aside, then the message is handled as a new one.
            ASSERT_FALSE(neighbours.notes.empty());
            EXPECT_EQ(neighbours.notes.front().text,
                      u("Відклав «запустити чергу (2 задач)» — не підтверджено. Скажи, якщо все ще треба."));
            EXPECT_FALSE(turn.pendingProposal(product));
            // One prompt shows that the deferring message was still routed, not used up by the
            // proposal.
            EXPECT_EQ(neighbours.prompts.size(), 1);
        } else {
            ASSERT_EQ(neighbours.revisions.size(), 1u);
            EXPECT_EQ(neighbours.revisions.front(), std::make_pair(u("Header\nHeader"), u(c.message)));
            // A revision asks for a new plan and leaves the old one pending. Nothing is routed, as
            // the message was about the plan.
            EXPECT_TRUE(turn.pendingProposal(product));
            EXPECT_TRUE(neighbours.notes.empty());
            EXPECT_TRUE(neighbours.prompts.isEmpty());
        }
        // Guards the other outcomes: nothing may run unless the director's message was a plain
        // yes.
        EXPECT_TRUE(neighbours.performed.empty() || outcome == u("performed"));
    }
}

TEST_F(TurnTest, TheConfirmationQuestionCarriesTheRouterWordsAndTheLabel)
{
    ForemanProposal one;
    one.id = QUuid::createUuid();
    one.label = u("розподілити 3 готових задач");
    turn.proposeForeman(one, u("Можу розподілити."), product);
    ASSERT_EQ(neighbours.notes.size(), 1u);
    // The router's words come first, then a blank line, then the label closed by a question mark.
    // The proposal's id goes with the note, which ties the question to what it asks about.
    EXPECT_EQ(neighbours.notes.back().text, u("Можу розподілити.\n\nConfirm — розподілити 3 готових задач?"));
    EXPECT_EQ(neighbours.notes.back().proposalID, one.id);

    ForemanProposal plan = one;
    plan.id = QUuid::createUuid();
    plan.label = u("1. A\n2. B");
    turn.proposeForeman(plan, QString(), product);
    // A two-line plan without router words: the question stands alone on top and the numbered
    // steps follow it, with no question mark after the last step.
    EXPECT_EQ(neighbours.notes.back().text, u("Confirm?\n\n1. A\n2. B"));
    // The newer one replaced the first.
    EXPECT_EQ(turn.pendingProposals().size(), 1);
    EXPECT_EQ(turn.pendingProposal(product)->id, plan.id);
}

TEST_F(TurnTest, AProposalLapsesOnlyWhenTheDirectorWritesInItsChat)
{
    ForemanProposal proposal;
    proposal.id = QUuid::createUuid();
    proposal.label = u("зупинити всіх воркерів (1)");
    turn.proposeForeman(proposal, QString(), product);
    const QUuid asked = chat(product);
    // The chat was not set by the test either: a proposal remembers the chat it was asked in, and
    // withdrawal depends on it.
    EXPECT_EQ(turn.pendingProposal(product)->chatID, asked);

    // A second chat of the same product. Withdrawal needs both the chat and the product to match,
    // so the first two attempts leave the proposal alone and the third removes it.
    const QUuid elsewhere = model.conversations().createChat(product).id;
    turn.withdrawPendingProposals(elsewhere, product);
    EXPECT_TRUE(turn.pendingProposal(product));
    turn.withdrawPendingProposals(asked, other);
    EXPECT_TRUE(turn.pendingProposal(product));
    turn.withdrawPendingProposals(asked, product);
    EXPECT_FALSE(turn.pendingProposal(product));
}

TEST_F(TurnTest, TheChatOfALiveWorkerRelaysUnlessTheForemanIsCalledByName)
{
    const BacklogTask task = addTask(u("Header"));
    SupervisorInstance instance;
    instance.slug = u("site-header");
    instance.projectPath = project.path;
    instance.watchdogAlive = true;
    // The worker is found through the task, so the id used here has to be the one on the question
    // entry below.
    neighbours.instances.insert(task.id, instance);
    ConversationEntry question;
    question.id = QUuid::createUuid();
    question.productID = product;
    question.kind = ConversationEntry::Kind::Question;
    question.at = kNow;
    // This links the chat to the worker: the newest foreman entry names a task, and that task has
    // a live session.
    question.taskID = task.id;
    model.conversations().append(question);

    turn.sendToForeman(u("make the button blue"), product);
    ASSERT_EQ(neighbours.relays.size(), 1u);
    EXPECT_EQ(neighbours.relays.front().slug, u("site-header"));
    EXPECT_EQ(neighbours.relays.front().text, u("make the button blue"));
    // The director is already talking to the worker, so the relay is not announced and, unlike a
    // relay through an intent, does not ask for the run to continue.
    EXPECT_TRUE(neighbours.relays.front().quiet);
    EXPECT_FALSE(neighbours.relays.front().continueRun);
    EXPECT_EQ(neighbours.relays.front().product, product);
    EXPECT_TRUE(neighbours.notes.empty());

    turn.sendToForeman(u("БРИГАДИР, status"), product);
    // The name is recognised in capitals as well. The count stays at one relay, and the brain
    // answers in place of the worker.
    EXPECT_EQ(neighbours.relays.size(), 1u);
    EXPECT_EQ(neighbours.texts(), QStringList{brain.statusSummary()});

    // A finished or watchdog-less worker is not live.
    for (auto change : {std::function<void(SupervisorInstance&)>([](SupervisorInstance& i) { i.watchdogAlive = false; }),
                        std::function<void(SupervisorInstance&)>([](SupervisorInstance& i) { i.doneResult = u("done"); })}) {
        SupervisorInstance gone = instance;
        change(gone);
        neighbours.instances.insert(task.id, gone);
        EXPECT_FALSE(turn.liveWorkerForChat(product, chat(product)));
    }
    // Only the newest foreman entry counts: the status note above ended the worker's claim,
    // and a plain note without a task ends it again.
    neighbours.instances.insert(task.id, instance);
    EXPECT_FALSE(turn.liveWorkerForChat(product, chat(product)));
    // A fresh id makes this a new entry after the status note, so the question is the newest one
    // again and the worker gets the chat back.
    question.id = QUuid::createUuid();
    model.conversations().append(question);
    EXPECT_TRUE(turn.liveWorkerForChat(product, chat(product)));
    // Leaving the chat out still finds the worker for the product.
    EXPECT_TRUE(turn.liveWorkerForChat(product, std::nullopt));
    neighbours.postForemanMessage(product, u("note"), std::nullopt);
    EXPECT_FALSE(turn.liveWorkerForChat(product, chat(product)));
}

TEST_F(TurnTest, ANumberedAnswerGoesToTheListedStoppedRunOnce)
{
    const BacklogTask first = addTask(u("Login"), TaskState::Blocked);
    const BacklogTask second = addTask(u("Logout"), TaskState::Blocked);
    neighbours.decisions = {{first.id, u("Login"), u("Shop"), {u("a key")}}, {second.id, u("Logout"), u("Shop"), {u("a yes")}}};
    neighbours.routerAnswer = intentJson("answer", "Не зрозумів.");

    turn.sendToForeman(u("що від мене треба?"), product);
    ASSERT_TRUE(waitFor("the list", [&] { return !neighbours.notes.empty(); }));
    EXPECT_EQ(neighbours.notes.front().text, ForemanBrain::needsFromYou(neighbours.decisions));
    // Showing the list is what stores it: the order on screen is the order that later numbers
    // refer to, counted from one.
    EXPECT_EQ(turn.lastListedDecisions(product), (std::vector<QUuid>{first.id, second.id}));

    // Out of range: not an answer, the turn goes on to the router.
    turn.sendToForeman(u("3: take it"), product);
    // The expected prompt count grows by one with each rejected answer, which shows that every
    // such message reached the router and was not swallowed.
    ASSERT_TRUE(waitFor("the router", [&] { return neighbours.prompts.size() == 1; }));
    EXPECT_TRUE(neighbours.answers.empty());

    // Another product's "1." answers nothing of this list.
    turn.sendToForeman(u("1. Add dark mode"), other);
    ASSERT_TRUE(waitFor("the router", [&] { return neighbours.prompts.size() == 2; }));
    EXPECT_TRUE(neighbours.answers.empty());

    // A run no longer waiting on the decision takes no answer.
    neighbours.settled.insert(second.id);
    turn.sendToForeman(u("2) no"), product);
    ASSERT_TRUE(waitFor("the router", [&] { return neighbours.prompts.size() == 3; }));
    EXPECT_TRUE(neighbours.answers.empty());

    // Number 1 leads to the first listed task, and the text after the dash is passed on without
    // the number. Earlier failed attempts have not used up the list.
    turn.sendToForeman(u("1 - use the test key"), product);
    ASSERT_EQ(neighbours.answers.size(), 1u);
    EXPECT_EQ(neighbours.answers.front(), std::make_pair(first.id, u("use the test key")));
    // Answered once: the list is gone.
    EXPECT_TRUE(turn.lastListedDecisions(product).empty());
    turn.sendToForeman(u("1 - again"), product);
    // The same number a moment later must not answer the run twice, so the count of answers stays
    // at one.
    EXPECT_EQ(neighbours.answers.size(), 1u);
}

TEST_F(TurnTest, AnOlderRouterAnswerOnlyReportsOnceANewerMessageCame)
{
    // Router answers are held until the test releases them, so a newer message can be sent while
    // the older one still waits.
    neighbours.holdRouter = true;
    // Answers that merely tell something may still appear late. Those that start, stop, create,
    // approve or relay work must be dropped once a newer message came, because the director may
    // have changed course.
    const struct {
        const char* action;
        bool carriedOut;
    } cases[] = {
        {"answer", true},   {"status", true},  {"done", true},       {"blocked", true},    {"review", true},
        {"capacity", true}, {"activity", true}, {"clarify", true},   {"run_queue", false}, {"stop_all", false},
        {"dispatch_ready", false}, {"create_task", false}, {"watch", false}, {"approve", false}, {"relay", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        neighbours.notes.clear();
        neighbours.creations.clear();
        neighbours.supervised.clear();
        // The same two messages are sent on each pass, so the clock has to move past the
        // double-send window first.
        advance(10);
        turn.sendToForeman(u("please look into the build"), product);
        turn.sendToForeman(u("and the docs too"), product);
        // Both messages wait at the router. The first release below answers the older one, the
        // second the newer.
        ASSERT_EQ(neighbours.held.size(), 2u);
        neighbours.answerHeld(intentJson(c.action, "Гаразд, відповідаю."));
        // Any trace counts as acting: a note, a created task, a watch or a proposal left pending.
        const bool acted = !neighbours.notes.empty() || !neighbours.creations.empty() || !neighbours.supervised.empty()
                           || turn.pendingProposal(product);
        EXPECT_EQ(acted, c.carriedOut);
        // The newest message's answer is carried out whatever it asks.
        neighbours.answerHeld(intentJson("watch"));
        // For the "watch" case this is also a check on the older answer: had that been carried
        // out, there would be two entries.
        EXPECT_EQ(neighbours.supervised.size(), 1u);
        // If a case fails and leaves a proposal behind, it must not catch the first message of the
        // next pass.
        turn.withdrawPendingProposals(chat(product), product);
    }
}

TEST_F(TurnTest, ARouterThatGivesNothingReadableAsksForClarity)
{
    // Three ways to give nothing usable: no answer at all, whitespace, and a plain sentence
    // instead of JSON.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional(u("   ")), std::optional(u("I think you want a status"))}) {
        neighbours.notes.clear();
        neighbours.routerAnswer = answer;
        advance(10);
        turn.sendToForeman(u("hmm, the thing"), product);
        ASSERT_TRUE(waitFor("the fallback", [&] { return !neighbours.notes.empty(); }));
        EXPECT_EQ(neighbours.texts(), QStringList{ForemanTurn::clarifyFallback().reply});
    }
    // With the live foreman on, the session answers instead.
    neighbours.live = true;
    neighbours.notes.clear();
    advance(10);
    turn.sendToForeman(u("hmm, the thing"), product);
    ASSERT_TRUE(waitFor("the live foreman", [&] { return !neighbours.askedForeman.isEmpty(); }));
    EXPECT_TRUE(neighbours.notes.empty());
}

TEST_F(TurnTest, RequestModifiersStayWithTheirProductAndMessage)
{
    ForemanProposal proposal;
    proposal.id = QUuid::createUuid();
    proposal.label = u("x");
    neighbours.routerAnswer = intentJson("answer", "Ок.");
    // One message carries all three modifiers: urgent, three variants, and tomorrow as the
    // deadline.
    turn.sendToForeman(u("терміново зроби 3 варіанти логотипу на завтра"), product);
    turn.proposeForeman(proposal, QString(), product);
    // The proposal was given without modifiers. proposeForeman added those of the product's latest
    // message, which is why it has to follow the send.
    const ForemanProposal made = *turn.pendingProposal(product);
    EXPECT_EQ(made.priority, WorkPriority::Urgent);
    EXPECT_EQ(made.variantCount, 3);
    ASSERT_TRUE(made.deadline);
    // Tomorrow is counted from the fixture's clock, not from the day on which the test runs.
    EXPECT_EQ(made.deadline->date(), kNow.date().addDays(1));

    // Another product, and the next plain message, carry none of it.
    turn.sendToForeman(u("add a page"), other);
    turn.proposeForeman(proposal, QString(), other);
    // The same proposal offered for the other product stays bare, since that product's latest
    // message had no modifiers.
    EXPECT_FALSE(turn.pendingProposal(other)->priority);
    EXPECT_FALSE(turn.pendingProposal(other)->deadline);
    EXPECT_FALSE(turn.pendingProposal(other)->variantCount);
    advance(10);
    turn.sendToForeman(u("add a page"), product);
    // Modifiers are replaced with every new message and not merged, so urgency does not carry over
    // to a later plain request.
    EXPECT_EQ(turn.modifiers(product), ForemanTurn::RequestModifiers{});
}

} // namespace
} // namespace orvane::test
