#include "foreman/routing/ForemanRouter.h"
#include "foreman/routing/ForemanIntent.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ForemanRouter, EmptyStateReadsZeroAndNone)
{
    const RoutingFacts facts;
    EXPECT_EQ(ForemanRouter::stateBlock(facts), u("Активні воркери (0): нема\n"
                                                 "Черга: 0 в очікуванні, не запущена\n"
                                                 "На ревʼю (0): нема\n"
                                                 "Потребують рішення: 0\n"
                                                 "Готові до запуску (0): нема"));
    EXPECT_EQ(ForemanRouter::productMemory(facts), QString());
    EXPECT_EQ(ForemanRouter::recentReplies(facts, 10), u("(порожньо)"));
}

TEST(ForemanRouter, CountsAreFullWhileTitlesStopAtEight)
{
    RoutingFacts facts;
    for (int i = 1; i <= 12; ++i)
        facts.inReview << QStringLiteral("r%1").arg(i);
    facts.ready = {u("one")};
    facts.working = {{u("shop"), WorkerPhase::PausedForLimit}, {u("api"), WorkerPhase::Offline}};
    facts.pendingInQueue = 3;
    facts.runnerAlive = true;
    facts.needUser = 2;
    const QStringList lines = ForemanRouter::stateBlock(facts).split(u'\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u("Активні воркери (2): shop [Paused · limit], api [Waiting for the network]"));
    EXPECT_EQ(lines[1], u("Черга: 3 в очікуванні, запущена"));
    EXPECT_EQ(lines[2], u("На ревʼю (12): r1 | r2 | r3 | r4 | r5 | r6 | r7 | r8"));
    EXPECT_EQ(lines[3], u("Потребують рішення: 2"));
    EXPECT_EQ(lines[4], u("Готові до запуску (1): one"));
}

TEST(ForemanRouter, ProductMemoryShowsResourcesTasksAndHistory)
{
    RoutingFacts facts;
    facts.home = u("/home/ann");
    RoutingFacts::ProductFacts product;
    product.name = u("Shop");
    product.brief = u("Sells tea. api_key=sk-live-0123456789abcdefghij");
    product.resources = {
        {u("app"), ResourceAccess::Workspace, u("/home/ann/code/app"), std::nullopt},
        {u("lib"), ResourceAccess::Source, u("/home/anna/lib"), std::nullopt},
        {u("home"), ResourceAccess::Workspace, u("/home/ann"), std::nullopt},
        {u("site"), ResourceAccess::Workspace, std::nullopt, std::nullopt},
        {u("docs"), ResourceAccess::Source, std::nullopt, u("https://docs.example")},
        {u("wiki"), ResourceAccess::Source, std::nullopt, u("https://ann:hunter2@wiki.example/shop")},
    };
    for (int i = 1; i <= 7; ++i)
        product.openTasks.push_back({QStringLiteral("t%1").arg(i), i == 1 ? WorkState::NeedsAnswer : WorkState::Running});
    for (int i = 1; i <= 6; ++i)
        product.finished.push_back({QStringLiteral("f%1").arg(i), u("вчора")});
    facts.product = product;

    const QStringList lines = ForemanRouter::productMemory(facts).split(u'\n');
    const QStringList expected{
        u("ПРОДУКТ: Shop"),
        u("Про продукт: Sells tea. api_key=«сховано»"),
        u("Ресурси:"),
        u("  • app [можна змінювати] ~/code/app"),
        u("  • lib [ТІЛЬКИ ЧИТАННЯ — не змінювати, про потрібну зміну повідомити] /home/anna/lib"),
        u("  • home [можна змінювати] ~"),
        u("  • site [можна змінювати] —"),
        u("  • docs [ТІЛЬКИ ЧИТАННЯ — не змінювати, про потрібну зміну повідомити] https://docs.example"),
        u("  • wiki [ТІЛЬКИ ЧИТАННЯ — не змінювати, про потрібну зміну повідомити] https://«сховано»@wiki.example/shop"),
        u("Задачі в роботі по цьому продукту:"),
        u("  • t1 — needsAnswer"),
        u("  • t2 — running"),
        u("  • t3 — running"),
        u("  • t4 — running"),
        u("  • t5 — running"),
        u("  • t6 — running"),
        u("Нещодавно завершено:"),
        u("  • f1 (вчора)"),
        u("  • f2 (вчора)"),
        u("  • f3 (вчора)"),
        u("  • f4 (вчора)"),
        u("  • f5 (вчора)"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(ForemanRouter, RecentRepliesKeepTalkOnlyAndTheLastOnes)
{
    using Kind = ConversationEntry::Kind;
    RoutingFacts facts;
    RoutingFacts::ProductFacts product;
    product.name = u("Shop");
    product.entries = {{Kind::User, u("old")},       {Kind::Task, u("task")},     {Kind::Foreman, u("a\nb")},
                       {Kind::Question, u("q")},     {Kind::Report, u("r")},      {Kind::Decision, u("d")},
                       {Kind::Event, u("e")},        {Kind::Codex, u("codex says")}, {Kind::User, u("new")}};
    facts.product = product;
    EXPECT_EQ(ForemanRouter::recentReplies(facts, 3), u("Бригадир: a\nb\nБригадир: codex says\nКористувач: new"));
    EXPECT_EQ(ForemanRouter::recentReplies(facts, 10),
              u("Користувач: old\nБригадир: a\nb\nБригадир: codex says\nКористувач: new"));

    facts.product->entries = {{Kind::Event, u("e")}};
    EXPECT_EQ(ForemanRouter::recentReplies(facts, 10), u("(порожньо)"));
}

TEST(ForemanRouter, PromptJoinsTheBlocksAndKeepsTheMessageAsGiven)
{
    RoutingFacts facts;
    const QString message = u("  зроби темну тему \n");
    const QString prompt = ForemanRouter::prompt(message, facts);
    EXPECT_TRUE(prompt.startsWith(u("Ти — бригадир Corvathane (застосунок Corvathane).")));
    EXPECT_TRUE(prompt.endsWith(u("\n\n=== НОВЕ ПОВІДОМЛЕННЯ ДИРЕКТОРА ===\n") + message));
    EXPECT_TRUE(prompt.contains(u("=== СТАН ЗМІНИ (реальний) ===\nАктивні воркери (0): нема\n")));
    EXPECT_TRUE(prompt.contains(u("Готові до запуску (0): нема\n\n=== ПАМʼЯТЬ ПРО ПРОДУКТ (реальна, довготривала) ===\n"
                                  "\n\n=== ОСТАННІ РЕПЛІКИ ЦЬОГО ПРОДУКТУ (найновіші внизу) ===\n(порожньо)")));
    // Every action the parser takes is offered to the agent.
    for (const auto action : allCases<ForemanIntent::Action>()) {
        if (action != ForemanIntent::Action::Unknown) {
            EXPECT_TRUE(prompt.contains(QStringLiteral("\"") + enumRaw(action) + QStringLiteral("\"")))
                << enumRaw(action).toStdString();
        }
    }
    EXPECT_GT(ForemanRouter::instructions().toUtf8().size(), 5000);

    // Secrets in the chat's words never reach the model.
    RoutingFacts talk;
    talk.product = RoutingFacts::ProductFacts{};
    talk.product->entries = {{ConversationEntry::Kind::User, u("password: hunter2")}};
    const QString guarded = ForemanRouter::prompt(u("push with https://ann:tok@github.com/x.git"), talk);
    EXPECT_TRUE(guarded.endsWith(u("https://«сховано»@github.com/x.git")));
    EXPECT_TRUE(guarded.contains(u("Користувач: password=«сховано»")));
    EXPECT_FALSE(guarded.contains(u("hunter2")));
}

} // namespace
} // namespace orvane::test
