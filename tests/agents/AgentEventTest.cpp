/*
 * Checks how the agent's stream of JSON lines becomes a list of typed events. Bytes go through the
 * framer, which gives back whole lines, and each line goes through AgentEvent::parse, which
 * answers with no event, one or several. A recorded turn covers that whole path, while the later
 * tests hand single lines or JSON values straight to the parser and its helpers. Input of an
 * unexpected shape must lead to fewer events or to placeholders, not to a failure.
 */
#include "agents/AgentEvent.h"
#include "agents/NDJSONFramer.h"

#include "AgentsTestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using E = AgentEvent;

// The recorded turn has to report this same id twice, in its first event and in its last.
const QString kSession = QStringLiteral("5f1c2a9e-0d1b-4c55-9a8e-2b7d1f0c3e11");

// Joins the events of all lines in line order. A line without events adds nothing, so a wrongly
// ignored line shows up only as a gap in the comparison.
std::vector<AgentEvent> eventsOf(const QStringList& lines)
{
    std::vector<AgentEvent> events;
    for (const QString& line : lines) {
        auto more = AgentEvent::parse(line);
        events.insert(events.end(), more.begin(), more.end());
    }
    return events;
}

// One recorded turn of Claude Code's stream-json output, read in awkward chunks.
TEST(AgentEventTest, ReadsARecordedTurn)
{
    NDJSONFramer framer;
    const QByteArray bytes = readFile(agentFixture("stream-turn.jsonl"));
    QStringList lines;
    // Steps of five bytes cut through lines and also through characters: the Cyrillic letters take
    // two bytes in UTF-8 and the check mark three. Text decoded chunk by chunk would come out
    // damaged and fail the comparison below. The last chunk may be shorter, as mid() stops at the
    // end.
    for (qsizetype at = 0; at < bytes.size(); at += 5)
        lines += framer.feed(bytes.mid(at, 5));
    // Has to follow the last chunk, so that a line the framer still holds is counted too.
    lines += framer.finish();

    // The order matters as much as the content. Streamed text appears twice, first as deltas and
    // then whole under its message id, so a reader that adds up both would double it. The call to
    // Codex gives two events with one id, the plain tool use and then the consult. The failed read
    // keeps its full output beside the one-line detail.
    const std::vector<AgentEvent> expected{
        E::Initialized{kSession,
                       {QStringLiteral("Bash"), QStringLiteral("Read"), QStringLiteral("Edit")},
                       {QStringLiteral("github"), QStringLiteral("«unrecognised»")},
                       QStringLiteral("claude-sonnet-4-5")},
        E::MessageStart{QStringLiteral("msg_01")},
        E::TextBlockStart{0},
        E::TextDelta{QStringLiteral("Перевіряю ")},
        E::TextDelta{QStringLiteral("the build ✓")},
        E::AssistantText{QStringLiteral("msg_01"), QStringLiteral("Перевіряю the build ✓")},
        E::ToolUse{QStringLiteral("toolu_01"), QStringLiteral("Bash"), QStringLiteral("described %@"),
                   QStringLiteral("Ask Codex about the migration")},
        E::ConsultStarted{QStringLiteral("toolu_01"), QStringLiteral("Codex"),
                          QStringLiteral("Is the migration in db/0042.sql safe to run twice?")},
        E::ToolResult{QStringLiteral("toolu_01"), false, std::nullopt,
                      QStringLiteral("Yes: every statement is guarded by IF NOT EXISTS.")},
        E::ToolUse{QStringLiteral("toolu_02"), QStringLiteral("Read"), QStringLiteral("reads %@"),
                   QStringLiteral("0042.sql")},
        E::ToolResult{QStringLiteral("toolu_02"), true, QStringLiteral("permission denied"),
                      QStringLiteral("permission denied\nwhile opening")},
        E::PermissionDenied{QStringLiteral("Reading outside the project")},
        E::AssistantText{QStringLiteral("msg_03"), QStringLiteral("Done.")},
        E::TurnFinished{QStringLiteral("success"), kSession, false},
    };
    EXPECT_EQ(eventsOf(lines), expected);
}

// An empty `events` means that the line must be passed over silently.
struct LineCase {
    const char* name;
    QString line;
    std::vector<AgentEvent> events;
};

