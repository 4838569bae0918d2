/*
 * Checks how a chat's phase is worked out from four sources in the app model: the chat's session
 * binding, the engine instances in the snapshot, and the marks for sending, errors, revivals,
 * Codex turns and starting chats. PhaseFixture builds one chat on a temporary folder; bind() gives
 * that chat a session, show() replaces the snapshot, and phase() asks ChatPhase for the result.
 * The tests change one source at a time and ask again, so the order of the edits inside a test is
 * part of what it proves. Later tests call ChatPhase directly for instance matching, the busy
 * state, the queued count, starting chats and the list of screen answers.
 */
#include "chat/phase/ChatPhase.h"
#include "core/CoreTestSupport.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

using K = DirectChatPhase::Kind;

// A model with one product and one chat bound to a folder.
struct PhaseFixture {
    // Declared first because model points to what base.open() returns, so base has to live as long
    // as the fixture does.
    ModelFixture base;
    AppModel* model = nullptr;
    QUuid chatID;
    QString folder;

    explicit PhaseFixture(const QString& name)
        : base(name)
        , folder(makeTempDir(name + QStringLiteral("-folder")))
    {
        model = &base.open();
        // The product comes first, since a chat is created under a product's id.
        const Product product = model->products().createProduct(QStringLiteral("Shop"), {}, {});
        chatID = model->conversations().createChat(product.id).id;
    }

    // Starts from a blank binding on each call, so fields set by an earlier bind() do not carry
    // over and a test has to repeat the session id when it adds an outcome. The change runs after
    // the defaults and may override them.
    void bind(const std::function<void(ChatSessionBinding&)>& change)
    {
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.startedAt = kNow;
        change(binding);
        model->conversations().setSession(binding, chatID);
    }

    // The run and session ids are left to the caller because they decide whether the instance
    // belongs to the chat. The defaults describe a live instance started an hour before kNow, so a
    // test that only switches the watchdog off gets an old dead one, not one that is still within
    // its first 60 seconds.
    SupervisorInstance instance(const QString& slug, const std::optional<QString>& runID,
                                const std::optional<QString>& sessionID) const
    {
        SupervisorInstance i;
        i.slug = slug;
        // Written another way: a trailing slash, to go through the canonical form.
        i.projectPath = folder + QStringLiteral("/");
        i.runID = runID;
        i.sessionID = sessionID;
        i.watchdogAlive = true;
        i.startedAt = kNow.addSecs(-3600);
        return i;
    }

    // Replaces the whole snapshot: show({}) takes away the instances shown before.
    void show(std::vector<SupervisorInstance> instances)
    {
        SupervisorSnapshot snapshot;
        snapshot.instances = std::move(instances);
        model->setSnapshot(snapshot);
    }

    // Makes a new ChatPhase for each question, so an answer depends on the model as it is now and
    // on nothing kept from the previous call.
    [[nodiscard]] DirectChatPhase phase() const { return ChatPhase(*model).directChatPhase(chatID); }
};

TEST(ChatPhase, ErrorBeatsSendingWhichBeatsTheInstance)
{
    PhaseFixture f(QStringLiteral("phase-order"));
    f.bind([](ChatSessionBinding& b) { b.claudeSessionID = QStringLiteral("s1"); });
    // Matches the bound session s1 but has a dead watchdog and owes no work, which gives Resumable
    // as the starting point for the steps below.
    SupervisorInstance gone = f.instance(QStringLiteral("a"), std::nullopt, QStringLiteral("s1"));
    gone.watchdogAlive = false;
    f.show({gone});
    EXPECT_EQ(f.phase(), DirectChatPhase::of(K::Resumable));
    // The chat is marked as sending while its instance is still the dead one, so Starting can only
    // come from this mark.
    f.model->editSendingChatIDs([&](QSet<QUuid>& ids) { ids.insert(f.chatID); });
    EXPECT_EQ(f.phase(), DirectChatPhase::of(K::Starting)) << "a session being started";
    f.show({});
    EXPECT_EQ(f.phase(), DirectChatPhase::of(K::Starting)) << "no session yet";
    // The chat is still in the sending set here, which is what shows that the error wins over
    // sending.
    f.model->editChatErrors([&](QHash<QUuid, QString>& e) { e.insert(f.chatID, QStringLiteral("Broken.")); });
    EXPECT_EQ(f.phase(), DirectChatPhase::failed(QStringLiteral("Broken.")));
    // Neither a missing id nor an unknown one is an error: both read as New, and the error stored
    // for f.chatID does not reach them.
    EXPECT_EQ(ChatPhase(*f.model).directChatPhase(std::nullopt), DirectChatPhase::of(K::New));
    EXPECT_EQ(ChatPhase(*f.model).directChatPhase(QUuid::createUuid()), DirectChatPhase::of(K::New));
}

