#include "model/product/Explanation.h"
#include "support/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

using test::kNow;

} // namespace

TEST(Explanation, EmptyObjectTakesEveryDefault)
{
    const auto e = Explanation::fromJson(parsed("{}"), kNow);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (Explanation{QString(), QString(), QStringLiteral("English"), QString(), kNow}));
}

TEST(Explanation, EachKeyIsReadOnItsOwn)
{
    const auto e = Explanation::fromJson(
        parsed(R"({"text":"It works.","profile":"new to git","languageName":5,"fingerprint":"ab12","at":"Tuesday","x":1})"),
        kNow);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, QStringLiteral("It works."));
    EXPECT_EQ(e->profile, QStringLiteral("new to git"));
    EXPECT_EQ(e->languageName, QStringLiteral("English"));
    EXPECT_EQ(e->fingerprint, QStringLiteral("ab12"));
    EXPECT_EQ(e->at, kNow);

    for (const char* text : {"[]", R"("text")", "3"})
        EXPECT_FALSE(Explanation::fromJson(parsed(text), kNow)) << text;
}

TEST(Explanation, WritesAllFiveKeysAndRoundTrips)
{
    const Explanation empty{QString(), QString(), QString(), QString(), kNow};
    QStringList keys = empty.toJson().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"at", "fingerprint", "languageName", "profile", "text"}));
    EXPECT_EQ(empty.toJson().value("at").toString(), QStringLiteral("2025-03-01T10:00:00Z"));

    const Explanation full{QStringLiteral("Пояснення"), QStringLiteral("p"), QStringLiteral("Ukrainian"),
                           QStringLiteral("f"), kNow.addSecs(-60)};
    EXPECT_EQ(Explanation::fromJson(full.toJson(), kNow), full);

    Explanation later = full;
    later.at = full.at.addMSecs(1);
    EXPECT_NE(later, full);
}

TEST(ExplainAnchor, CasesOfOneIdAreDistinctKeys)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_NE(ExplainAnchor::turn(id), ExplainAnchor::task(id));
    EXPECT_EQ(ExplainAnchor::turn(id), ExplainAnchor::turn(id));
    EXPECT_EQ(qHash(ExplainAnchor::task(id)), qHash(ExplainAnchor::task(id)));
    EXPECT_NE(qHash(ExplainAnchor::turn(id)), qHash(ExplainAnchor::task(id)));

    QHash<ExplainAnchor, QString> store;
    store.insert(ExplainAnchor::turn(id), QStringLiteral("answer"));
    store.insert(ExplainAnchor::task(id), QStringLiteral("task"));
    EXPECT_EQ(store.size(), 2);
    EXPECT_EQ(store.value(ExplainAnchor::turn(id)), QStringLiteral("answer"));
}
