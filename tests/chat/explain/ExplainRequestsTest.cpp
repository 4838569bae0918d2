// Explanations asked of Claude: the one call per anchor and depth, what an answer leaves in the
// store or the chats' state, what the model is shown, and when a kept explanation is stale.
// The answers come from a held fake, or from the fake claude of tests/fixtures/bin through the
// one-shot agents.
#include "chat/ChatState.h"
#include "chat/explain/ExplainRequests.h"
#include "engine/EngineTestSupport.h"
#include "engine/client/OneShotAgents.h"
#include "model/product/AppSettings.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ExplanationStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QPointer>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Every call is held until the test answers it.
struct HeldClaude final : ExplainNeighbours {
    struct Call {
        QString prompt;
        std::chrono::seconds limit{};
        QPointer<QObject> context;
        Answer done;
    };
    void askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context, Answer done) override
    {
        calls.push_back({prompt, limit, context, std::move(done)});
    }
    void answer(size_t call, const std::optional<QString>& text)
    {
        ASSERT_LT(call, calls.size());
        ASSERT_TRUE(calls[call].context) << "the answer's context is gone";
        calls[call].done(text);
    }
    std::vector<Call> calls;
};

ExplainContext readable(const QString& prose = u("Renamed the settings module and moved its tests."))
{
    ExplainContext c;
    c.headline = u("One answer in a conversation with Orvane.");
    c.prose = prose;
    return c;
}

const ExplainReader kReader{u("a baker who bakes"), u("English")};

class ExplainRequestsTest : public ::testing::Test {
protected:
    ExplainRequestsTest()
        : folder(makeTempDir(u("explanations")))
        , store(folder + u("/explanations.json"))
    {
    }

    void ask(const ExplainAnchor& anchor, ExplainProfile depth, const ExplainContext& context = readable(),
             const ExplainReader& reader = kReader)
    {
        ExplainRequests(state, store, claude, [] { return kNow; }).request(anchor, depth, context, reader);
    }
    [[nodiscard]] ExplainState stateOf(const ExplainAnchor& anchor, const ExplainContext& context = readable(),
                                       const ExplainReader& reader = kReader) const
    {
        return ExplainRows::state(anchor, ExplainRows::Result::Finished, context,
                                  ExplainRequests::sources(state, store, anchor, reader, true));
    }
    [[nodiscard]] bool running(const ExplainAnchor& anchor, ExplainProfile depth) const
    {
        return state.explainInFlight().contains(ExplanationStore::key(anchor, depth));
    }
    QString folder;
    ExplanationStore store;
    ChatState state;
    HeldClaude claude;
    const ExplainAnchor answer = ExplainAnchor::turn(QUuid::createUuid());
};

TEST_F(ExplainRequestsTest, OneCallPerAnchorAndDepthAtATime)
{
    using enum ExplainProfile;
    ask(answer, Brief);
    ask(answer, Brief);
    ASSERT_EQ(claude.calls.size(), 1U) << "a second brief request while the first runs starts nothing";
    EXPECT_EQ(claude.calls[0].limit, 150s);
    EXPECT_TRUE(stateOf(answer).briefRunning);

    // Another depth, or another answer, runs beside it.
    ask(answer, StepByStep);
    const ExplainAnchor other = ExplainAnchor::task(answer.id());
    ask(other, Brief);
    ASSERT_EQ(claude.calls.size(), 3U);
    EXPECT_NE(claude.calls[1].prompt, claude.calls[0].prompt);

    claude.answer(0, u("## What was done\nRenamed it."));
    EXPECT_FALSE(running(answer, Brief));
    EXPECT_TRUE(running(answer, StepByStep));
    EXPECT_TRUE(running(other, Brief));
    ASSERT_TRUE(store.explanation(answer, Brief));
    EXPECT_FALSE(store.explanation(other, Brief));

    // Once answered, asking again asks again.
    ask(answer, Brief);
    EXPECT_EQ(claude.calls.size(), 4U);
}

