#include "model/run/RunEvent.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

std::optional<RunEvent> line(const char* text)
{
    return RunEvent::fromLine(QString::fromUtf8(text));
}

TEST(RunEvent, StageAndStateAloneMakeAnEvent)
{
    const auto e = line(R"({"stage":"gate","state":"running"})");
    ASSERT_TRUE(e.has_value());
    RunEvent expected;
    expected.stage = QStringLiteral("gate");
    expected.state = QStringLiteral("running");
    EXPECT_EQ(*e, expected);
}

TEST(RunEvent, ReadsEveryKey)
{
    const auto e = line(R"({"at":"12:00","ms":1700000000123.5,"run_id":"r1","dispatch_id":"d1",)"
                        R"("message_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","pipeline":"p","stage":"pipeline",)"
                        R"("state":"running","note":"n","node":"w","round":2,"max":3,"findings":4,"attempt":5,)"
                        R"("result":"blocked","disposition":"debt","kind":"k","snapshot":"/s","revision":7,)"
                        R"("stages":[{"id":"build","node":"w","group":"g","optional":true},{"id":"x"}],)"
                        R"("reason":"codex-limit","resume_at":1700000100,"node_role":"agent","extra":[1,2]})");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->at, QStringLiteral("12:00"));
    EXPECT_EQ(e->ms, 1700000000123.5);
    EXPECT_EQ(e->runID, QStringLiteral("r1"));
    EXPECT_EQ(e->dispatchID, QStringLiteral("d1"));
    EXPECT_EQ(e->messageID, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(e->pipeline, QStringLiteral("p"));
    EXPECT_EQ(e->note, QStringLiteral("n"));
    EXPECT_EQ(e->node, QStringLiteral("w"));
    EXPECT_EQ(e->round, 2);
    EXPECT_EQ(e->max, 3);
    EXPECT_EQ(e->findings, 4);
    EXPECT_EQ(e->attempt, 5);
    EXPECT_EQ(e->result, QStringLiteral("blocked"));
    EXPECT_EQ(e->disposition, QStringLiteral("debt"));
    EXPECT_EQ(e->kind, QStringLiteral("k"));
    EXPECT_EQ(e->snapshot, QStringLiteral("/s"));
    EXPECT_EQ(e->revision, 7);
    EXPECT_EQ(e->reason, QStringLiteral("codex-limit"));
    EXPECT_EQ(e->resumeAt, 1700000100.0);
    EXPECT_EQ(e->nodeRole, QStringLiteral("agent"));
    ASSERT_TRUE(e->stages.has_value());
    ASSERT_EQ(e->stages->size(), 2u);
    EXPECT_EQ(e->stages->at(0),
              (RunEvent::Stage{QStringLiteral("build"), QStringLiteral("w"), QStringLiteral("g"), true}));
    EXPECT_EQ(e->stages->at(1), (RunEvent::Stage{QStringLiteral("x"), {}, {}, {}}));
}

TEST(RunEvent, WhichLinesDecode)
{
    struct Case {
        const char* text;
        bool decodes;
    };
    const Case cases[] = {
        {R"({"stage":"a","state":"b"})", true},
        {R"({"stage":"a"})", false},                              // no state
        {R"({"stage":"a","state":null})", false},                 // null counts as missing
        {R"({"stage":1,"state":"b"})", false},
        {R"({"stage":"a","state":"b","round":"2"})", false},      // number given as text
        {R"({"stage":"a","state":"b","note":5})", false},         // text given as number
        {R"({"stage":"a","state":"b","round":2.5})", false},      // not whole
        {R"({"stage":"a","state":"b","round":2.0})", true},
        {R"({"stage":"a","state":"b","round":1e300})", false},    // beyond 64 bits: refused, not wrapped
        {R"({"stage":"a","state":"b","findings":-1e19})", false},
        {R"({"stage":"a","state":"b","ms":12.75})", true},
        {R"({"stage":"a","state":"b","ms":"12"})", false},
        {R"({"stage":"a","state":"b","resume_at":true})", false},
        {R"({"stage":"a","state":"b","stages":[{"node":"n"}]})", false}, // stage without id
        {R"({"stage":"a","state":"b","stages":[{"id":"x"},3]})", false},
        {R"({"stage":"a","state":"b","stages":{"id":"x"}})", false},
        {R"({"stage":"a","state":"b","stages":[{"id":"x","optional":1}]})", false},
        {R"({"stage":"a","state":"b","stages":null})", true},
        {R"({"stage":"a","state":"b","unknown":{"deep":[null]}})", true},
        {R"( {"stage":"a","state":"b"})", false},                 // first character is not "{"
        {R"([{"stage":"a","state":"b"}])", false},
        {R"({"stage":"a","state":"b"} trailing)", false},
        {"", false},
        {"not json", false},
        {"{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line(c.text).has_value(), c.decodes) << c.text;
}

TEST(RunEvent, NullAndMissingOptionalsAreTheSame)
{
    const auto withNull = line(R"({"stage":"a","state":"b","message_id":null,"round":null,"stages":null})");
    const auto without = line(R"({"stage":"a","state":"b"})");
    ASSERT_TRUE(withNull && without);
    EXPECT_EQ(*withNull, *without);
    EXPECT_FALSE(withNull->messageID.has_value());
}

TEST(RunEvent, EqualityCoversFieldsAndStages)
{
    const auto a = line(R"({"stage":"a","state":"b","stages":[{"id":"x"}]})");
    const auto b = line(R"({"stage":"a","state":"b","stages":[{"id":"x","group":""}]})");
    const auto c = line(R"({"stage":"a","state":"b","stages":[]})");
    const auto d = line(R"({"stage":"a","state":"b"})");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(*a, *line(R"({"state":"b","stages":[{"id":"x"}],"stage":"a"})"));
    EXPECT_NE(*a, *b); // an empty group is present, not absent
    EXPECT_NE(*c, *d); // an empty list is present, not absent
}

} // namespace
