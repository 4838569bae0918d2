#include "ForemanTestSupport.h"

#include "foreman/sandbox/ForemanSandbox.h"
#include "foreman/sandbox/SandboxedLauncher.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using Kind = ForemanUpdate::Kind;

QString answerTo(const QString& text)
{
    return u("fake foreman answer to: ") + text;
}

struct SessionRig {
    explicit SessionRig(std::optional<QString> resumeID = std::nullopt, ForemanSessionTiming timing = {})
        : folder(makeTempDir(u("foreman-product")))
        , session(kKey, folder, kTools, std::move(resumeID), launcher, timing, clock.clock())
    {
        log.follow(session);
    }
    ~SessionRig()
    {
        bool stopped = false;
        session.stop(ForemanSession::Quiet::Yes, [&stopped] { stopped = true; });
        waitFor("the session's process gone", [&stopped] { return stopped; });
    }
    bool waitForUpdates(Kind kind, qsizetype count)
    {
        return waitFor("the session's updates", [&] { return log.count(kind) >= count; });
    }

    ManualClock clock;
    DirectLauncher launcher;
    QString folder;
    ForemanSession session;
    UpdateLog log;
};

TEST(ForemanSession, AnswersMessagesOneTurnAtATimeInOrder)
{
    SessionRig rig;
    const QString agentLog = makeTempDir(u("foreman-agent-log"));
    rig.launcher.variables[u("FAKE_AGENT_LOG")] = agentLog;
    rig.session.send(u("  \n\t"));
    EXPECT_TRUE(rig.launcher.launches.empty()) << "a blank message does nothing";

    rig.session.send(u(" one \n"));
    rig.session.send(u("two"));
    rig.session.send(u("three"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 3));
    const std::vector<ForemanUpdate> finished = rig.log.of(Kind::Finished);
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished[0].plainText, answerTo(u("one")));
    EXPECT_EQ(finished[1].plainText, answerTo(u("two")));
    EXPECT_EQ(finished[2].plainText, answerTo(u("three")));
    for (const ForemanUpdate& update : finished)
        EXPECT_FALSE(update.failed);

    // One process served every turn; the conversation id came from its start line.
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0],
              (QStringList{u("-p"), u("--input-format"), u("stream-json"), u("--output-format"), u("stream-json"),
                           u("--verbose"), u("--include-partial-messages"), u("--setting-sources"), u("user"),
                           u("--strict-mcp-config"), u("--tools"),
                           u("Read"), u("Grep"), u("Glob")}));
    EXPECT_EQ(rig.session.resumeID(), u("fake-conversation"));

    // Each message went as one stream-json user line.
    const QList<QByteArray> lines = readFile(agentLog + u("/claude.lines")).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = parsed(lines[0]).toObject();
    EXPECT_EQ(first.value(u("type")).toString(), u("user"));
    EXPECT_EQ(first.value(u("message")).toObject().value(u("role")).toString(), u("user"));
    const QJsonObject content = first.value(u("message")).toObject().value(u("content")).toArray().at(0).toObject();
    EXPECT_EQ(content.value(u("type")).toString(), u("text"));
    EXPECT_EQ(content.value(u("text")).toString(), u("one"));
}