TEST_F(ExplainRequestsTest, NothingReadableFailsAtOnceWithoutACall)
{
    ExplainContext headlineOnly;
    headlineOnly.headline = u("One answer in a conversation with Orvane.");
    headlineOnly.prose = u("  \n ");
    ask(answer, ExplainProfile::StepByStep, headlineOnly);
    EXPECT_TRUE(claude.calls.empty());
    EXPECT_FALSE(running(answer, ExplainProfile::StepByStep));
    const ExplainState s = stateOf(answer, headlineOnly);
    EXPECT_FALSE(s.available);
    EXPECT_EQ(s.failure, u("There is nothing readable in this result yet."));
}

// The brief failure is the one shown; asking for the brief one again clears only its own.
TEST_F(ExplainRequestsTest, FailuresAreKeptPerDepthBriefFirst)
{
    using enum ExplainProfile;
    ask(answer, Brief);
    ask(answer, StepByStep);
    claude.answer(0, std::nullopt);
    claude.answer(1, u("Invalid API key · Please run /login"));
    EXPECT_EQ(stateOf(answer).failure, ExplainRequests::noAnswer());

    ask(answer, Brief);
    const ExplainState s = stateOf(answer);
    EXPECT_TRUE(s.briefRunning);
    EXPECT_EQ(s.failure, ExplainRequests::signedOut());
}

// Conversation text and tool output leave the machine: what looks like a secret is hidden in
// the prompt, while the explanation is kept under the fingerprint of what the app holds, so it
// does not read as stale the moment it is written.
TEST_F(ExplainRequestsTest, SecretsInTheMaterialNeverReachClaude)
{
    ExplainContext context = readable(u("Pushed with token: ghp_0123456789abcdefABCDEF0123456789abcd and moved on."));
    context.steps = {u("runs git push https://builder:hunter2pass@git.example.com/shop.git")};
    context.problems = {u("login failed: password=Sommer2024!")};
    context.consults = {u("Codex was asked: is api_key = sk-live-0123456789abcdefghijklmnop right?")};
    ask(answer, ExplainProfile::Brief, context);
    ASSERT_EQ(claude.calls.size(), 1U);
    const QString prompt = claude.calls[0].prompt;
    for (const char* secret : {"ghp_0123456789", "hunter2pass", "Sommer2024", "sk-live-0123"})
        EXPECT_FALSE(prompt.contains(u(secret))) << secret;
    EXPECT_TRUE(prompt.contains(u("«сховано»")));
    // The rest of the material, the reader and the language stay as they were.
    for (const char* kept : {"Pushed with", "git.example.com/shop.git", "login failed", "«a baker who bakes»",
                             "Write the answer in English."})
        EXPECT_TRUE(prompt.contains(u(kept))) << kept;

    claude.answer(0, u("It pushed the branch."));
    EXPECT_FALSE(stateOf(answer, context).stale);
}

TEST_F(ExplainRequestsTest, AWrittenExplanationGoesStaleWhenWhatItWasWrittenForChanges)
{
    ask(answer, ExplainProfile::Brief);
    claude.answer(0, u("In short."));
    const std::optional<Explanation> written = store.explanation(answer, ExplainProfile::Brief);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->fingerprint, readable().cacheKey(kReader.profile, kReader.language, ExplainContext::Depth::Brief));

    const QString longProfile = QString(u("x")).repeated(240);
    struct Case {
        const char* name;
        ExplainContext context;
        ExplainReader reader;
        bool stale;
    };
    const Case cases[] = {
        {"as written", readable(), kReader, false},
        {"the profile's spacing differs", readable(), {u("  a  baker\n\nwho   bakes "), u("English")}, false},
        {"the result moved on", readable(u("Renamed it, then reverted.")), kReader, true},
        {"another interface language", readable(), {kReader.profile, u("Ukrainian")}, true},
        {"another reader", readable(), {u("a nurse"), u("English")}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stateOf(answer, c.context, c.reader).stale, c.stale) << c.name;

    // Edits past the 240th character of the profile change neither the prompt nor the key.
    const ExplainAnchor task = ExplainAnchor::task(answer.id());
    AppSettings edited;
    edited.learningProfile = longProfile + u(" and more");
    ask(task, ExplainProfile::Brief, readable(), ExplainReader::of(edited, u("en")));
    ASSERT_EQ(claude.calls.size(), 2U);
    EXPECT_EQ(claude.calls[1].prompt, ExplainRequests::prompt(readable(), {longProfile, u("English")}, ExplainProfile::Brief));
    claude.answer(1, u("In short."));
    EXPECT_FALSE(stateOf(task, readable(), {longProfile, u("English")}).stale);

    // A brief one that still matches and a step-by-step one that does not: stale.
    ask(answer, ExplainProfile::StepByStep, readable(), {u("a nurse"), u("English")});
    claude.answer(2, u("Step one."));
    EXPECT_TRUE(stateOf(answer).stale);
}

