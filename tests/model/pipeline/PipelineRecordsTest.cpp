#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/pipeline/PipelineValidation.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::parsed;

TEST(PipelineText, PlainTextsAndLanguageFallbacks)
{
    const struct {
        const char* json;
        const char* uk;
        const char* en;
    } cases[] = {
        {R"("Огляд")", "Огляд", "Огляд"},
        {R"({"en":"Review"})", "Review", "Review"},
        {R"({"uk":"Огляд"})", "Огляд", "Огляд"},
        {R"({"uk":"Огляд","en":""})", "Огляд", ""},
        {R"({"uk":"","en":"Review"})", "Review", "Review"},
        {R"({"uk":5,"en":"Review"})", "Review", "Review"},
        {R"({})", "", ""},
    };
    for (const auto& c : cases) {
        const auto text = PipelineText::fromJson(parsed(c.json));
        ASSERT_TRUE(text) << c.json;
        EXPECT_EQ(text->uk, QString::fromUtf8(c.uk)) << c.json;
        EXPECT_EQ(text->en, QString::fromUtf8(c.en)) << c.json;
    }
    EXPECT_FALSE(PipelineText::fromJson(QJsonValue(3)));
}

TEST(PipelineValidation, ListsAreRequiredAndEveryElementMustRead)
{
    const auto empty = PipelineValidation::fromJson(parsed(R"({"issues":[],"guarantees":[],"needs":[]})"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, PipelineValidation{});
    for (const char* bad : {R"({"issues":[],"guarantees":[]})", R"({"issues":[],"guarantees":[],"needs":null})",
                            R"({"issues":[{"level":"error","code":"E"}],"guarantees":[],"needs":[]})",
                            R"({"issues":[],"guarantees":[],"needs":[1]})", R"({"ok":"yes","issues":[],"guarantees":[],"needs":[]})"})
        EXPECT_FALSE(PipelineValidation::fromJson(parsed(bad))) << bad;
}

TEST(PipelineValidation, ErrorsAreExactlyLevelErrorAndIdsJoinTheirParts)
{
    const auto v = PipelineValidation::fromJson(parsed(R"({"issues":[
        {"level":"error","code":"E1","msg":"no trigger","edge":2},
        {"level":"Error","code":"W1","msg":{"uk":"увага","en":"mind"},"node":"n1"},
        {"level":"warning","code":"W2","msg":"x"}],"guarantees":[{"k":"review","t":"Reviewed","tone":"warn"}],"needs":[]})"));
    ASSERT_TRUE(v);
    ASSERT_EQ(v->errors().size(), 1u);
    EXPECT_EQ(v->warnings().size(), 2u);
    EXPECT_EQ(v->errors()[0].id(), "E1||2|no trigger");
    EXPECT_EQ(v->issues[1].id(), "W1|n1||mind");
    EXPECT_EQ(v->issues[2].id(), "W2|||x");
    EXPECT_EQ(v->guarantees[0].id(), "reviewReviewed");
    EXPECT_FALSE(PipelineIssue::fromJson(parsed(R"({"level":"error","code":"E","msg":"m","edge":"2"})")));
}

TEST(PipelineSummary, OnlyIdAndKindAreRequiredButWrongTypesFailTheRow)
{
    const auto bare = PipelineSummary::fromJson(parsed(R"({"id":"a","kind":"user"})"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->nodes);
    EXPECT_FALSE(bare->steps);

    const auto full = PipelineSummary::fromJson(parsed(R"({"id":"a","kind":"builtin","builtin":false,"steps":["plan",null],
        "updated":1734000000.5,"origin":{"kind":"github","repo":"o/r"},"i18n":{"en":{"name":"A"}},"errors":0,"ignored":1})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->steps, (std::vector<std::optional<QString>>{QStringLiteral("plan"), std::nullopt}));
    EXPECT_EQ(full->origin->repo, QStringLiteral("o/r"));
    EXPECT_EQ(full->i18n->at("en").at("name"), "A");

    for (const char* bad : {R"({"id":"a"})", R"({"id":"a","kind":"user","nodes":"3"})", R"({"id":"a","kind":"user","steps":[1]})",
                            R"({"id":"a","kind":"user","i18n":{"en":{"name":1}}})", R"({"id":"a","kind":"user","revision":1.5})",
                            R"({"id":"a","kind":"user","guarantees":[{"k":"review"}]})"})
        EXPECT_FALSE(PipelineSummary::fromJson(parsed(bad))) << bad;

    auto other = *full;
    other.updated = 1734000001.5;
    EXPECT_NE(other, *full);
}

