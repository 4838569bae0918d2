/*
 * Checks the stable ids of findings, how a finding is read from a parsed JSON line, and a counter
 * kept per key. The id depends on class and text alone, so a finding seen again elsewhere or later
 * is recognised, though equality still compares every field.
 */
#include "model/work/Finding.h"
#include "model/work/ForemanRounds.h"
#include "model/common/Json.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(Finding, IdentityComesFromClassAndTextOnly)
{
    // Here a and b differ only in folder and time, so they share an id. Joined, a and c both spell
    // "abc", yet their ids must differ: the boundary between class and text counts.
    const Finding a{QStringLiteral("a"), QStringLiteral("bc"), QStringLiteral("/x"), QStringLiteral("t1")};
    const Finding b{QStringLiteral("a"), QStringLiteral("bc"), std::nullopt, QStringLiteral("t2")};
    const Finding c{QStringLiteral("ab"), QStringLiteral("c"), std::nullopt, std::nullopt};
    EXPECT_EQ(a.id(), QStringLiteral("e24681d170fe8063"));
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    EXPECT_EQ(c.id(), QStringLiteral("ebfd220cc6c95160"));
    // Text outside ASCII pins the encoding used for the id as well.
    const Finding ukrainian{QStringLiteral("finding"), QStringLiteral("Тест: кнопка не працює"), std::nullopt, std::nullopt};
    EXPECT_EQ(ukrainian.id(), QStringLiteral("9db2fea189d82bfb"));
}

TEST(Finding, ReadsOneLineOfTheFindingsFile)
{
    // Only text is required, and it must be a non-empty string. A class of the wrong type becomes
    // "finding", and such a cwd is dropped.
    struct Case {
        const char* line;
        std::optional<Finding> finding;
    } cases[] = {
        {R"({"class":"risk","text":"slow query","cwd":"/p","ts":"2025-01-01 10:00"})",
         Finding{"risk", "slow query", QStringLiteral("/p"), QStringLiteral("2025-01-01 10:00")}},
        {R"({"text":"x","class":5,"cwd":7})", Finding{"finding", "x", std::nullopt, std::nullopt}},
        {R"({"text":""})", std::nullopt},
        {R"({"class":"risk"})", std::nullopt},
        {R"({"text":3})", std::nullopt},
        {R"("text")", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = json::parse(QByteArray(c.line));
        // Every line here is valid JSON, so a missing finding is the decision of fromJson, not of
        // the parser.
        ASSERT_TRUE(value.has_value()) << c.line;
        EXPECT_EQ(Finding::fromJson(*value), c.finding) << c.line;
    }
    const Finding full{"risk", "t", QStringLiteral("/p"), QStringLiteral("now")};
    EXPECT_EQ(Finding::fromJson(full.toJson()), full);
}

TEST(ForemanRounds, CountsPerKey)
{
    ForemanRounds rounds;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // An unseen key counts as zero; bump returns the new count.
    EXPECT_EQ(rounds.count(a), 0);
    EXPECT_EQ(rounds.bump(a), 1);
    EXPECT_EQ(rounds.bump(a), 2);
    EXPECT_EQ(rounds.bump(b), 1);
    EXPECT_EQ(rounds.count(a), 2);
    EXPECT_EQ(rounds.count(b), 1);
}

} // namespace
