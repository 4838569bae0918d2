/*
 * Drives ChatAnswerStop through its two jobs, interrupting a chat's current answer and stopping a
 * whole engine run, with scripted neighbours in place of commands, tmux and real waiting. A test
 * sets the answers in StopWorld, calls the stop, then lets the event loop run until the queued
 * answers have come back. The checks then look at StopWorld's counters, the Stopping mark in the
 * shared chat state and the notices gathered by the fixture. A chat's stop finds its run through
 * the stored binding and the model's snapshot, while an engine stop is given a folder and a
 * session name.
 */
#include "SessionsTestSupport.h"

#include "agents/codex/CodexChatRunner.h"
#include "chat/sessions/ChatAnswerStop.h"
#include "persistence/ConversationStore.h"

#include <QFile>
#include <QMetaObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Keeps endedBy in step with launched, so a case cannot describe a command that never started and
// yet exited. The exit code is stored as given even when launched is false, which lets a case pair
// a failed launch with code 2.
CommandResult stopResult(bool launched, int exitCode, const char* stderrText = "", const char* stdoutText = "")
{
    CommandResult r;
    r.launched = launched;
    r.exitCode = exitCode;
    r.stderr = QString::fromUtf8(stderrText);
    r.stdout = QString::fromUtf8(stdoutText);
    r.endedBy = launched ? CommandEnd::exited() : CommandEnd::neverStarted();
    return r;
}

// Leaves the session ID unset; boundChat fills it in where the instance has to match a chat's
// binding.
SupervisorInstance stopInstance(const QString& folder, const QString& runID)
{
    SupervisorInstance i;
    i.slug = QStringLiteral("inst");
    i.projectPath = folder;
    i.runID = runID;
    i.watchdogAlive = true;
    return i;
}

// Scripted stand-ins for everything the stops do outside the model, answering through the
// event loop as the real ones do, and counting what was asked.
struct StopWorld final : ChatAnswerStopNeighbours {
    // Both commands succeed by default. A test has to replace an answer before the stop is called,
    // because interrupt and stopRun copy it at the moment they are asked.
    CommandResult interruptAnswer = stopResult(true, 0);
    CommandResult stopAnswer = stopResult(true, 0);
    // The instances listed at each reading, and whether the session exists at each asking;
    // the last entry repeats.
    std::vector<std::vector<SupervisorInstance>> listings{{}};
    // Must keep at least one entry, and so must listings: the index is clamped to size() - 1,
    // which wraps round to a huge number for an empty vector and leaves at() to throw.
    std::vector<bool> sessionAnswers{false};
    // When set, the interrupt's answer is parked in releaseInterrupt, so that a test can act while
    // the first stop is still pending.
    bool holdInterrupt = false;
    // The chat's Codex turn.
    std::shared_ptr<CodexChatRunner> runner;

    std::vector<std::pair<QString, std::optional<QString>>> interrupts;
    std::vector<QString> kills;
    int sessionAsks = 0;
    int readings = 0;
    int sleeps = 0;
    int refreshes = 0;
    int codexLookups = 0;
    std::vector<std::pair<QUuid, QUuid>> withdrawn;
    std::function<void()> releaseInterrupt;

    static void later(QObject* context, std::function<void()> work)
    {
        // Queued even on the same thread, so an answer cannot arrive inside the call that asked
        // for it. Qt drops the call if context is destroyed before delivery.
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
    }