TEST(ForemanSession, TheProcessMustComeUpWithExactlyTheGrantedTools)
{
    struct Case {
        const char* name;
        QStringList tools;
        QStringList servers;
        bool violation;
    };
    const std::vector<Case> cases{
        {"the granted tools in another order", {u("Glob"), u("Read"), u("Grep")}, {}, false},
        {"one granted tool missing", {u("Read"), u("Grep")}, {}, true},
        {"one tool more", {u("Read"), u("Grep"), u("Glob"), u("Bash")}, {}, true},
        {"a tool server", {u("Read"), u("Grep"), u("Glob")}, {u("github")}, true},
    };
    for (const Case& c : cases) {
        SessionRig rig(u("earlier-conversation"));
        const QString settings = makeTempDir(u("foreman-settings")) + u("/conversation.json");
        writeFile(settings, QJsonDocument(QJsonObject{{u("tools"), QJsonArray::fromStringList(c.tools)},
                                                      {u("mcp_servers"), QJsonArray::fromStringList(c.servers)},
                                                      {u("session_id"), u("new-conversation")}})
                                .toJson());
        rig.launcher.variables[u("FAKE_CLAUDE_CONVERSATION")] = settings;
        rig.session.send(u("hello"));
        rig.session.send(u("waiting"));
        if (!c.violation) {
            ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 2)) << c.name;
            // --resume carries the id given at creation; the start line's id replaces it.
            EXPECT_TRUE(rig.launcher.launches[0].mid(rig.launcher.launches[0].size() - 2) == (QStringList{u("--resume"), u("earlier-conversation")})) << c.name;
            EXPECT_EQ(rig.session.resumeID(), u("new-conversation")) << c.name;
            continue;
        }
        ASSERT_TRUE(rig.waitForUpdates(Kind::ScopeViolation, 1)) << c.name;
        const ForemanUpdate violation = rig.log.of(Kind::ScopeViolation).front();
        EXPECT_EQ(violation.observedTools, c.tools) << c.name;
        EXPECT_EQ(violation.mcpServers, c.servers) << c.name;
        EXPECT_EQ(rig.log.count(Kind::Finished), 0) << c.name;
        EXPECT_TRUE(rig.session.shuttingDown()) << c.name;
        // A conversation whose scope failed is never resumed.
        EXPECT_EQ(rig.session.resumeID(), u("earlier-conversation")) << c.name;
        rig.session.send(u("after the stop"));
        EXPECT_EQ(rig.launcher.launches.size(), 1u) << c.name;
    }
}

TEST(ForemanSession, AFirstDeathIsRetriedOnceAndALaterOneEndsTheTurn)
{
    SessionRig rig;
    const QString mark = makeTempDir(u("foreman-mark")) + u("/died");
    rig.launcher.variables[u("FAKE_CLAUDE_MARK")] = mark;

    // Dies once, answers on the fresh process: nothing of the failed attempt is published.
    rig.session.send(u("[die-once] look"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 1));
    EXPECT_EQ(rig.log.of(Kind::Finished)[0].plainText, answerTo(u("[die-once] look")));
    EXPECT_FALSE(rig.log.of(Kind::Finished)[0].failed);
    EXPECT_EQ(rig.launcher.launches.size(), 2u);
    // The relaunch resumes the conversation.
    EXPECT_TRUE(rig.launcher.launches[1].mid(rig.launcher.launches[1].size() - 2) == (QStringList{u("--resume"), u("fake-conversation")}));

    // Dies on the retry too: the turn ends with the session-ended text, 200 characters of reason.
    rig.session.send(u("[die] again"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 2));
    const ForemanUpdate died = rig.log.of(Kind::Finished)[1];
    EXPECT_TRUE(died.failed);
    ASSERT_FALSE(died.blocks.empty());
    const ConversationBlock& last = died.blocks.back();
    EXPECT_EQ(last.id, u("session-died"));
    EXPECT_EQ(last.kind, ConversationBlock::Kind::Error);
    // 20,000 bytes on standard error: the reason is the start of their last 8,192.
    const QString tail = (QString(99, u'e') + u'\n').repeated(200).right(8192);
    EXPECT_EQ(last.text, u("The foreman's session ended (") + tail.left(200) + u(")."));
    EXPECT_EQ(rig.launcher.launches.size(), 3u);

    // The count was not reset by a failed turn: the next death ends its turn at once.
    rig.session.send(u("[die] third"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 3));
    EXPECT_TRUE(rig.log.of(Kind::Finished)[2].failed);
    EXPECT_EQ(rig.launcher.launches.size(), 4u);
}

TEST(ForemanSession, ASilentTurnEndsAfterTheSilenceLimit)
{
    ForemanSessionTiming timing;
    timing.watchdogPeriod = std::chrono::milliseconds(20);
    SessionRig rig(std::nullopt, timing);
    rig.session.send(u("[silent]"));
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    rig.clock.now = rig.clock.now.addSecs(300); // not more than the limit: still waiting
    waitFor([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(rig.log.count(Kind::Finished), 0);

    rig.clock.now = rig.clock.now.addSecs(1);
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 1));
    const ForemanUpdate quiet = rig.log.of(Kind::Finished)[0];
    EXPECT_TRUE(quiet.failed);
    EXPECT_EQ(quiet.blocks.back().text, u("He went quiet and stopped answering."));

    // The quiet process is dropped: the next message starts a new one.
    rig.session.send(u("hello"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 2));
    EXPECT_EQ(rig.log.of(Kind::Finished)[1].plainText, answerTo(u("hello")));
    EXPECT_EQ(rig.launcher.launches.size(), 2u);
}