// A message sent into a session that is up shows the session's phase: it streams, waits for
// its paste to be confirmed or is about to work, and connects to nothing.
TEST(ChatPhase, SendingIntoALiveSessionShowsTheSession)
{
    PhaseFixture f(QStringLiteral("phase-live-send"));
    f.bind([](ChatSessionBinding& b) {
        b.claudeSessionID = QStringLiteral("s1");
        // An outcome is already recorded, so the case that changes nothing below is a chat at rest
        // after an answer. It has to read as Working because of the sending mark.
        b.outcomeAt = kNow;
    });
    f.model->editSendingChatIDs([&](QSet<QUuid>& ids) { ids.insert(f.chatID); });
    SupervisorInstance live = f.instance(QStringLiteral("a"), std::nullopt, QStringLiteral("s1"));
    struct Case {
        const char* name;
        std::function<void(SupervisorInstance&)> change;
        K phase;
    };
    const std::vector<Case> cases{
        {"streaming", [](SupervisorInstance& i) { i.workerStatus = QStringLiteral("busy"); }, K::Working},
        {"idle after an answer: about to work", [](SupervisorInstance&) {}, K::Working},
        {"the message queued behind another", [](SupervisorInstance& i) { i.queuedMessageCount = 1; }, K::Queued},
        {"a question waits", [](SupervisorInstance& i) { i.pendingQuestion = PendingUserQuestion{}; }, K::NeedsAttention},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy; a shared instance would keep the busy status of the
        // first case and spoil the ones after it.
        SupervisorInstance i = live;
        c.change(i);
        f.show({i});
        EXPECT_EQ(f.phase().kind, c.phase) << c.name;
        // NeedsAttention does not count as busy, so the waiting question passes through the second
        // half of this condition and the other three cases through the first.
        EXPECT_TRUE(f.phase().isBusy() || f.phase().wantsAttention()) << c.name << ": the chat stays busy while sending";
    }
}

// Sending into a live session its director stopped, with no outcome yet: the session is not
// working, the chat is (the composer offers stop, the sidebar marks it).
TEST(ChatPhase, SendingIntoAStoppedSessionIsWork)
{
    PhaseFixture f(QStringLiteral("phase-stopped-send"));
    f.bind([](ChatSessionBinding& b) { b.claudeSessionID = QStringLiteral("s1"); });
    SupervisorInstance stopped = f.instance(QStringLiteral("a"), std::nullopt, QStringLiteral("s1"));
    stopped.directorStopped = true;
    f.show({stopped});
    // Fixes the phase before the mark is set. The sending mark is then the only difference between
    // Stopped here and Working below.
    ASSERT_EQ(f.phase().kind, K::Stopped);
    f.model->editSendingChatIDs([&](QSet<QUuid>& ids) { ids.insert(f.chatID); });
    EXPECT_EQ(f.phase().kind, K::Working);
    EXPECT_TRUE(f.phase().isBusy());
}