    void interrupt(const QString& folder, const std::optional<QString>& runID, QObject* context, Done done) override
    {
        interrupts.emplace_back(folder, runID);
        auto answer = [done, result = interruptAnswer] { done(result); };
        // A released answer still goes through later(), so the event loop has to run after
        // releaseInterrupt() before the answer lands, and context must be alive when it is called.
        if (holdInterrupt)
            releaseInterrupt = [context, answer] { later(context, answer); };
        else
            later(context, answer);
    }
    void stopRun(const QString&, QObject* context, Done done) override
    {
        later(context, [done, result = stopAnswer] { done(result); });
    }
    void killSession(const QString& session, QObject* context, Done done) override
    {
        kills.push_back(session);
        later(context, [done] { done(stopResult(true, 0)); });
    }
    void hasSession(const QString&, QObject* context, std::function<void(bool)> done) override
    {
        // The answer is fixed when the question is asked, not when it is delivered. With three
        // entries, successive asks use indexes 0, 1, 2, 2 and so on.
        const bool alive = sessionAnswers.at(std::min<size_t>(sessionAsks, sessionAnswers.size() - 1));
        ++sessionAsks;
        later(context, [done, alive] { done(alive); });
    }
    void instances(QObject* context, std::function<void(std::vector<SupervisorInstance>)> done) override
    {
        const auto listing = listings.at(std::min<size_t>(readings, listings.size() - 1));
        ++readings;
        later(context, [done, listing] { done(listing); });
    }
    void sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done) override
    {
        // The length of the wait is checked but no time is spent: twenty polls would take five
        // seconds for real and here take a few turns of the event loop.
        EXPECT_EQ(wait, 250ms);
        ++sleeps;
        later(context, std::move(done));
    }
    void refresh(std::function<void()> done) override
    {
        // Unlike the queued answers above, done runs before refresh returns, so whatever follows a
        // refresh happens inside this call.
        ++refreshes;
        done();
    }
    void withdrawProposals(const QUuid& chat, const QUuid& product) override { withdrawn.emplace_back(chat, product); }
    std::shared_ptr<CodexChatRunner> codexTurn(const QUuid&) override
    {
        ++codexLookups;
        return runner;
    }
};

class ChatAnswerStopTest : public ::testing::Test {
protected:
    SessionsFixture f{QStringLiteral("stop")};
    StopWorld world;
    QString folder = makeTempDir(QStringLiteral("stop-folder"));

    // A stored chat bound to the folder's run, with that instance in the model's snapshot.
    Chat boundChat(const QString& runID = QStringLiteral("run-1"))
    {
        Chat chat = f.model.conversations().createChat(QUuid::createUuid());
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.activeRunID = runID;
        binding.claudeSessionID = QStringLiteral("S1");
        // The binding and the snapshot below must name the same folder, run and session. A binding
        // whose run is missing from the snapshot leads to no interrupt, as the Codex-only test
        // shows.
        f.model.conversations().setSession(binding, chat.id);
        SupervisorSnapshot snapshot;
        SupervisorInstance instance = stopInstance(folder, runID);
        instance.sessionID = QStringLiteral("S1");
        snapshot.instances = {instance};
        f.model.setSnapshot(snapshot);
        // Read back from the store, because the local chat was taken before the binding was set
        // and does not carry it.
        return *f.model.conversations().chat(chat.id);
    }

    // Runs an engine stop to its end and returns the outcome. If none arrives in time the wait is
    // reported and the caller gets Failed with the message "none", so the test goes on to its own
    // comparisons instead of reading an empty optional.
    EngineStopOutcome runStop(ChatAnswerStop& stop, const QString& session)
    {
        std::optional<EngineStopOutcome> outcome;
        stop.stopEngineRun(folder, session, [&](EngineStopOutcome o) { outcome = std::move(o); });
        EXPECT_TRUE(waitFor("the engine stop's outcome", [&] { return outcome.has_value(); }));
        return outcome.value_or(EngineStopOutcome{EngineStopOutcome::Kind::Failed, QStringLiteral("none")});
    }
};

