#include "model/pipeline/PipelineRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::parsed;

PipelinePortSpec port(const char* json)
{
    auto p = PipelinePortSpec::fromJson(parsed(json));
    EXPECT_TRUE(p.has_value()) << json;
    return p.value_or(PipelinePortSpec{});
}

TEST(PipelinePorts, WhichWiresAPortTakes)
{
    const struct {
        const char* wire;
        const char* port;
        bool accepts;
    } cases[] = {
        {"text", R"({"id":"i","types":["any"]})", true},
        {"diff", R"({"id":"i","types":["text","any"]})", true},
        {"any", R"({"id":"i","types":["text"]})", true},
        {"text", R"({"id":"i","types":["diff","text"]})", true},
        {"text", R"({"id":"i","type":"text"})", true},
        {"text", R"({"id":"i","type":"text","types":["diff"]})", false}, // the list wins over the one type
        {"", R"({"id":"i","types":["any"]})", false},
        {"", R"({"id":"i","types":[""]})", false},
        {"any", R"({"id":"i","types":[]})", false},
        {"any", R"({"id":"i"})", false},
        {"Text", R"({"id":"i","types":["text"]})", false},
        {"text", R"({"id":"i","types":["ANY"]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wire) + " into " + c.port);
        EXPECT_EQ(PipelinePortSpec::accepts(QString::fromUtf8(c.wire), port(c.port).acceptedTypes()), c.accepts);
    }
}

TEST(PipelinePorts, AnOutputWithoutATypeProducesAny)
{
    EXPECT_EQ(port(R"({"id":"o"})").producedType(), QStringLiteral("any"));
    EXPECT_EQ(port(R"({"id":"o","type":"diff","types":["text"]})").producedType(), QStringLiteral("diff"));
}

TEST(PipelinePorts, PaletteListsRunModulesFirstThenByKey)
{
    const auto registry = PipelineRegistry::fromJson(parsed(R"({"schema":"s","types":{},"review_ceiling":5,"review_default":2,
        "modules":{"b":{"t":"B","cat":"agent","phase":"w","v":"1","exec":false},
                   "a":{"t":"A","cat":"agent","phase":"w","v":"1"},
                   "c":{"t":"C","cat":"agent","phase":"w","v":"1","exec":true},
                   "Z":{"t":"Z","cat":"agent","phase":"w","v":"1","exec":false},
                   "g":{"t":"G","cat":"gate","phase":"w","v":"1","exec":true},
                   "x":{"t":"X","cat":"Agent","phase":"w","v":"1","exec":true}}})"));
    ASSERT_TRUE(registry);
    QStringList keys;
    for (const auto& [key, module] : registry->paletteEntries(QStringLiteral("agent"))) {
        keys.append(key);
        EXPECT_EQ(module, registry->modules.at(key));
    }
    EXPECT_EQ(keys, (QStringList{"c", "Z", "a", "b"})) << "by character order, capitals first; category exact";
    EXPECT_TRUE(registry->paletteEntries(QStringLiteral("out")).empty());
    EXPECT_TRUE(PipelineRegistry{}.paletteEntries(QStringLiteral("agent")).empty());
}

TEST(PipelinePorts, RegistriesDifferingInOnePortFlagAreNotEqual)
{
    const char* text = R"({"schema":"s","types":{"text":"Text"},"review_ceiling":5,"review_default":2,
        "modules":{"m":{"t":"M","cat":"agent","phase":"w","v":"1","in":[{"id":"task","types":["text"],"req":true}]}}})";
    const auto a = PipelineRegistry::fromJson(parsed(text));
    auto b = a;
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    b->modules.at("m").inPorts[0].req = false;
    EXPECT_NE(*a, *b);
    b->modules.at("m").inPorts[0].req.reset();
    EXPECT_NE(*a, *b) << "absent is not false";
}

} // namespace
} // namespace orvane