// A replaced process may still be heard from before it is gone: what it says belongs to an
// older generation and reaches neither the current turn nor the conversation kept.
TEST(ForemanSession, LinesAndEndsOfAReplacedProcessAreIgnored)
{
    const auto say = [](const QJsonObject& object) {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    const auto startLine = [&](const QStringList& tools, const QStringList& servers) {
        QJsonArray serverList;
        for (const QString& name : servers)
            serverList.append(QJsonObject{{u("name"), name}, {u("status"), u("connected")}});
        return say({{u("type"), u("system")}, {u("subtype"), u("init")}, {u("cwd"), u("/")},
                    {u("session_id"), u("stale-conversation")}, {u("tools"), QJsonArray::fromStringList(tools)},
                    {u("mcp_servers"), serverList}, {u("model"), u("claude-sonnet-4-5-20250929")},
                    {u("permissionMode"), u("default")}});
    };
    const QString answerLine = say(
        {{u("type"), u("assistant")}, {u("parent_tool_use_id"), QJsonValue()}, {u("session_id"), u("stale-conversation")},
         {u("message"), QJsonObject{{u("id"), u("stale-msg")}, {u("model"), u("claude-sonnet-4-5-20250929")},
                                    {u("role"), u("assistant")}, {u("type"), u("message")},
                                    {u("content"), QJsonArray{QJsonObject{{u("type"), u("text")}, {u("text"), u("stale answer")}}}},
                                    {u("stop_reason"), QJsonValue()}}}});
    const QString resultLine = say({{u("type"), u("result")}, {u("subtype"), u("success")}, {u("is_error"), false},
                                    {u("duration_ms"), 1}, {u("num_turns"), 1}, {u("result"), u("stale answer")},
                                    {u("session_id"), u("stale-conversation")}, {u("total_cost_usd"), 0}});

    struct Stale {
        const char* name;
        std::function<void(AgentProcess&)> deliver;
    };
    const std::vector<Stale> stales{
        {"a start line with other tools and a tool server",
         [&](AgentProcess& old) { emit old.line(startLine({u("Read"), u("Bash")}, {u("github")})); }},
        {"a start line of another conversation",
         [&](AgentProcess& old) { emit old.line(startLine(kTools, {})); }},
        {"an answer and its result",
         [&](AgentProcess& old) {
             emit old.line(answerLine);
             emit old.line(resultLine);
         }},
        {"an end", [](AgentProcess& old) { emit old.ended(3, u("stale death")); }},
    };
    enum class Replaced { AfterADeath, AfterSilence };
    // One case; a failed assertion ends only its own.
    const auto check = [&](Replaced replaced, const Stale& stale) {
        SCOPED_TRACE(std::string(replaced == Replaced::AfterADeath ? "after a death: " : "after silence: ") + stale.name);
        ForemanSessionTiming timing;
        timing.watchdogPeriod = std::chrono::milliseconds(20);
        SessionRig rig(std::nullopt, timing);
        rig.launcher.variables[u("FAKE_CLAUDE_MARK")] = makeTempDir(u("foreman-mark")) + u("/died");
        bool delivered = false;
        const auto deliverOnce = [&](AgentProcess* old) {
            if (delivered || !old)
                return;
            delivered = true;
            stale.deliver(*old);
        };
        const QString first = replaced == Replaced::AfterADeath ? u("[die-once] look") : u("[silent]");
        rig.session.send(first);
        ASSERT_EQ(rig.launcher.processes.size(), 1u);
        QPointer<AgentProcess> old = rig.launcher.processes[0];
        if (replaced == Replaced::AfterADeath) {
            // Right after the session has relaunched for its retry, before the dead
            // process is deleted.
            QObject::connect(old, &AgentProcess::ended, &rig.session, [&, old] { deliverOnce(old); });
        } else {
            // Right after the silent turn is given up, before its process is dropped.
            QObject::connect(&rig.session, &ForemanSession::updated, &rig.session,
                             [&, old](const ForemanKey&, const ForemanUpdate& update) {
                                 if (update.kind == Kind::Finished)
                                     deliverOnce(old);
                             });
            rig.clock.now = rig.clock.now.addSecs(301);
        }
        // A violation would end the session: waiting for an answer would then be in vain.
        const auto settled = [&](qsizetype finished) {
            return waitFor("the session's updates", [&] {
                return rig.log.count(Kind::Finished) >= finished || rig.log.count(Kind::ScopeViolation) > 0;
            });
        };
        ASSERT_TRUE(settled(1));
        EXPECT_TRUE(delivered);
        EXPECT_EQ(rig.log.count(Kind::ScopeViolation), 0);
        ASSERT_FALSE(rig.session.shuttingDown());
        QString answered = first;
        if (replaced == Replaced::AfterSilence) {
            EXPECT_EQ(rig.log.of(Kind::Finished)[0].blocks.back().text, u("He went quiet and stopped answering."));
            answered = u("hello");
            rig.session.send(answered);
            ASSERT_TRUE(settled(2));
        }
        ASSERT_GT(rig.log.count(Kind::Finished), 0);
        const ForemanUpdate last = rig.log.of(Kind::Finished).back();
        EXPECT_EQ(last.plainText, answerTo(answered));
        EXPECT_FALSE(last.failed);
        EXPECT_EQ(rig.log.count(Kind::Finished), replaced == Replaced::AfterADeath ? 1 : 2);
        ASSERT_EQ(rig.launcher.launches.size(), 2u);
        EXPECT_FALSE(rig.launcher.launches[1].contains(u("stale-conversation")));
        EXPECT_EQ(rig.session.resumeID(), u("fake-conversation"));
    };
    for (const Replaced replaced : {Replaced::AfterADeath, Replaced::AfterSilence}) {
        for (const Stale& stale : stales)
            check(replaced, stale);
    }
}

TEST(ForemanSession, StopAnswersTheTurnAndEveryWaitingMessage)
{
    for (const ForemanSession::Quiet quiet : {ForemanSession::Quiet::No, ForemanSession::Quiet::Yes}) {
        SessionRig rig;
        rig.session.send(u("[silent]"));
        rig.session.send(u("second"));
        rig.session.send(u("third"));
        bool stopped = false;
        rig.session.stop(quiet, [&stopped] { stopped = true; });
        ASSERT_TRUE(waitFor("the stop", [&stopped] { return stopped; }));
        rig.session.send(u("after the stop"));
        EXPECT_EQ(rig.launcher.launches.size(), 1u);
        if (quiet == ForemanSession::Quiet::Yes) {
            EXPECT_TRUE(rig.log.updates.empty());
            continue;
        }
        // One failed answer per message, so each waiting entry gets its own.
        const std::vector<ForemanUpdate> finished = rig.log.of(Kind::Finished);
        ASSERT_EQ(finished.size(), 3u);
        for (const ForemanUpdate& update : finished) {
            EXPECT_TRUE(update.failed);
            EXPECT_EQ(update.blocks.back().id, u("session-died"));
            EXPECT_EQ(update.blocks.back().text, u("The session was stopped."));
        }
    }
}

TEST(ForemanSession, MessagesThatGetNoProcessAreRefusedInOrder)
{
    SessionRig rig;
    // The first answer ends its process; the waiting messages then need a new one.
    rig.session.send(u("[nonewline] first"));
    rig.launcher.refuse = true;
    rig.session.send(u("second"));
    rig.session.send(u("third"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Unavailable, 2));
    std::vector<ForemanUpdate> ends;
    for (const ForemanUpdate& update : rig.log.updates) {
        if (update.kind != Kind::Turn)
            ends.push_back(update);
    }
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].kind, Kind::Finished);
    EXPECT_EQ(ends[0].plainText, answerTo(u("[nonewline] first")));
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(ends[i].kind, Kind::Unavailable);
        EXPECT_EQ(ends[i].reason, u("The foreman could not be started."));
    }
    EXPECT_FALSE(rig.session.turnInFlight());
}