TEST_F(ChatAnswerStopTest, InterruptOutcomesAndTheirNotices)
{
    struct Case {
        CommandResult result;
        std::optional<QString> notice;
    };
    // Exit codes 0 and 2 stay silent, even with text on stderr or a failed launch. Other codes
    // post a notice with stderr, or stdout if stderr is empty, or a fixed sentence if both are.
    // The text is not trimmed: "boom\n" keeps its line break.
    const Case cases[] = {
        {stopResult(true, 0), std::nullopt},
        {stopResult(true, 2, "busy elsewhere"), std::nullopt},
        {stopResult(false, 2), std::nullopt},
        {stopResult(true, 1, "boom\n", "out"), QStringLiteral("boom\n")},
        {stopResult(true, 1, "", "only stdout"), QStringLiteral("only stdout")},
        {stopResult(true, 1), QStringLiteral("Could not stop the current answer.")},
        {stopResult(false, -1, "worker-interrupt.sh missing"), QStringLiteral("worker-interrupt.sh missing")},
    };
    for (const Case& c : cases) {
        // The fixture and the world are shared by the cases, so what the previous case left behind
        // has to be cleared for the counts to hold.
        f.notices.clear();
        world.interruptAnswer = c.result;
        world.refreshes = 0;
        ChatAnswerStop stop(f.model, f.state, f.poster(), world);
        const Chat chat = boundChat();
        stop.stopChatAnswer(chat.id);
        // Can be checked straight away: the mark is set during the call, while the interrupt's
        // answer is still queued.
        EXPECT_TRUE(f.state.chats(ChatState::Mark::Stopping).contains(chat.id));
        ASSERT_TRUE(waitFor("the chat leaving the stopping set", [&] { return !f.state.chats(ChatState::Mark::Stopping).contains(chat.id); }));
        EXPECT_EQ(world.refreshes, 1);
        if (!c.notice) {
            EXPECT_TRUE(f.notices.empty());
        } else {
            ASSERT_EQ(f.notices.size(), 1u);
            EXPECT_EQ(f.notices.front(), (SessionNotice{chat.id, *c.notice, QStringLiteral("chat.stop_failed"),
                                                        SessionNotice::Repair::Resend}));
        }
    }
    EXPECT_EQ(world.interrupts.back(), (std::pair<QString, std::optional<QString>>{folder, QStringLiteral("run-1")}));
}

TEST_F(ChatAnswerStopTest, ASecondStopWhileTheFirstRunsDoesNothing)
{
    // Keeps the chat marked as stopping through the two calls that follow, so the repeat is turned
    // away before it looks up the Codex turn or withdraws proposals again. The call without a chat
    // adds nothing to the counts either.
    world.holdInterrupt = true;
    world.runner = CodexChatRunner::create(CodexTurnRequest{});
    ChatAnswerStop stop(f.model, f.state, f.poster(), world);
    const Chat chat = boundChat();
    stop.stopChatAnswer(chat.id);
    stop.stopChatAnswer(chat.id);
    stop.stopChatAnswer(std::nullopt);
    EXPECT_EQ(world.interrupts.size(), 1u);
    EXPECT_EQ(world.codexLookups, 1);
    EXPECT_EQ(world.withdrawn.size(), 1u);
    world.releaseInterrupt();
    ASSERT_TRUE(waitFor("the chat leaving the stopping set", [&] { return !f.state.chats(ChatState::Mark::Stopping).contains(chat.id); }));
}

TEST_F(ChatAnswerStopTest, ACodexOnlyChatStopsItsTurnWithoutTheEngine)
{
    const auto runner = CodexChatRunner::create(CodexTurnRequest{});
    world.runner = runner;
    ChatAnswerStop stop(f.model, f.state, f.poster(), world);
    const Chat chat = f.model.conversations().createChat(QUuid::createUuid());
    stop.stopChatAnswer(chat.id);
    // No waiting is needed here: without a bound run the cancel and the withdrawal are done by the
    // time stopChatAnswer returns, and the chat is not left marked as stopping.
    EXPECT_TRUE(runner->isCancelled());
    EXPECT_EQ(world.withdrawn, (std::vector<std::pair<QUuid, QUuid>>{{chat.id, chat.productID}}));
    EXPECT_TRUE(world.interrupts.empty());
    EXPECT_FALSE(f.state.chats(ChatState::Mark::Stopping).contains(chat.id));

    // A binding whose instance is gone from the snapshot is not interrupted either.
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.activeRunID = QStringLiteral("run-gone");
    f.model.conversations().setSession(binding, chat.id);
    stop.stopChatAnswer(chat.id);
    EXPECT_TRUE(world.interrupts.empty());
}