TEST(AgentEventTest, LinesByTheirShape)
{
    // One hundred characters over the cap for a refusal's reason, so 200 and an ellipsis remain.
    const QString long300(300, QLatin1Char('r'));
    // Some rules are easy to break here. A `message` that is not text hides the `reason` beside it
    // instead of falling back to it. Without `is_error`, any subtype shown other than "success"
    // counts as an error; with it, the flag decides. One element that is not an object drops the
    // whole content, even the good text before it, while a tool call without an id drops only
    // itself. A text of one space is kept, an empty one is not.
    const std::vector<LineCase> cases{
        {"not json", QStringLiteral("{\"type\":"), {}},
        {"not an object", QStringLiteral("[1,2]"), {}},
        {"unknown type", QStringLiteral(R"({"type":"summary","summary":"x"})"), {}},
        {"type not text", QStringLiteral(R"({"type":7})"), {}},
        {"bare init",
         QStringLiteral(R"({"type":"system","subtype":"init"})"),
         {E::Initialized{QString(), {}, {QStringLiteral("«unrecognised»")}, std::nullopt}}},
        {"other system subtype", QStringLiteral(R"({"type":"system","subtype":"compact_boundary"})"), {}},
        {"refusal reason of 300 characters",
         QStringLiteral(R"({"type":"system","subtype":"permission_denied","reason":"%1"})").arg(long300),
         {E::PermissionDenied{QString(200, QLatin1Char('r')) + QStringLiteral("…")}}},
        {"refusal without text",
         QStringLiteral(R"({"type":"system","subtype":"permission_denied","message":42,"reason":"ignored"})"),
         {E::PermissionDenied{std::nullopt}}},
        {"result error_max_turns",
         QStringLiteral(R"({"type":"result","subtype":"error_max_turns"})"),
         {E::TurnFinished{QStringLiteral("error_max_turns"), std::nullopt, true}}},
        {"result success", QStringLiteral(R"({"type":"result","subtype":"success"})"),
         {E::TurnFinished{QStringLiteral("success"), std::nullopt, false}}},
        {"explicit is_error wins", QStringLiteral(R"({"type":"result","subtype":"success","is_error":true})"),
         {E::TurnFinished{QStringLiteral("success"), std::nullopt, true}}},
        {"result without subtype", QStringLiteral(R"({"type":"result","is_error":false})"),
         {E::TurnFinished{QStringLiteral("unknown"), std::nullopt, false}}},
        {"thinking delta", QStringLiteral(R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"x"}}})"), {}},
        {"tool block start", QStringLiteral(R"({"type":"stream_event","event":{"type":"content_block_start","index":2,"content_block":{"type":"tool_use"}}})"), {}},
        {"text block start without index", QStringLiteral(R"({"type":"stream_event","event":{"type":"content_block_start","content_block":{"type":"text"}}})"), {E::TextBlockStart{0}}},
        {"message start without id", QStringLiteral(R"({"type":"stream_event","event":{"type":"message_start"}})"), {E::MessageStart{QString()}}},
        {"user plain text", QStringLiteral(R"({"type":"user","message":{"content":"hello"}})"), {}},
        {"tool call without id",
         QStringLiteral(R"({"type":"assistant","message":{"id":"m","content":[{"type":"tool_use","name":"Read","input":{}},{"type":"text","text":" "}]}})"),
         {E::AssistantText{QStringLiteral("m"), QStringLiteral(" ")}}},
        {"an element that is not an object spoils the content",
         QStringLiteral(R"({"type":"assistant","message":{"id":"m","content":[{"type":"text","text":"a"},3]}})"), {}},
        {"empty text skipped, tool input not an object",
         QStringLiteral(R"({"type":"assistant","message":{"content":[{"type":"text","text":""},{"type":"tool_use","id":"t","name":"Grep","input":"x"}]}})"),
         {E::ToolUse{QStringLiteral("t"), QStringLiteral("Grep"), QStringLiteral("searches the code"), std::nullopt}}},
        {"result for an unknown element type",
         QStringLiteral(R"({"type":"user","message":{"content":[{"type":"text","text":"x"},{"type":"tool_result","tool_use_id":"t","content":"  \n"}]}})"),
         {E::ToolResult{QStringLiteral("t"), false, std::nullopt, std::nullopt}}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(AgentEvent::parse(c.line), c.events) << c.name;
}

