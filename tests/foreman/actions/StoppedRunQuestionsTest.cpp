// A stopped run's question card, drafted by the fake Claude Code of tests/fixtures/bin, whose
// prompt is recorded.
#include "ActionsTestSupport.h"

#include "engine/client/SupervisorClient.h"
#include "foreman/actions/StoppedRunQuestions.h"
#include "persistence/ConversationStore.h"

#include <QJsonDocument>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Runs the question drafting against a real model with the agent replaced by a script that is
// steered through environment variables. agentLog is declared before logEnv because the variable
// takes its value, and the ScopedEnv members keep both settings in place while a test runs.
class StoppedRunQuestionsTest : public ::testing::Test {
protected:
    StoppedRunQuestionsTest()
        : f(u("stopped run"))
        , model(f.open())
        , questions(model, neighbours)
        , agentLog(makeTempDir(u("stopped agent")))
        , logEnv("FAKE_AGENT_LOG", agentLog)
        , modeEnv("FAKE_CLAUDE", u("text"))
    {
    }

    // The task is blocked, as after a stopped run, and is not added to the backlog; it is handed
    // over by value in the call.
    BacklogTask task(const char* title, std::optional<QUuid> productID)
    {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = u(title);
        t.productID = productID;
        t.state = TaskState::Blocked;
        t.createdAt = t.updatedAt = kNow;
        return t;
    }

    // Filters the product's conversation down to question entries, so foreman messages posted as
    // evidence do not disturb the card counts.
    [[nodiscard]] std::vector<ConversationEntry> cards(const QUuid& productID) const
    {
        std::vector<ConversationEntry> out;
        for (const ConversationEntry& e : model.conversations().entriesOfProduct(productID))
            if (e.kind == ConversationEntry::Kind::Question)
                out.push_back(e);
        return out;
    }

    // The report folder is named after the first eight characters of the task's id: an id starting
    // 1a2b3c4d-… gives reports/1a2b3c4d. The code under test has to derive the same key to find
    // the report.
    void writeReport(const BacklogTask& t, const QByteArray& json) const
    {
        const QString key = t.id.toString(QUuid::WithoutBraces).left(8).toLower();
        const QString folder = model.client().paths().stateDir + u("/reports/") + key;
        QDir().mkpath(folder);
        writeFile(folder + u("/report.json"), json);
    }

    void postForeman(const QUuid& productID, const QString& text) const
    {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = productID;
        e.kind = ConversationEntry::Kind::Foreman;
        e.at = kNow;
        e.text = text;
        model.conversations().append(e);
    }

    // The fake agent saves what it receives on standard input in its log folder. The file's
    // existence therefore also tells whether it was run at all.
    [[nodiscard]] QString prompt() const { return QString::fromUtf8(readFile(agentLog + u("/claude.stdin"))); }
    [[nodiscard]] bool claudeWasAsked() const { return QFileInfo::exists(agentLog + u("/claude.stdin")); }

    ModelFixture f;
    AppModel& model;
    RecordingActionNeighbours neighbours;
    StoppedRunQuestions questions;
    QString agentLog;
    ScopedEnv logEnv;
    ScopedEnv modeEnv;
};

TEST_F(StoppedRunQuestionsTest, ARunThatLeftNothingGetsTheFixedCardWithoutAskingClaude)
{
    const QUuid product = QUuid::createUuid();
    const BacklogTask t = task("Resize the icons", product);
    // No summary, no report and no conversation means there is no evidence to draft from, so the
    // fixed record is posted as it stands.
    questions.postTaskQuestion(t, QString());
    ASSERT_TRUE(waitFor("the card", [&] { return !cards(product).empty(); }, 30s));
    const ConversationEntry card = cards(product).front();
    ASSERT_TRUE(card.decision.has_value());
    EXPECT_EQ(*card.decision, StoppedRunQuestions::noEvidenceRecord());
    EXPECT_EQ(card.text, u("I cannot see why this run stopped"));
    EXPECT_EQ(card.taskID, t.id);
    EXPECT_TRUE(StoppedRunQuestions::hasQuestionCard(card, t));
    EXPECT_FALSE(claudeWasAsked());

    // Asked again, the card that is there answers it.
    questions.postTaskQuestion(t, u("worker says it is stuck"));
    // Lets already queued work run, so that a second card posted through the event loop would be
    // there to count.
    QCoreApplication::processEvents();
    EXPECT_EQ(cards(product).size(), 1u);
}