TEST(ForemanSession, AFailedResultFailsTheTurnWithoutTheFailureBlock)
{
    SessionRig rig;
    rig.session.send(u("[error] [tool] look"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 1));
    const ForemanUpdate finished = rig.log.of(Kind::Finished)[0];
    EXPECT_TRUE(finished.failed);
    for (const ConversationBlock& block : finished.blocks)
        EXPECT_NE(block.id, u("session-died"));
}

TEST(ForemanSession, ProgressIsPublishedAtMostOncePerThrottle)
{
    SessionRig rig;
    // A tool call and then the answer: two changes of the blocks at one moment of the clock.
    rig.session.send(u("[tool] look"));
    ASSERT_TRUE(rig.waitForUpdates(Kind::Finished, 1));
    ASSERT_EQ(rig.log.count(Kind::Turn), 1);
    const ForemanUpdate first = rig.log.of(Kind::Turn)[0];
    ASSERT_EQ(first.blocks.size(), 1u);
    EXPECT_EQ(first.blocks[0].kind, ConversationBlock::Kind::Activity);
    // The change the throttle held back arrives with the end.
    const ForemanUpdate finished = rig.log.of(Kind::Finished)[0];
    ASSERT_EQ(finished.blocks.size(), 2u);
    EXPECT_EQ(finished.blocks[1].text, answerTo(u("[tool] look")));
}

