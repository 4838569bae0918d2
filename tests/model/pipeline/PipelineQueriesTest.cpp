#include "model/pipeline/JsonValue.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/pipeline/PipelineSummary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

using test::parsed;

PipelineDocument readDocument(const char* text)
{
    auto d = PipelineDocument::fromJson(parsed(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(PipelineDocument{});
}

PipelineSummary readRow(const char* text)
{
    auto r = PipelineSummary::fromJson(parsed(text));
    EXPECT_TRUE(r.has_value()) << text;
    return r.value_or(PipelineSummary{});
}

TEST(PipelineQueries, NamesAndDescriptionsInTheLanguageOnScreen)
{
    const struct {
        const char* document;
        bool ukrainian;
        const char* name;
        const char* description;
    } cases[] = {
        // Built in, written in Ukrainian with an English table.
        {R"({"id":"rt","builtin":true,"name":"Команда","description":"Опис","i18n":{"en":{"name":"Team","description":"About"}}})",
         true, "Команда", "Опис"},
        {R"({"id":"rt","builtin":true,"name":"Команда","description":"Опис","i18n":{"en":{"name":"Team","description":"About"}}})",
         false, "Team", "About"},
        // Written in English with a Ukrainian table, as the engine writes its own.
        {R"({"id":"rt","builtin":true,"name":"Team","description":"About","i18n":{"uk":{"name":"Команда","description":"Опис"}}})",
         true, "Команда", "Опис"},
        {R"({"id":"rt","builtin":true,"name":"Team","description":"About","i18n":{"uk":{"name":"Команда","description":"Опис"}}})",
         false, "Team", "About"},
        // An empty table text counts as none; an empty name falls back to the id.
        {R"({"id":"rt","builtin":true,"name":"","i18n":{"en":{"name":"","description":""}}})", false, "rt", ""},
        {R"({"id":"rt","builtin":true,"name":""})", true, "rt", ""},
        // Not built in: its own name in every language, but the description follows the table.
        {R"({"id":"mine","name":"Мій","description":"Мій опис","i18n":{"en":{"name":"Mine","description":"My own"}}})",
         false, "Мій", "My own"},
        {R"({"id":"mine","name":"Мій","description":"Мій опис","i18n":{"en":{"name":"Mine","description":"My own"}}})",
         true, "Мій", "Мій опис"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + (c.ukrainian ? " uk" : " en"));
        const PipelineDocument d = readDocument(c.document);
        EXPECT_EQ(pipelinelayout::displayName(d, c.ukrainian), QString::fromUtf8(c.name));
        EXPECT_EQ(pipelinelayout::displayDescription(d, c.ukrainian), QString::fromUtf8(c.description));
    }
}

TEST(PipelineQueries, LibraryRowNamesAndDescriptions)
{
    const PipelineSummary builtin =
        readRow(R"({"id":"plain","kind":"builtin","name":"Plain","i18n":{"uk":{"name":"Простий","description":"Опис"}}})");
    EXPECT_EQ(pipelinelayout::displayName(builtin, true), QStringLiteral("Простий"));
    EXPECT_EQ(pipelinelayout::displayName(builtin, false), QStringLiteral("Plain"));
    EXPECT_EQ(pipelinelayout::displayDescription(builtin, true), QStringLiteral("Опис"));
    EXPECT_EQ(pipelinelayout::displayDescription(builtin, false), std::nullopt) << "an absent description stays absent";

    // Kind decides, not the flag; an empty English name and an empty name leave the id.
    const PipelineSummary empty = readRow(R"({"id":"x","kind":"builtin","builtin":false,"name":"","i18n":{"en":{"name":""}}})");
    EXPECT_EQ(pipelinelayout::displayName(empty, false), QStringLiteral("x"));
    const PipelineSummary own = readRow(R"({"id":"x","kind":"user","name":"Mine","description":"","i18n":{"en":{"name":"Other"}}})");
    EXPECT_EQ(pipelinelayout::displayName(own, false), QStringLiteral("Mine"));
    EXPECT_EQ(pipelinelayout::displayDescription(own, false), QString());
}

TEST(PipelineQueries, ParametersAsText)
{
    const PipelineDocument d = readDocument(
        R"({"id":"p","nodes":[{"id":"a","module":"m","params":{"n":3,"f":2.5,"w":2.0,"z":-0.0,"b":true,"s":"opus",)"
        R"("l":[1],"o":{},"nil":null,"big":9007199254740993,"tiny":0.1,"e15":1e15}},{"id":"b","module":"m"}]})");
    const PipelineNode& a = d.nodes[0];
    const struct {
        const char* name;
        std::optional<QString> text;
    } cases[] = {
        {"n", QStringLiteral("3")},       {"f", QStringLiteral("2.5")}, {"w", QStringLiteral("2")},
        {"z", QStringLiteral("0")},       {"b", QStringLiteral("true")}, {"s", QStringLiteral("opus")},
        {"l", std::nullopt},              {"o", std::nullopt},           {"nil", std::nullopt},
        {"tiny", QStringLiteral("0.1")},  {"e15", QStringLiteral("1000000000000000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = a.param(QString::fromLatin1(c.name));
        ASSERT_TRUE(value.has_value()) << "a stored null is still a stored value";
        EXPECT_EQ(jsonvalue::text(*value), c.text);
    }
    EXPECT_EQ(jsonvalue::text(QJsonValue(false)), QStringLiteral("false"));
    EXPECT_EQ(jsonvalue::text(QJsonValue(1e15)), QStringLiteral("1000000000000000"));
    EXPECT_EQ(jsonvalue::text(QJsonValue(-0.0)), QStringLiteral("0"));
    EXPECT_TRUE(jsonvalue::text(*a.param(QStringLiteral("big"))).has_value()) << "whatever its digits, it does not fail";
    EXPECT_TRUE(jsonvalue::text(QJsonValue(1e20)).has_value());
    EXPECT_FALSE(a.param(QStringLiteral("missing")));
    EXPECT_FALSE(d.nodes[1].param(QStringLiteral("n"))) << "a node without params has none";
}

struct LayeringCase {
    const char* name;
    const char* document;
    QStringList order;
    std::map<QString, qint64> depths;
    std::vector<QStringList> columns;
};

TEST(PipelineQueries, LayeringAndColumns)
{
    const LayeringCase cases[] = {
        {"no nodes", R"({"id":"p"})", {}, {}, {}},
        {"chain", R"({"id":"p","nodes":[{"id":"c","module":"m"},{"id":"b","module":"m"},{"id":"a","module":"m"}],
            "edges":[{"from":"a.out","to":"b.in"},{"from":"b.out","to":"c.in"}]})",
         {"a", "b", "c"}, {{"a", 0}, {"b", 1}, {"c", 2}}, {{"a"}, {"b"}, {"c"}}},
        {"shortcut keeps the longest chain", R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"},{"id":"c","module":"m"}],
            "edges":[{"from":"a.out","to":"b.in"},{"from":"b.out","to":"c.in"},{"from":"a.out","to":"c.in"}]})",
         {"a", "b", "c"}, {{"a", 0}, {"b", 1}, {"c", 2}}, {{"a"}, {"b"}, {"c"}}},
        {"loop edge ignored", R"({"id":"p","nodes":[{"id":"work","module":"m"},{"id":"check","module":"m"}],
            "edges":[{"from":"work.result","to":"check.result"},{"from":"check.fail","to":"work.feedback","loop":{"max":3}}]})",
         {"work", "check"}, {{"work", 0}, {"check", 1}}, {{"work"}, {"check"}}},
        {"two wires released together", R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"}],
            "edges":[{"from":"a.x","to":"b.y"},{"from":"a.z","to":"b.w"}]})",
         {"a", "b"}, {{"a", 0}, {"b", 1}}, {{"a"}, {"b"}}},
        {"self edge", R"({"id":"p","nodes":[{"id":"s","module":"m"},{"id":"a","module":"m"}],"edges":[{"from":"s.o","to":"s.i"}]})",
         {"a", "s"}, {{"a", 0}}, {{"a", "s"}}},
        {"unknown ends and bare ids", R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"}],
            "edges":[{"from":"ghost.o","to":"b.i"},{"from":"a.o","to":"nowhere"},{"from":"a","to":"b"}]})",
         {"a", "b"}, {{"a", 0}, {"b", 1}}, {{"a"}, {"b"}}},
        {"cycle behind a root", R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"},{"id":"c","module":"m"}],
            "edges":[{"from":"a.o","to":"b.i"},{"from":"b.o","to":"c.i"},{"from":"c.o","to":"b.i"}]})",
         {"a", "b", "c"}, {{"a", 0}, {"b", 1}}, {{"a", "c"}, {"b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PipelineDocument d = readDocument(c.document);
        const auto layers = pipelinelayout::layering(d);
        EXPECT_EQ(layers.order, c.order);
        EXPECT_EQ(layers.depths, c.depths);
        EXPECT_EQ(pipelinelayout::columns(d), c.columns);
    }
    // Duplicate ids only need to lay out without failing.
    const auto twice = pipelinelayout::layering(readDocument(
        R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"a","module":"m"}],"edges":[{"from":"a.o","to":"a.i"}]})"));
    EXPECT_FALSE(twice.order.isEmpty());
}

} // namespace
} // namespace orvane