TEST_F(StoppedRunQuestionsTest, TheEvidenceReachesClaudeWithoutSecretsAndItsAnswerBecomesTheCard)
{
    const QUuid product = QUuid::createUuid();
    const BacklogTask t = task("Ship the checkout", product);
    writeReport(t, R"({"title":"Checkout blocked","summary":"Payments need a key.","body":"Tried the sandbox."})");
    // Two foreman messages of different weight: the short one must be left out of the prompt,
    // while the long one, at 143 characters, is kept and later serves as the situation.
    postForeman(product, u("short"));
    const QString longWords = u("The worker reached the payment step and stopped: the provider asks for a live key "
                                "that only the director holds, and the sandbox key is refused.");
    postForeman(product, longWords);

    // The object sits in a code fence after a line of prose, and its fields have stray spaces and
    // empty strings, so extraction, trimming and the fallbacks are exercised together. The
    // variable must stay set until the card has arrived, as the agent is started after the call.
    ScopedEnv answer("FAKE_CLAUDE_OUTPUT",
                     u("Here it is:\n```json\n{\"headline\":\" Which key? \",\"situation\":\"\",\"questions\":"
                       "[{\"question\":\"Use the live key?\",\"options\":[\"Give the live key\",\"\",\" Wait \"]}],"
                       "\"recommendation\":\"\"}\n```\n"));
    // Two requests at once: one agent call, one card.
    questions.postTaskQuestion(t, u("Stopped at payments. password: hunter2"));
    questions.postTaskQuestion(t, u("Stopped at payments. password: hunter2"));
    ASSERT_TRUE(waitFor("the card", [&] { return !cards(product).empty(); }, 2min));
    QCoreApplication::processEvents();
    ASSERT_EQ(cards(product).size(), 1u);

    const QString seen = prompt();
    EXPECT_TRUE(seen.startsWith(u("Прогін Corvathane «Ship the checkout» зупинився")));
    EXPECT_TRUE(seen.contains(u("Воркер підсумував: Stopped at payments.")));
    // Title, summary and body of the report form one section, joined by blank lines in that order.
    EXPECT_TRUE(seen.contains(u("Звіт: Checkout blocked\n\nPayments need a key.\n\nTried the sandbox.")));
    EXPECT_TRUE(seen.contains(longWords));
    EXPECT_FALSE(seen.contains(u("\n\nshort\n\n")));
    // The secret's value is taken out of the note before the prompt is built, while the words in
    // front of it still reach the agent.
    EXPECT_FALSE(seen.contains(u("hunter2")));

    const DecisionRecord decision = *cards(product).front().decision;
    EXPECT_EQ(decision.headline, u("Which key?"));
    ASSERT_EQ(decision.items.size(), 1u);
    // The empty option is dropped and " Wait " is trimmed, so three given options become two.
    EXPECT_EQ(decision.items.front().options, (std::vector<QString>{u("Give the live key"), u("Wait")}));
    // No situation given: the evidence's longest paragraph over 120 characters.
    EXPECT_EQ(decision.situation, longWords);
    // An empty recommendation is stored as none, not as an empty string.
    EXPECT_FALSE(decision.recommendation.has_value());
}

TEST_F(StoppedRunQuestionsTest, ATaskWithoutProductGetsNoCard)
{
    BacklogTask t = task("Nowhere", std::nullopt);
    // A card belongs to a product's conversation. With no product there is nowhere to put it, so
    // even a usable note does not lead to an agent call.
    questions.postTaskQuestion(t, u("a note"));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.conversations().entryCount(), 0);
    EXPECT_FALSE(claudeWasAsked());
}

