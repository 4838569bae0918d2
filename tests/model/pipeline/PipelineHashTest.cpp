#include "model/pipeline/JsonValue.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/pipeline/PipelineValidation.h"
#include "support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::parsed;

template <class T>
T read(const char* json)
{
    auto v = T::fromJson(parsed(json));
    EXPECT_TRUE(v.has_value()) << json;
    return v.value_or(T{});
}

// Equal pairs must hash alike; the unequal ones are there so a hash that ignores a field shows.
template <class T>
void expectHashing(const char* base, std::initializer_list<const char*> equal, std::initializer_list<const char*> unequal)
{
    const T b = read<T>(base);
    for (const char* e : equal) {
        const T v = read<T>(e);
        EXPECT_EQ(v, b) << e;
        EXPECT_EQ(qHash(v, 7), qHash(b, 7)) << e;
    }
    for (const char* u : unequal) {
        const T v = read<T>(u);
        EXPECT_NE(v, b) << u;
        EXPECT_NE(qHash(v, 7), qHash(b, 7)) << u;
    }
}

TEST(PipelineHash, NodesHashByEveryFieldAndNumbersByValue)
{
    expectHashing<PipelineNode>(
        R"({"id":"a","module":"m","params":{"n":2,"z":0},"x":0,"tags":[1]})",
        {R"({"tags":[1.0],"x":-0.0,"params":{"z":-0.0,"n":2.0},"module":"m","id":"a"})"},
        {R"({"id":"a","module":"m","params":{"n":2,"z":0},"tags":[1]})",
         R"({"id":"a","module":"m","params":{"n":"2","z":0},"x":0,"tags":[1]})",
         R"({"id":"a","module":"m","params":{"n":2,"z":0},"x":0,"tags":[true]})",
         R"({"id":"a","module":"m","params":{"n":2,"z":0},"x":0,"tags":[1],"title":""})",
         R"({"id":"b","module":"m","params":{"n":2,"z":0},"x":0,"tags":[1]})"});
}

TEST(PipelineHash, EdgesOriginsAndTexts)
{
    expectHashing<PipelineEdge>(R"({"from":"a.fail","to":"b.feedback","loop":{"max":3}})", {},
                                {R"({"from":"a.fail","to":"b.feedback"})", R"({"from":"a.fail","to":"b.feedback","loop":{"max":0}})",
                                 R"({"from":"a.fail","to":"b.other","loop":{"max":3}})"});
    expectHashing<PipelineOrigin>(R"({"kind":"copy","of":"plain","ofRevision":2})", {R"({"ofRevision":2.0,"of":"plain","kind":"copy"})"},
                                  {R"({"kind":"copy","of":"plain"})", R"({"kind":"copy","of":"plain","ofRevision":3})"});
    expectHashing<PipelineText>(R"({"uk":"Так","en":"Yes"})", {}, {R"({"uk":"Так","en":"Так"})", R"("Yes")"});
}

TEST(PipelineHash, RecordsFromTheEngine)
{
    expectHashing<PipelineSummary>(R"({"id":"a","kind":"user","updated":0,"steps":["x",null],"i18n":{"en":{"name":"A"}}})",
                                   {R"({"id":"a","kind":"user","updated":-0.0,"steps":["x",null],"i18n":{"en":{"name":"A"}}})"},
                                   {R"({"id":"a","kind":"user","updated":1,"steps":["x",null],"i18n":{"en":{"name":"A"}}})",
                                    R"({"id":"a","kind":"user","updated":0,"steps":["x"],"i18n":{"en":{"name":"A"}}})",
                                    R"({"id":"a","kind":"user","updated":0,"steps":["x",null],"i18n":{"en":{"name":"B"}}})",
                                    R"({"id":"a","kind":"user","updated":0,"steps":["x",null],"i18n":{"en":{"name":"A"}},"hidden":false})"});
    expectHashing<PipelineIssue>(R"({"level":"error","code":"E","msg":"m","edge":2})", {},
                                 {R"({"level":"warning","code":"E","msg":"m","edge":2})", R"({"level":"error","code":"E","msg":"m"})"});
    expectHashing<PipelineGuarantee>(R"({"k":"review","t":"R","tone":"ok"})", {}, {R"({"k":"review","t":"R","tone":"warn"})"});
    expectHashing<PipelineModuleSpec>(R"({"t":"M","cat":"agent","phase":"w","v":"1","in":[{"id":"i","types":["text"]}],)"
                                      R"("p":[{"k":"n","label":"N","type":"text","default":2}]})",
                                      {R"({"t":"M","cat":"agent","phase":"w","v":"1","in":[{"id":"i","types":["text"]}],)"
                                       R"("p":[{"k":"n","label":"N","type":"text","default":2.0}]})"},
                                      {R"({"t":"M","cat":"agent","phase":"w","v":"1","in":[{"id":"i","types":["text"],"req":true}],)"
                                       R"("p":[{"k":"n","label":"N","type":"text","default":2}]})",
                                       R"({"t":"M","cat":"agent","phase":"w","v":"1","in":[{"id":"i","types":["text"]}],)"
                                       R"("p":[{"k":"n","label":"N","type":"text","default":3}]})",
                                       R"({"t":"M","cat":"agent","phase":"w","v":"1","exec":true,"in":[{"id":"i","types":["text"]}],)"
                                       R"("p":[{"k":"n","label":"N","type":"text","default":2}]})"});
    // They can be kept in sets, as the lists drawn on screen do.
    const QSet<PipelineNode> nodes{read<PipelineNode>(R"({"id":"a","module":"m"})"), read<PipelineNode>(R"({"module":"m","id":"a"})")};
    EXPECT_EQ(nodes.size(), 1);
}

TEST(PipelineHash, JsonValuesHashTheirKindBeforeThePayload)
{
    // The same payload bits under another kind must not collide: an empty list, an empty
    // object and null all carry nothing but their kind.
    const QJsonValue values[] = {parsed("[]"), parsed("{}"), QJsonValue(QJsonValue::Null), QJsonValue(false),
                                 QJsonValue(0.0), QJsonValue(QString())};
    QSet<size_t> hashes;
    for (const QJsonValue& v : values)
        hashes.insert(jsonvalue::hash(v, 1));
    EXPECT_EQ(hashes.size(), 6);
    EXPECT_EQ(jsonvalue::hash(parsed(R"({"a":[1,{"b":null}]})"), 1), jsonvalue::hash(parsed(R"({"a":[1.0,{"b":null}]})"), 1));
}

} // namespace
} // namespace orvane