TEST(ExplainReader, TheInterfaceLanguageNamesTheLanguage)
{
    struct Case {
        AppLanguage interface;
        AppLanguage report;
        const char* active;
        const char* language;
    };
    using enum AppLanguage;
    const Case cases[] = {
        {En, Ru, "en_US", "English"},   // the report language plays no part
        {Uk, En, "en_US", "Ukrainian"},
        {Ru, System, "uk_UA", "Russian"},
        {System, Uk, "ru_RU", "Russian"},
        {System, System, "uk", "Ukrainian"},
        {System, Ru, "de_DE", "English"},
    };
    for (const Case& c : cases) {
        AppSettings s;
        s.interfaceLanguage = c.interface;
        s.reportLanguage = c.report;
        EXPECT_EQ(ExplainReader::of(s, u(c.active)).language, u(c.language)) << c.active << int(c.interface);
    }
    AppSettings s;
    s.learningProfile = u("  a \t baker\n\n who  bakes  ");
    EXPECT_EQ(ExplainReader::of(s, u("en")).profile, u("a baker who bakes"));
    s.learningProfile = QString(u("é")).repeated(300);
    EXPECT_EQ(ExplainReader::of(s, u("en")).profile.size(), 240);
}

// The fake claude answers as a real run would; each row starts from an earlier explanation of
// the same depth, which only a usable answer replaces.
TEST(ExplainRequestsAgent, WhatClaudesAnswerLeaves)
{
    struct Case {
        const char* name;
        const char* mode;
        const char* output;
        const char* kept; // the explanation afterwards
        std::optional<QString> failure;
    };
    const Case cases[] = {
        {"an explanation", "text", "\n  ## What was done\nIt renamed the module.  \n", "## What was done\nIt renamed the module.",
         std::nullopt},
        {"prose that mentions the sign-in", "text",
         "The worker stopped at · Please run /login\nthen signed in again and finished the rename.",
         "The worker stopped at · Please run /login\nthen signed in again and finished the rename.", std::nullopt},
        {"Claude asks to sign in", "text", "Invalid API key · Please run /login", "Earlier.", ExplainRequests::signedOut()},
        {"only white space", "text", "  \t ", "Earlier.", ExplainRequests::noAnswer()},
        {"a non-zero exit", "fail", "It renamed the module.", "Earlier.", ExplainRequests::noAnswer()},
    };
    const QString log = makeTempDir(u("explain agent"));
    const ScopedEnv logEnv("FAKE_AGENT_LOG", log);
    const OneShotAgents agents{};
    for (const Case& c : cases) {
        const QString folder = makeTempDir(u("explanations"));
        ExplanationStore store(folder + u("/explanations.json"));
        ChatState state;
        const ExplainAnchor anchor = ExplainAnchor::turn(QUuid::createUuid());
        Explanation earlier;
        earlier.text = u("Earlier.");
        earlier.at = kNow.addDays(-1);
        store.store(earlier, anchor, ExplainProfile::Brief);

        const ScopedEnv mode("FAKE_CLAUDE", u(c.mode));
        const ScopedEnv output("FAKE_CLAUDE_OUTPUT", u(c.output));
        AgentExplainNeighbours claude(agents);
        const ExplainReader reader{u("a baker"), u("Ukrainian")};
        ExplainRequests(state, store, claude, [] { return kNow; })
            .request(anchor, ExplainProfile::Brief, readable(), reader);
        const QString key = ExplanationStore::key(anchor, ExplainProfile::Brief);
        ASSERT_TRUE(state.explainInFlight().contains(key)) << c.name;
        ASSERT_TRUE(waitFor(c.name, [&] { return !state.explainInFlight().contains(key); }));

        EXPECT_EQ(QString::fromUtf8(readFile(log + u("/claude.stdin"))),
                  ExplainRequests::prompt(readable(), reader, ExplainProfile::Brief))
            << c.name;
        const std::optional<Explanation> now = store.explanation(anchor, ExplainProfile::Brief);
        ASSERT_TRUE(now) << c.name;
        EXPECT_EQ(now->text, u(c.kept)) << c.name;
        const auto failed = state.explainErrors().constFind(key);
        EXPECT_EQ(failed == state.explainErrors().cend() ? std::nullopt : std::optional<QString>(*failed), c.failure)
            << c.name;
        if (c.failure)
            continue;
        EXPECT_EQ(now->profile, u("a baker")) << c.name;
        EXPECT_EQ(now->languageName, u("Ukrainian")) << c.name;
        EXPECT_EQ(now->fingerprint, ExplainRequests::fingerprint(readable(), reader, ExplainProfile::Brief)) << c.name;
        EXPECT_EQ(now->at, kNow) << c.name;
        // Written at once, so a quit right after loses nothing.
        const QJsonObject file = QJsonDocument::fromJson(readFile(folder + u("/explanations.json"))).object();
        EXPECT_EQ(file.value(key).toObject().value(u("text")).toString(), u(c.kept)) << c.name;
    }
}