TEST(StoppedRunDecision, AnswersAreReadLeniently)
{
    // Paragraphs of 10, 130, 700 and 700 characters. The two longest tie, so the expected
    // situation shows that the first of them wins and that it is cut to 600.
    const QString evidence = u("short part\n\n") + QString(130, QLatin1Char('a')) + u("\n\n") +
                             QString(700, QLatin1Char('b')) + u("\n\n") + QString(700, QLatin1Char('c'));
    const DecisionRecord fallback = StoppedRunQuestions::defaultRecord();
    struct Case {
        const char* what;
        std::optional<QString> answer;
        std::optional<QString> headline; // none: the fallback record
        // One inner list for each question that is kept; an empty list stands for a question
        // without options, which is still a valid question.
        std::vector<std::vector<QString>> options;
        std::optional<QString> situation;
        std::optional<QString> recommendation;
    };
    // Answers without a readable object or a question with text give the whole fallback record,
    // even if a headline was present. Otherwise limits apply: three questions become two, and six
    // options become four. A missing headline alone is filled from the fallback while the agent's
    // questions are kept, and a blank situation is filled from the evidence.
    const std::vector<Case> cases{
        {"no answer", std::nullopt, std::nullopt, {}, {}, {}},
        {"no object", u("I could not decide."), std::nullopt, {}, {}, {}},
        {"braces the wrong way", u("} nothing {"), std::nullopt, {}, {}, {}},
        {"no usable question", u(R"({"headline":"H","questions":[{"question":"  ","options":["a"]}]})"), std::nullopt, {}, {}, {}},
        {"questions of another type", u(R"({"headline":"H","questions":"which?"})"), std::nullopt, {}, {}, {}},
        {"three questions, two kept, six options, four kept",
         u(R"({"headline":"H","situation":" S ","recommendation":" R ","questions":[)"
           R"({"question":"one","options":["1","2","3","4","5","6"]},{"question":"two"},{"question":"three","options":["x"]}]})"),
         u("H"),
         {{u("1"), u("2"), u("3"), u("4")}, {}},
         u("S"),
         u("R")},
        {"no headline, empty situation",
         u(R"(text {"questions":[{"question":"q","options":["a","b"]}],"situation":"  "} more)"),
         fallback.headline,
         {{u("a"), u("b")}},
         QString(600, QLatin1Char('b')),
         {}},
    };
    for (const Case& c : cases) {
        const DecisionRecord got = StoppedRunQuestions::decisionFromAnswer(c.answer, evidence);
        // The whole record is compared, so no part of an unusable answer may leak into the
        // fallback.
        if (!c.headline) {
            EXPECT_EQ(got, fallback) << c.what;
            continue;
        }
        EXPECT_EQ(got.headline, *c.headline) << c.what;
        // Fatal on purpose: the loop below indexes items by the expected count.
        ASSERT_EQ(got.items.size(), c.options.size()) << c.what;
        for (std::size_t i = 0; i < c.options.size(); ++i)
            EXPECT_EQ(got.items[i].options, c.options[i]) << c.what;
        EXPECT_EQ(got.situation, c.situation) << c.what;
        EXPECT_EQ(got.recommendation, c.recommendation) << c.what;
    }
}

TEST(StoppedRunDecision, EvidenceSectionsAreTrimmedCutAndTitled)
{
    QStringList sections;
    // White space alone counts as no evidence, like the missing value after it, so neither leaves
    // a bare title in the list.
    StoppedRunQuestions::appendEvidence(sections, u("Звіт"), u("  \n "), 10);
    StoppedRunQuestions::appendEvidence(sections, u("Звіт"), std::nullopt, 10);
    // Trimming comes before the cut: twelve letters are cut to ten. Cutting first would spend two
    // of the ten characters on the leading spaces and keep just "abcdefgh".
    StoppedRunQuestions::appendEvidence(sections, u("Звіт"), u("  abcdefghijkl \n"), 10);
    // With an empty title the text stands alone, without the colon prefix.
    StoppedRunQuestions::appendEvidence(sections, QString(), u(" plain "), 10);
    EXPECT_EQ(sections, (QStringList{u("Звіт: abcdefghij"), u("plain")}));
}

} // namespace
} // namespace orvane::test
