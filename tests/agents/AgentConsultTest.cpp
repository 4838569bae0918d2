/*
 * Checks how a shell command that calls Codex is spotted and how its output is judged. The tests
 * follow one call through its stages: splitting the command into tokens, finding the question,
 * turning a tool call into a consult, and reading the printed text as an answer, a background
 * start or a failure. They pass literal text only and keep no common state, so they can run in any
 * order.
 */
#include "agents/AgentConsult.h"

#include "AgentsTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Token = AgentConsult::Token;

TEST(AgentConsultTest, TokensHaveNoEscapesAndOneSeparatorPerRun)
{
    const std::vector<Token> expected{
        {Token::Kind::Separator, QString(), false},
        {Token::Kind::Word, QStringLiteral("a\\"), false},
        {Token::Kind::Word, QStringLiteral("b c'd"), true},
        {Token::Kind::Separator, QString(), false},
        {Token::Kind::Word, QStringLiteral("x"), false},
        {Token::Kind::Word, QStringLiteral("open quote"), true},
    };
    // The leading bar gives the first separator. The backslash stays in its word, and the space
    // after it still ends that word. The empty quotes glued to "b c'd" add nothing, the run "; &&
    // (" is one separator, the free-standing "" yields no token, and a quote left open reaches to
    // the end.
    EXPECT_EQ(AgentConsult::tokens(QStringLiteral("| a\\ \"b c'd\"''; && (x \"\" 'open quote")), expected);
}

// `ask` has three states: nothing when the command asks Codex nothing, an empty text for a call
// without a usable question, else the question itself.
struct AskCase {
    const char* name;
    const char* command;
    std::optional<QString> ask;
};

TEST(AgentConsultTest, FindsTheQuestionOfACodexCall)
{
    // The 510 characters are cut after 93 groups of three and one letter, so the expected text
    // does not end in a blank.
    const QString q510 = QStringLiteral("ab ").repeated(170);
    // The first quoted argument holding a space wins: in the second case plainword is passed over
    // as unquoted, and "second question" comes too late.
    const std::vector<AskCase> cases{
        {"quoted question", R"(codex exec "why is the test flaky?")", QStringLiteral("why is the test flaky?")},
        {"behind another command and prefixes",
         R"(cd /srv && env -u OPENAI_KEY FOO=1 timeout 300 codex exec -m o3 --full-auto plainword 'review the diff please' "second question")",
         QStringLiteral("review the diff please")},
        {"full path", R"(/opt/tools/bin/codex exec 'is this safe?')", QStringLiteral("is this safe?")},
        {"relative path", R"(./node_modules/.bin/codex review 'look at it')", QStringLiteral("look at it")},
        {"interactive codex", R"(codex "what now?")", std::nullopt},
        {"help", R"(codex exec --help)", std::nullopt},
        {"version", R"(codex exec -V 'a b')", std::nullopt},
        {"exec alone", R"(codex exec)", QString()},
        {"resume with a session id", R"(codex exec resume 0199a-b2 "and what about the tests?")",
         QStringLiteral("and what about the tests?")},
        {"codex as the text of another command", R"(echo "codex exec 'x y'" | tee log)", std::nullopt},
        {"codex after the command that ran it", R"(codex exec 'first one' ; codex exec 'second one')",
         QStringLiteral("first one")},
        {"unquoted long word is no question", R"(codex exec abcdefghijklmnopqrst)", QString()},
        {"quoted word without a space is no question", R"(codex exec "abcdefghijklmnopqrst")", QString()},
        {"not a command prefix", R"(sudo -u bob codex exec 'as bob please')", QStringLiteral("as bob please")},
        {"question cut to 280 characters", nullptr, q510.left(280)},
    };
    for (const AskCase& c : cases) {
        // The single quotes make the long text one quoted word, without which it would be no
        // question.
        const QString command = c.command ? QString::fromUtf8(c.command) : QStringLiteral("codex exec '%1'").arg(q510);
        EXPECT_EQ(AgentConsult::codexAsk(command), c.ask) << c.name;
    }
}

TEST(AgentConsultTest, RecognisesOnlyShellCalls)
{
    // The first three calls share this input, so the tool's name alone decides their answers.
    const QJsonObject input{{QStringLiteral("command"), QStringLiteral("codex exec 'is it done?'")}};
    EXPECT_EQ(AgentConsult::recognise(QStringLiteral("Bash"), input),
              (AgentConsult{QStringLiteral("Codex"), QStringLiteral("is it done?")}));
    EXPECT_TRUE(AgentConsult::recognise(QStringLiteral("BashOutput"), input));
    EXPECT_FALSE(AgentConsult::recognise(QStringLiteral("Task"), input));
    EXPECT_FALSE(AgentConsult::recognise(QStringLiteral("Bash"), QJsonObject{{QStringLiteral("command"), 1}}));
}

// Blank output counts like none at all; `isError` then picks which sentence is given as the
// reason.
struct OutcomeCase {
    const char* name;
    std::optional<QString> output;
    bool isError;
    AgentConsult::Outcome outcome;
};

TEST(AgentConsultTest, ReadsTheOutcomeFromTheOutput)
{
    using A = AgentConsult::Answered;
    using F = AgentConsult::Failed;
    const QString long250(250, QLatin1Char('e'));
    // A false `isError` does not make an answer: an "ERROR:" line or a usage text still fails the
    // call. The reason taken from the output is its first line with text, trimmed and capped, so
    // 250 letters leave 200 with no ellipsis.
    const std::vector<OutcomeCase> cases{
        {"answer", QStringLiteral("  \nThe fix is right.\n"), false, A{QStringLiteral("The fix is right.")}},
        {"background", QStringLiteral("Command running in background with ID: 12"), false,
         AgentConsult::StartedInBackground{}},
        {"error line", QStringLiteral("\n ERROR: stream disconnected \ncontext"), false,
         F{QStringLiteral("ERROR: stream disconnected")}},
        {"usage", QStringLiteral("oops\nUsage: codex exec [OPTIONS]"), false, F{QStringLiteral("oops")}},
        {"unexpected argument", QStringLiteral("error- unexpected argument '--x'\nFor more information, try '--help'"),
         false, F{QStringLiteral("error- unexpected argument '--x'")}},
        {"printed usage", QStringLiteral("Codex CLI\nCommands:\n  exec\nOptions:\n  -m"), false,
         F{QStringLiteral("Codex printed its usage instead of an answer.")}},
        {"tool error", QStringLiteral("\t%1\n").arg(long250), true, F{QString(200, QLatin1Char('e'))}},
        {"nothing", std::nullopt, false, F{QStringLiteral("It answered with nothing.")}},
        {"nothing and an error", QStringLiteral("  "), true, F{QStringLiteral("The call to Codex failed.")}},
    };
    for (const OutcomeCase& c : cases)
        EXPECT_EQ(AgentConsult::outcome(c.output, c.isError), c.outcome) << c.name;
}

} // namespace
} // namespace orvane::test