TEST(ForemanSession, TheWatchdogRepublishesAVisibleTurn)
{
    ForemanSessionTiming timing;
    timing.watchdogPeriod = std::chrono::milliseconds(20);
    SessionRig rig(std::nullopt, timing);
    rig.session.send(u("[tool] [hold]"));
    // The clock stands still: the tool's result waits behind the throttle, and only the
    // heartbeat publishes it, then the same blocks again.
    const auto doneAt = [&]() -> std::optional<std::size_t> {
        const std::vector<ForemanUpdate> turns = rig.log.of(Kind::Turn);
        for (std::size_t i = 0; i < turns.size(); ++i) {
            if (turns[i].blocks.size() == 1 && turns[i].blocks[0].activity
                && turns[i].blocks[0].activity->status == BlockActivity::Status::Done)
                return i;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor("the held change and one more heartbeat", [&] {
        return doneAt() && rig.log.count(Kind::Turn) > static_cast<qsizetype>(*doneAt()) + 1;
    }));
    const std::vector<ForemanUpdate> turns = rig.log.of(Kind::Turn);
    EXPECT_EQ(turns[0].blocks[0].activity->status, BlockActivity::Status::Running);
    EXPECT_EQ(turns[*doneAt() + 1].blocks, turns[*doneAt()].blocks);
    EXPECT_EQ(rig.log.count(Kind::Finished), 0);
}

// The whole road: bubblewrap, the fence and the fake claude answering inside it.
TEST(ForemanSessionFenced, AnswersInsideTheFenceAndIsRefusedWithoutBubblewrap)
{
    const QString state = makeTempDir(u("foreman-state"));
    const QString product = QDir::homePath() + u("/Code/fenced-shop");
    QDir().mkpath(product);
    claudeCodeSetUp();
    for (const bool withBubblewrap : {true, false}) {
        const QString bin = installedClaudeBin();
        SandboxedLauncher launcher(state, withBubblewrap ? bin + u(":/usr/bin:/bin") : bin);
        ForemanSession session(kKey, product, kTools, std::nullopt, launcher);
        UpdateLog log;
        log.follow(session);
        session.send(u("hello"));
        if (withBubblewrap) {
            ASSERT_TRUE(waitFor("the fenced answer", [&] { return log.count(Kind::Finished) == 1; }));
            EXPECT_EQ(log.of(Kind::Finished)[0].plainText, answerTo(u("hello")));
            EXPECT_FALSE(log.of(Kind::Finished)[0].failed);
            EXPECT_TRUE(QFile::exists(state + u("/fences/") + ForemanSandbox::profileName(product)));
        } else {
            ASSERT_EQ(log.updates.size(), 1u);
            EXPECT_EQ(log.updates[0].kind, Kind::Unavailable);
            EXPECT_EQ(log.updates[0].reason, u("The foreman could not be started."));
        }
        bool stopped = false;
        session.stop(ForemanSession::Quiet::Yes, [&stopped] { stopped = true; });
        ASSERT_TRUE(waitFor("the stop", [&stopped] { return stopped; }));
    }
}

} // namespace
} // namespace orvane::test