// The snapshot stays empty, so the binding alone decides. No binding and a binding without a
// session id both give New, a session id gives Resumable, and a session id with a recorded outcome
// gives Ready.
TEST(ChatPhase, BindingWithoutInstance)
{
    PhaseFixture f(QStringLiteral("phase-gone"));
    EXPECT_EQ(f.phase(), DirectChatPhase::of(K::New));
    f.bind([](ChatSessionBinding&) {});
    EXPECT_EQ(f.phase(), DirectChatPhase::of(K::New));
    f.bind([](ChatSessionBinding& b) { b.claudeSessionID = QStringLiteral("s1"); });
    EXPECT_EQ(f.phase(), DirectChatPhase::of(K::Resumable));
    f.bind([](ChatSessionBinding& b) {
        b.claudeSessionID = QStringLiteral("s1");
        b.outcomeAt = kNow;
    });
    EXPECT_EQ(f.phase(), DirectChatPhase::of(K::Ready));
}

TEST(ChatPhase, InstanceMatchesByRunThenSessionInTheSameFolder)
{
    PhaseFixture f(QStringLiteral("phase-match"));
    f.bind([](ChatSessionBinding& b) {
        b.activeRunID = QStringLiteral("run-2");
        b.claudeSessionID = QStringLiteral("s1");
    });
    // Shares the folder but neither run-2 nor s1, so it must be passed over although it comes
    // before the right ones in the lists below.
    SupervisorInstance folderOnly = f.instance(QStringLiteral("folder-only"), QStringLiteral("run-9"), QStringLiteral("s9"));
    SupervisorInstance bySession = f.instance(QStringLiteral("by-session"), std::nullopt, QStringLiteral("s1"));
    SupervisorInstance byRun = f.instance(QStringLiteral("by-run"), QStringLiteral("run-2"), std::nullopt);
    SupervisorInstance elsewhere = f.instance(QStringLiteral("elsewhere"), QStringLiteral("run-2"), std::nullopt);
    // The run id is the right one, but the folder differs, and that alone rules the instance out.
    elsewhere.projectPath = QStringLiteral("/somewhere/else");
    // Created before the snapshots are shown and used for all three, so it has to read the model
    // at the time of each call.
    const ChatPhase phase(*f.model);
    const auto binding = *f.model->conversations().chat(f.chatID)->session;

    f.show({elsewhere, folderOnly});
    EXPECT_EQ(phase.engineInstance(binding), std::nullopt);
    f.show({folderOnly, bySession, byRun});
    EXPECT_EQ(phase.engineInstance(binding)->slug, QStringLiteral("by-session")); // first in order that matches
    // Only the last two have changed places, and the answer changes with them: a run match has no
    // priority over a session match, the position in the snapshot decides.
    f.show({folderOnly, byRun, bySession});
    EXPECT_EQ(phase.engineInstance(binding)->slug, QStringLiteral("by-run"));
}

TEST(ChatPhase, RevivalGivenUpOnlyWhenNotInFlightAndRefusedOrThreeTries)
{
    PhaseFixture f(QStringLiteral("phase-revival"));
    f.bind([](ChatSessionBinding& b) { b.claudeSessionID = QStringLiteral("s1"); });
    SupervisorInstance dead = f.instance(QStringLiteral("slug"), std::nullopt, QStringLiteral("s1"));
    dead.watchdogAlive = false;
    // Without owed work a dead instance would read as Resumable, and the revival attempts would
    // not come into play.
    dead.owesWork = true;
    f.show({dead});
    struct Case {
        std::optional<AppModel::RevivalAttempt> attempt;
        K expected;
    };
    // The number is the count of tries, the third value marks an attempt in flight and the fourth
    // a refusal. Three tries with a refusal still read as Reviving while one is in flight; once
    // none is, 2 tries go on, 3 give up, and a refusal gives up even at 0.
    const Case cases[] = {
        {std::nullopt, K::Reviving},
        {AppModel::RevivalAttempt{3, std::nullopt, true, true}, K::Reviving},
        {AppModel::RevivalAttempt{2, std::nullopt, false, false}, K::Reviving},
        {AppModel::RevivalAttempt{3, std::nullopt, false, false}, K::RevivalFailed},
        {AppModel::RevivalAttempt{0, std::nullopt, false, true}, K::RevivalFailed},
    };
    for (const Case& c : cases) {
        // Attempts are looked up by slug, so the key has to equal the slug of the dead instance.
        // In the first case the map stays empty, which stands for no attempt so far.
        QHash<QString, AppModel::RevivalAttempt> revivals;
        if (c.attempt)
            revivals.insert(QStringLiteral("slug"), *c.attempt);
        f.model->setRevivals(revivals);
        EXPECT_EQ(f.phase().kind, c.expected);
    }
}