TEST(PipelineRegistry, RequiredTopLevelAndLenientModules)
{
    const char* base = R"({"schema":"s","types":{"text":"Текст"},"review_ceiling":5,"review_default":2,"modules":{
        "agent.claude":{"t":"Claude","cat":"agent","phase":"work","v":"1","exec":1,
            "in":[{"id":"task","types":["text"]},{"id":"bad","types":"text"}],"out":[{"id":"done","type":"text"}],
            "p":[{"k":"model","label":"Model","type":"select","default":false,"options":["opus"]},{"k":"x","label":"X"}]},
        "gate.check":{"t":{"en":"Check"},"cat":"gate","phase":"check","v":"1","exec":true,"d":"Checks",
            "p":[{"k":"strict","label":"Strict","type":"bool","default":null}]}}})";
    const auto registry = PipelineRegistry::fromJson(parsed(base));
    ASSERT_TRUE(registry);
    const PipelineModuleSpec& claude = registry->modules.at("agent.claude");
    EXPECT_FALSE(claude.exec) << "only JSON true and false are flags";
    EXPECT_TRUE(claude.inPorts.empty()) << "one bad port empties its list";
    EXPECT_EQ(claude.outPorts.size(), 1u);
    EXPECT_FALSE(claude.p) << "one bad parameter makes the list absent";
    EXPECT_EQ(claude.d, PipelineText{});
    const PipelineModuleSpec& check = registry->modules.at("gate.check");
    ASSERT_TRUE(check.p);
    EXPECT_FALSE(check.p->at(0).defaultValue) << "a null default is no default";
    EXPECT_EQ(registry->types.at("text").en, "Текст");

    for (const char* bad : {R"({"schema":"s","types":{},"review_ceiling":5,"modules":{}})",
                            R"({"schema":"s","types":{},"review_ceiling":"5","review_default":2,"modules":{}})",
                            R"({"schema":"s","types":{},"review_ceiling":5,"review_default":2,"modules":[]})"})
        EXPECT_FALSE(PipelineRegistry::fromJson(parsed(bad))) << bad;
}

TEST(PipelineRegistry, AModuleThatCannotBeReadIsBrokenAndHidesNoOther)
{
    const char* text = R"({"schema":"s","types":{},"review_ceiling":5,"review_default":2,"modules":{
        "agent.claude":{"t":"Claude","cat":"agent","phase":"work","v":"1","exec":true},
        "gate.new":{"t":"New","cat":"gate","v":"1"},
        "flow.odd":7,
        "out.reply":{"t":"Reply","cat":"out","phase":"out","v":"1"}}})";
    const auto registry = PipelineRegistry::fromJson(parsed(text));
    ASSERT_TRUE(registry) << registry.error().text().toStdString();
    EXPECT_EQ(registry->modules.size(), 2u);
    EXPECT_TRUE(registry->modules.contains("agent.claude"));
    EXPECT_TRUE(registry->modules.contains("out.reply"));
    ASSERT_EQ(registry->broken.size(), 2u);
    EXPECT_TRUE(registry->broken.at("gate.new").why.contains("phase")) << registry->broken.at("gate.new").why.toStdString();
    EXPECT_FALSE(registry->broken.at("flow.odd").why.isEmpty());
    // Written back whole: the broken modules as they came, so a second reading is the same.
    const QJsonObject written = registry->toJson();
    EXPECT_EQ(written.value("modules").toObject().value("flow.odd"), QJsonValue(7));
    const auto again = PipelineRegistry::fromJson(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *registry);
}

TEST(PipelineRegistry, AFalseDefaultIsKept)
{
    const auto param = PipelineParamSpec::fromJson(parsed(R"({"k":"a","label":"A","type":"bool","default":false})"));
    ASSERT_TRUE(param);
    ASSERT_TRUE(param->defaultValue);
    EXPECT_EQ(*param->defaultValue, QJsonValue(false));
}

} // namespace
} // namespace orvane