TEST_F(ChatAnswerStopTest, EngineStopOutcomes)
{
    // The instance is listed under a symlink to the folder plus a trailing slash, so a plain
    // string comparison would take it for another folder and report the run as gone.
    const QString link = makeTempDir(QStringLiteral("stop-links")) + QStringLiteral("/via");
    ASSERT_TRUE(QFile::link(folder, link));
    const SupervisorInstance listed = stopInstance(link + QStringLiteral("/"), QStringLiteral("run-1"));
    struct Case {
        const char* name;
        QString session;
        std::vector<std::vector<SupervisorInstance>> listings;
        std::vector<bool> sessionAnswers;
        EngineStopOutcome::Kind kind;
        int readings;
        int asks;
        int sleeps;
        int kills;
    };
    // A poll reads the instances, asks for the session and sleeps if either remains. Twenty polls
    // without success are followed by one last reading, hence 21 readings, 20 asks and 20 sleeps;
    // that reading tells StillRegistered from SessionStillOpen. When both are gone at the fourth
    // poll the counts are 4, 4 and 3. Without a usable session name there is no ask and no kill.
    const Case cases[] = {
        {"no session name, gone at once", QString(), {{}}, {true}, EngineStopOutcome::Kind::Stopped, 1, 0, 0, 0},
        {"instance gone, session stays", QStringLiteral("corvathane-app-1"), {{}}, {true},
         EngineStopOutcome::Kind::SessionStillOpen, 21, 20, 20, 1},
        {"instance stays under another spelling", QStringLiteral("corvathane-app-1"), {{listed}}, {false},
         EngineStopOutcome::Kind::StillRegistered, 21, 20, 20, 1},
        {"both go after three polls", QStringLiteral("corvathane-app-1"), {{listed}, {listed}, {listed}, {}}, {false},
         EngineStopOutcome::Kind::Stopped, 4, 4, 3, 1},
        {"a name tmux would not read exactly", QStringLiteral("corvathane-app:1"), {{}}, {false},
         EngineStopOutcome::Kind::SessionStillOpen, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh world for each case starts the counters and the position in the scripts at zero.
        StopWorld w;
        w.listings = c.listings;
        w.sessionAnswers = c.sessionAnswers;
        ChatAnswerStop stop(f.model, f.state, f.poster(), w);
        const EngineStopOutcome outcome = runStop(stop, c.session);
        EXPECT_EQ(outcome, (EngineStopOutcome{c.kind, {}})) << c.name;
        EXPECT_EQ(w.readings, c.readings) << c.name;
        EXPECT_EQ(w.sessionAsks, c.asks) << c.name;
        EXPECT_EQ(w.sleeps, c.sleeps) << c.name;
        EXPECT_EQ(static_cast<int>(w.kills.size()), c.kills) << c.name;
        EXPECT_EQ(w.refreshes, 1) << c.name;
    }
}

TEST_F(ChatAnswerStopTest, AFailedStopCommandNeverPolls)
{
    // Stderr wins over stdout when both have text, and here the message is trimmed, so " no such
    // run \n" becomes "no such run". Interrupt notices keep their whitespace.
    for (const CommandResult& result : {stopResult(true, 1, " no such run \n", "ignored"), stopResult(true, 3, "", "out\n"),
                                        stopResult(false, -1, "engine not found")}) {
        StopWorld w;
        w.stopAnswer = result;
        ChatAnswerStop stop(f.model, f.state, f.poster(), w);
        const EngineStopOutcome outcome = runStop(stop, QStringLiteral("corvathane-app-1"));
        EXPECT_EQ(outcome.kind, EngineStopOutcome::Kind::Failed);
        EXPECT_EQ(outcome.message, (result.stderr.isEmpty() ? result.stdout : result.stderr).trimmed());
        // After a failed command the session must be left alone: nothing is listed or killed,
        // though the model is still refreshed once.
        EXPECT_EQ(w.readings, 0);
        EXPECT_TRUE(w.kills.empty());
        EXPECT_EQ(w.refreshes, 1);
    }
}

TEST(ChatAnswerStop, PlainSessionNames)
{
    EXPECT_TRUE(ChatAnswerStop::plainSessionName(QStringLiteral("corvathane-my-app-0123456789ab")));
    // In a tmux target ":" and "." separate session, window and pane, and "*", "?" and "[" form
    // patterns, so such a name could hit another session. An empty name picks out no particular
    // session and is refused too.
    for (const char* name : {"", "a:b", "a.b", "a*", "a?", "a[b]"})
        EXPECT_FALSE(ChatAnswerStop::plainSessionName(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace orvane::test