TEST(AgentEventTest, ToolResultTexts)
{
    // The same element is changed step by step below, so each check also depends on the fields set
    // before it.
    QJsonObject element{{QStringLiteral("type"), QStringLiteral("tool_result")},
                        {QStringLiteral("tool_use_id"), QStringLiteral("t1")},
                        {QStringLiteral("is_error"), false},
                        {QStringLiteral("content"), QString(30'000, QLatin1Char('o'))}};
    auto result = AgentEvent::parseToolResults(element);
    // Stops the test before the lines below dereference a missing result or one of another kind.
    ASSERT_TRUE(result && result->is<E::ToolResult>());
    EXPECT_EQ(result->as<E::ToolResult>()->detail, std::nullopt);
    // Of 30,000 characters the first 24,000 stay, and the mark for the cut stands apart after an
    // empty line.
    EXPECT_EQ(result->as<E::ToolResult>()->output, QString(24'000, QLatin1Char('o')) + QStringLiteral("\n\n…"));

    // An error keeps its first line as the detail; a truthy value that is not the flag
    // true is no error.
    element[QStringLiteral("is_error")] = true;
    // The image has no text and leaves no trace; the two texts are joined by one line feed. The
    // output keeps its leading line feed and blanks, whereas the detail is the first line with
    // text, trimmed to "boom".
    element[QStringLiteral("content")] = QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("image")}},
                                                    QJsonObject{{QStringLiteral("text"), QStringLiteral("\n  boom  \nstack")}},
                                                    QJsonObject{{QStringLiteral("text"), QStringLiteral("more")}}};
    result = AgentEvent::parseToolResults(element);
    EXPECT_EQ(*result, AgentEvent(E::ToolResult{QStringLiteral("t1"), true, QStringLiteral("boom"),
                                                QStringLiteral("\n  boom  \nstack\nmore")}));
    element[QStringLiteral("is_error")] = 1;
    EXPECT_FALSE(AgentEvent::parseToolResults(element)->as<E::ToolResult>()->isError);

    // Without the id a result cannot be matched to its call, so no event is made.
    element.remove(QStringLiteral("tool_use_id"));
    EXPECT_FALSE(AgentEvent::parseToolResults(element));
}

// A character outside the Basic Multilingual Plane is never cut in half.
TEST(AgentEventTest, CapsCountCharactersNotCodeUnits)
{
    const QString emoji = QStringLiteral("🙂");
    // Each emoji is two UTF-16 units, so the 201 of them have a size() of 402. The cap of 200
    // characters therefore falls at unit 400; counting units instead would keep only 100 emoji.
    QString text;
    for (int i = 0; i < 201; ++i)
        text += emoji;
    const auto cut = AgentEvent::shortText(text);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, text.left(400) + QStringLiteral("…"));
    // Exactly 200 characters are within the cap and come back without an ellipsis.
    EXPECT_EQ(AgentEvent::shortText(text.left(400)), text.left(400));
}

// An empty list is a real answer, no servers, and must stay distinct from a value that cannot be
// read, which gives the single placeholder.
TEST(AgentEventTest, ToolServerNamesByShape)
{
    const QString u = QStringLiteral("«unrecognised»");
    struct Case {
        const char* name;
        QJsonValue value;
        QStringList names;
    };
    // Undefined is what QJsonObject returns for a missing key, which differs from a JSON null. In
    // a list of objects, one without a usable name gets the placeholder in its own place, so "gh"
    // survives; a list mixing texts and objects is given up as a whole.
    const std::vector<Case> cases{
        {"absent", QJsonValue(QJsonValue::Undefined), {u}},
        {"null", QJsonValue(), {u}},
        {"empty list", QJsonArray(), {}},
        {"texts", QJsonArray{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")}},
        {"objects", QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("gh")}}, QJsonObject{{QStringLiteral("name"), 3}}},
         {QStringLiteral("gh"), u}},
        {"mixed", QJsonArray{QStringLiteral("a"), QJsonObject()}, {u}},
        {"numbers", QJsonArray{1, 2}, {u}},
        {"object", QJsonObject{{QStringLiteral("a"), 1}}, {u}},
        {"text", QStringLiteral("a"), {u}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentEvent::mcpServerNames(c.value), c.names) << c.name;
}

} // namespace
} // namespace orvane::test
