#include "foreman/routing/ForemanIntent.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Action = ForemanIntent::Action;

struct ParseCase {
    const char* name;
    const char* answer;
    std::optional<ForemanIntent> expected;
};

ForemanIntent intent(Action action, std::optional<QString> target, QString reply, std::optional<QString> title = {},
                     bool visual = false)
{
    return {action, std::move(target), std::move(reply), std::move(title), visual};
}

TEST(ForemanIntentParse, ReadsTheAgentsAnswerLeniently)
{
    const std::vector<ParseCase> cases{
        {"prose around, capitals and blanks in the action",
         "Sure, here it is: {\"action\":\"  RUN_QUEUE\t\",\"reply\":\"Запускаю.\"} Hope that helps.",
         intent(Action::RunQueue, std::nullopt, u("Запускаю."))},
        {"a full create_task",
         "{\"action\":\"create_task\",\"target\":\"  Shop App \",\"task_title\":\"Dark theme\",\"visual\":true,"
         "\"reply\":\" Беру. \"}",
         intent(Action::CreateTask, u("Shop App"), u(" Беру. "), u("Dark theme"), true)},
        {"target null in capitals", "{\"action\":\"look\",\"target\":\"NULL\",\"reply\":\"x\"}",
         intent(Action::Look, std::nullopt, u("x"))},
        {"target only blanks", "{\"action\":\"look\",\"target\":\"   \",\"reply\":\"x\"}",
         intent(Action::Look, std::nullopt, u("x"))},
        {"target a JSON null", "{\"action\":\"watch\",\"target\":null,\"reply\":\"x\"}",
         intent(Action::Watch, std::nullopt, u("x"))},
        {"visual as a string is false", "{\"action\":\"create_task\",\"visual\":\"true\"}",
         intent(Action::CreateTask, std::nullopt, QString())},
        {"visual as the number 1", "{\"action\":\"create_task\",\"visual\":1}",
         intent(Action::CreateTask, std::nullopt, QString(), std::nullopt, true)},
        {"visual as the number 0", "{\"action\":\"create_task\",\"visual\":0}",
         intent(Action::CreateTask, std::nullopt, QString())},
        {"missing reply is empty, members in any order", "{\"target\":\"api\",\"action\":\"approve\"}",
         intent(Action::Approve, u("api"), QString())},
        {"a line break inside the action is not trimmed", "{\"action\":\"answer\\n\"}", std::nullopt},
        {"the action unknown", "{\"action\":\"unknown\",\"reply\":\"x\"}", std::nullopt},
        {"no raw value", "{\"action\":\"deploy\"}", std::nullopt},
        {"a number as action", "{\"action\":7}", std::nullopt},
        {"no action member", "{\"reply\":\"x\"}", std::nullopt},
        {"no opening brace", "action: answer }", std::nullopt},
        {"last closing brace before the first opening one", "} {", std::nullopt},
        {"two objects", "{\"action\":\"answer\"} {\"action\":\"status\"}", std::nullopt},
        {"brackets around the object are prose", "[{\"action\":\"answer\"}]", intent(Action::Answer, std::nullopt, QString())},
        {"a string at the top", "\"{\"", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(ForemanIntent::parse(u(c.answer)), c.expected) << c.name;
}

TEST(ForemanIntentParse, RawValuesMatchExactlyInTheirOrder)
{
    const QStringList raws{"answer", "status", "done", "blocked", "review", "capacity", "activity", "run_queue", "stop_all",
                           "dispatch_ready", "create_task", "look", "watch", "approve", "relay", "clarify", "unknown"};
    const auto cases = allCases<Action>();
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(raws.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(enumRaw(cases[i]), raws[static_cast<qsizetype>(i)]);
        EXPECT_EQ(ForemanIntent::actionFromRaw(raws[static_cast<qsizetype>(i)]), cases[i]);
    }
    EXPECT_EQ(ForemanIntent::actionFromRaw(u("Answer")), std::nullopt);
    EXPECT_EQ(ForemanIntent::actionFromRaw(u(" answer")), std::nullopt);
}

} // namespace
} // namespace orvane::test