TEST(ChatPhase, BusyQueuedCountAndStartingInstance)
{
    PhaseFixture f(QStringLiteral("phase-busy"));
    const ChatPhase phase(*f.model);
    EXPECT_FALSE(phase.isChatBusy(f.chatID));
    f.bind([](ChatSessionBinding& b) { b.claudeSessionID = QStringLiteral("s1"); });
    SupervisorInstance i = f.instance(QStringLiteral("a"), std::nullopt, QStringLiteral("s1"));
    // Messages in line do not make the chat busy for isChatBusy, while chatEngineInstance returns
    // their number, 2, and not an instance.
    i.queuedMessageCount = 2;
    f.show({i});
    EXPECT_FALSE(phase.isChatBusy(f.chatID));
    EXPECT_EQ(phase.chatEngineInstance(f.chatID), 2);
    i.reviewActive = true;
    f.show({i});
    EXPECT_TRUE(phase.isChatBusy(f.chatID));
    EXPECT_FALSE(phase.isChatBusy(std::nullopt));
    EXPECT_EQ(phase.chatEngineInstance(std::nullopt), 0);

    // The stored turn is null, so it is the presence of the chat's key that counts. The snapshot
    // is emptied next, which leaves this entry as the only reason to be busy.
    f.model->editCodexTurns([&](auto& turns) { turns.insert(f.chatID, nullptr); });
    f.show({});
    EXPECT_TRUE(phase.isChatBusy(f.chatID));

    // A session still starting: only an instance in its folder waiting on a screen question.
    EXPECT_EQ(phase.startingChatInstance(f.chatID), std::nullopt);
    f.model->editStartingChats([&](QHash<QUuid, QString>& m) { m.insert(f.chatID, f.folder); });
    SupervisorInstance asking = f.instance(QStringLiteral("asking"), std::nullopt, std::nullopt);
    asking.pendingQuestion = PendingUserQuestion{};
    // Copied before asking gets its own wait time, then stripped of the question. It is shown
    // first, so an instance that merely waits on a screen would be picked if the question were not
    // required.
    SupervisorInstance screenOnly = asking;
    screenOnly.slug = QStringLiteral("screen-only");
    screenOnly.pendingQuestion.reset();
    screenOnly.screenWaitSince = kNow;
    asking.screenWaitSince = kNow;
    f.show({screenOnly, asking});
    EXPECT_EQ(phase.startingChatInstance(f.chatID)->slug, QStringLiteral("asking"));
}

TEST(ChatPhase, ScreenAnswersKeepTheNewest64)
{
    PhaseFixture f(QStringLiteral("phase-answers"));
    f.bind([](ChatSessionBinding& b) {
        b.claudeSessionID = QStringLiteral("s1");
        // Fills the list to its limit with kNow+0 to kNow+63 seconds, oldest first.
        for (int n = 0; n < 64; ++n)
            b.screenAnswers.push_back(kNow.addSecs(n));
    });
    const SupervisorInstance i = f.instance(QStringLiteral("a"), std::nullopt, QStringLiteral("s1"));
    f.show({i});
    // The instance finds its chat through session s1. The new time would make 65 entries, so
    // kNow+0 drops out, kNow+1 becomes the front and kNow+1000 the back.
    ChatPhase(*f.model).syncSessionBinding(i, kNow.addSecs(1000));
    const auto answers = f.model->conversations().chat(f.chatID)->session->screenAnswers;
    // Stops the test on a wrong size, since front() and back() may not be called on an empty list.
    ASSERT_EQ(answers.size(), 64u);
    EXPECT_EQ(answers.front(), kNow.addSecs(1));
    EXPECT_EQ(answers.back(), kNow.addSecs(1000));
}

} // namespace
} // namespace orvane::test