TEST(ExplainTaskContext, LastWordsAndTheForemansEntriesByTheirTimes)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Fix the login");
    task.externalBlocker = u("Waiting on the shop's keys");
    const auto entry = [&](const char* problem, int minute, ConversationEntry::Kind kind = ConversationEntry::Kind::Foreman,
                           std::optional<QUuid> taskID = std::nullopt) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.kind = kind;
        e.taskID = taskID.value_or(task.id);
        e.at = kNow.addSecs(60 * minute);
        ConversationBlock b;
        b.kind = ConversationBlock::Kind::Error;
        b.text = u(problem);
        e.blocks = {b};
        return e;
    };
    const QList<ConversationEntry> conversation{
        entry("third", 5),
        entry("a user's", 1, ConversationEntry::Kind::User),
        entry("first", 1),
        entry("another task's", 2, ConversationEntry::Kind::Foreman, QUuid::createUuid()),
        entry("second, stored later at the same time", 1),
    };
    const std::vector<ConversationEntry> inOrder{conversation[2], conversation[4], conversation[0]};

    SupervisorInstance instance;
    instance.outcomeSummary = u("Renamed it and stopped at the tests.");
    SupervisorInstance silent;
    struct Case {
        const char* name;
        const SupervisorInstance* instance;
        WorkState state;
        std::optional<QString> lastWords;
        const char* phrase;
    };
    const Case cases[] = {
        {"the instance's summary", &instance, WorkState::Failed, instance.outcomeSummary, "Stopped"},
        {"an instance without one", &silent, WorkState::Done, task.externalBlocker, "Done"},
        {"no instance", nullptr, WorkState::Stopped, task.externalBlocker, "Stopped — needs a look"},
    };
    for (const Case& c : cases) {
        const ExplainContext context = ExplainRows::taskContext(task, c.instance, c.state, std::nullopt, conversation);
        EXPECT_EQ(context, ExplainContext::fromEngineTask(task.title, u(c.phrase), c.lastWords, std::nullopt, inOrder))
            << c.name;
        EXPECT_EQ(context.problems, (std::vector<QString>{u("first"), u("second, stored later at the same time"),
                                                          u("third")}))
            << c.name;
    }
}

} // namespace
} // namespace orvane::test
