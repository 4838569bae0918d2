#include "model/product/Explanation.h"
#include "support/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

using test::kNow;

} // namespace

TEST(Explanation, OnlyTextAndMomentAreNeeded)
{
    const auto e = Explanation::fromJson(parsed(R"({"text":"","at":"2025-03-01T10:00:00Z"})"));
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (Explanation{QString(), QString(), QStringLiteral("English"), QString(), kNow}));
}

TEST(Explanation, WithoutTextOrMomentItIsNoExplanation)
{
    const char* const cases[] = {
        "{}",
        R"({"at":"2025-03-01T10:00:00Z","fingerprint":"ab12"})",
        R"({"text":null,"at":"2025-03-01T10:00:00Z"})",
        R"({"text":7,"at":"2025-03-01T10:00:00Z"})",
        R"({"text":"It works."})",
        R"({"text":"It works.","at":"Tuesday"})",
        "[]",
        R"("text")",
        "3",
    };
    for (const char* json : cases)
        EXPECT_FALSE(Explanation::fromJson(parsed(json))) << json;
}

TEST(Explanation, EachOtherKeyIsReadOnItsOwnAndWrittenBackAsItWas)
{
    const QJsonObject stored = parsed(
        R"({"text":"It works.","profile":"new to git","languageName":5,"fingerprint":"ab12","at":"2025-03-01T10:00:00Z","x":1})")
                                   .toObject();
    const auto e = Explanation::fromJson(stored);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, QStringLiteral("It works."));
    EXPECT_EQ(e->profile, QStringLiteral("new to git"));
    EXPECT_EQ(e->languageName, QStringLiteral("English"));
    EXPECT_EQ(e->fingerprint, QStringLiteral("ab12"));
    EXPECT_EQ(e->at, kNow);
    EXPECT_EQ(e->toJson(), stored);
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
    EXPECT_EQ(Explanation::fromJson(full.toJson()), full);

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

TEST(Explanation, EqualityComparesTheFiveFieldsNotWhatIsKeptForWritingBack)
{
    // Read with an unreadable language and a key of another version: equal to the same
    // explanation made with the language's fallback.
    const auto read = Explanation::fromJson(parsed(
        R"({"text":"It works.","profile":"p","languageName":5,"fingerprint":"ab12","at":"2025-03-01T10:00:00Z","x":1})"));
    ASSERT_TRUE(read);
    ASSERT_FALSE(read->unread.isEmpty());
    const Explanation made{QStringLiteral("It works."), QStringLiteral("p"), QStringLiteral("English"),
                           QStringLiteral("ab12"), kNow};
    EXPECT_EQ(*read, made);
    EXPECT_EQ(made, *read);

    const std::pair<const char*, void (*)(Explanation&)> changes[] = {
        {"text", [](Explanation& e) { e.text += QLatin1Char('!'); }},
        {"profile", [](Explanation& e) { e.profile.clear(); }},
        {"languageName", [](Explanation& e) { e.languageName = QStringLiteral("Russian"); }},
        {"fingerprint", [](Explanation& e) { e.fingerprint = QStringLiteral("ab13"); }},
        {"at", [](Explanation& e) { e.at = e.at.addMSecs(1); }},
    };
    for (const auto& [field, change] : changes) {
        Explanation other = *read;
        change(other);
        EXPECT_NE(other, made) << field;
        EXPECT_NE(*read, other) << field;
    }
}
