#include "care/reports/IncidentReport.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::u;

namespace {

IncidentReport recordSample()
{
    IncidentReport r;
    r.id = QStringLiteral("0f5e6a1c-2b3d-4e5f-8a9b-0c1d2e3f4a5b");
    r.code = QStringLiteral("engine.install_failed");
    r.fingerprint = QStringLiteral("67d34c5aee7f6e30");
    r.message = u("Engine failed: code <n> “…”");
    r.outcome = QStringLiteral("not_attempted");
    r.cause = QStringLiteral("unknown");
    r.agent = QStringLiteral("none");
    r.app = QStringLiteral("0.1.0 (?)");
    r.engine = QStringLiteral("dev");
    r.os = QStringLiteral("12.0.0");
    r.channel = QStringLiteral("production");
    r.language = QStringLiteral("uk");
    r.arch = QStringLiteral("x86_64");
    r.durationSeconds = 0;
    return r;
}

} // namespace

TEST(IncidentReport, EncodesSixteenKeysInTheirOrderWithIntegersAndAnEmptyDefect)
{
    EXPECT_EQ(QString::fromUtf8(recordSample().encode()),
              u(R"j({"v":1,"id":"0f5e6a1c-2b3d-4e5f-8a9b-0c1d2e3f4a5b","code":"engine.install_failed",)j"
                R"j("fingerprint":"67d34c5aee7f6e30","message":"Engine failed: code <n> “…”","outcome":"not_attempted",)j"
                R"j("cause":"unknown","agent":"none","app":"0.1.0 (?)","engine":"dev","os":"12.0.0",)j"
                R"j("channel":"production","language":"uk","arch":"x86_64","product_bug":"","duration_s":0})j"));
    const QJsonObject object = QJsonDocument::fromJson(recordSample().encode()).object();
    EXPECT_EQ(object.size(), 16);
    EXPECT_TRUE(object.value(QLatin1String("v")).isDouble());
    EXPECT_TRUE(object.value(QLatin1String("duration_s")).isDouble());
}

TEST(IncidentReport, DecodesOnlyAWholeRecordWithItsTypes)
{
    IncidentReport longer = recordSample();
    longer.durationSeconds = 42;
    longer.productBug = QStringLiteral("status reads <path> twice");
    const QJsonObject whole = QJsonDocument::fromJson(longer.encode()).object();
    EXPECT_EQ(IncidentReport::fromJson(whole), longer);

    struct Case {
        const char* name;
        QJsonObject object;
    };
    std::vector<Case> bad;
    QJsonObject o = whole;
    o.remove(QStringLiteral("duration_s"));
    bad.push_back({"no duration", o});
    o = whole;
    o.insert(QStringLiteral("v"), QStringLiteral("1"));
    bad.push_back({"v as text", o});
    o = whole;
    o.insert(QStringLiteral("duration_s"), 1.5);
    bad.push_back({"a fraction of a second", o});
    o = whole;
    o.insert(QStringLiteral("product_bug"), QJsonValue::Null);
    bad.push_back({"null defect", o});
    o = whole;
    o.remove(QStringLiteral("arch"));
    bad.push_back({"no arch", o});
    for (const Case& c : bad)
        EXPECT_FALSE(IncidentReport::fromJson(c.object)) << c.name;
    EXPECT_FALSE(IncidentReport::fromJson(QJsonValue(QStringLiteral("{}"))));
}

TEST(IncidentReport, EqualityTakesEveryFieldAndTheKeyIsIdAndOutcome)
{
    IncidentReport other = recordSample();
    EXPECT_EQ(other, recordSample());
    other.fingerprint = QStringLiteral("0000000000000000");
    EXPECT_NE(other, recordSample());
    EXPECT_EQ(recordSample().key(), QStringLiteral("0f5e6a1c-2b3d-4e5f-8a9b-0c1d2e3f4a5b|not_attempted"));
}

TEST(IncidentReport, WordListsAreFixed)
{
    EXPECT_EQ(IncidentReport::allowedOutcomes().size(), 6);
    EXPECT_TRUE(IncidentReport::allowedOutcomes().contains(QStringLiteral("repair_unavailable")));
    EXPECT_EQ(IncidentReport::allowedCauses(),
              (QStringList{"project", "environment", "orvane_state", "orvane_bug", "engine_bug", "needs_user", "unknown"}));
}
