#include "browser/BrokerRules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

TEST(BrokerRules, TheBearerTokenIsReadOnlyFromTheSchemeWordAndOneToken)
{
    struct Case {
        QString value;
        std::optional<QString> token;
    };
    const std::vector<Case> cases{
        {u"Bearer abc"_s, u"abc"_s},
        {u"bEaReR abc"_s, u"abc"_s},
        {u"BEARER a b"_s, u"a b"_s},
        {u"Bearer"_s, std::nullopt},
        {u"Bearer "_s, std::nullopt},
        {u"Basic abc"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u" abc"_s, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrokerRules::bearerToken(c.value), c.token) << c.value.toStdString();
}

TEST(BrokerRules, SecretsAreEqualOnlyWhenEveryByteAndTheLengthAgree)
{
    const QString token = u"0123456789abcdef0123456789abcdef"_s;
    EXPECT_TRUE(BrokerRules::sameSecret(token, token));
    EXPECT_FALSE(BrokerRules::sameSecret(token, token.left(31)));
    EXPECT_FALSE(BrokerRules::sameSecret(token.left(31), token));
    EXPECT_FALSE(BrokerRules::sameSecret(token, token + u'0'));
    EXPECT_FALSE(BrokerRules::sameSecret(token, u"1123456789abcdef0123456789abcdef"_s));
    EXPECT_FALSE(BrokerRules::sameSecret(token, u""_s));
    EXPECT_TRUE(BrokerRules::sameSecret(u""_s, u""_s));
}

TEST(BrokerRules, OnlyARepliesLeadingIdIsReadForTheFastPath)
{
    struct Case {
        QByteArray bytes;
        std::optional<qint64> id;
    };
    const std::vector<Case> cases{
        {R"({"id":5,"result":{}})", 5},
        {R"({"id":123}})", 123},
        {R"({ "id":5,"result":{}})", std::nullopt},
        {R"({"result":{},"id":5})", std::nullopt},
        {R"({"id":,"result":{}})", std::nullopt},
        {R"({"id":5.5,"result":{}})", std::nullopt},
        // The digits must end inside the first 24 bytes.
        {R"({"id":12345678901234567,"result":{}})", 12345678901234567},
        {R"({"id":123456789012345678)", std::nullopt},
        {R"({"id":-1,"result":{}})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrokerRules::readLeadingID(c.bytes), c.id) << c.bytes.toStdString();
    EXPECT_EQ(BrokerRules::rewriteLeadingID(R"({"id":1234,"result":{"x":"{\"id\":9"}})", 7),
              QByteArray(R"({"id":7,"result":{"x":"{\"id\":9"}})"));
}

TEST(BrokerRules, KeptHostsCoverTheirSubdomainsAndNothingThatOnlyEndsAlike)
{
    const QStringList blocked{u"bank.example"_s};
    struct Case {
        QString address;
        bool kept;
    };
    const std::vector<Case> cases{
        {u"https://bank.example/login"_s, true},
        {u"https://WWW.Bank.Example/"_s, true},
        {u"wss://api.bank.example/socket"_s, true},
        {u"https://notbank.example/"_s, false},
        {u"https://bank.example.evil.test/"_s, false},
        {u"file:///bank.example"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrokerRules::isKept(QUrl(c.address), blocked), c.kept) << c.address.toStdString();
}

TEST(BrokerRules, AddressesAreFoundAnywhereInTheParametersButOnlyWebOnesWithAHost)
{
    const QJsonObject params{
        {u"url"_s, u"https://one.test/a"_s},
        {u"list"_s, QJsonArray{u"not an address"_s, u"wss://two.test/"_s, 3}},
        {u"nested"_s, QJsonObject{{u"x"_s, u"ftp://three.test/"_s}, {u"y"_s, u"http://four.test"_s}}},
        {u"long"_s, u"https://five.test/"_s + QString(4100, u'a')},
        {u"mail"_s, u"mailto:someone@six.test"_s},
    };
    QStringList hosts;
    for (const QUrl& address : BrokerRules::addressesIn(params))
        hosts.append(address.host());
    hosts.sort();
    EXPECT_EQ(hosts, (QStringList{u"four.test"_s, u"one.test"_s, u"two.test"_s}));
}

TEST(BrokerRules, GooglesSignInPageNamesThePageToSignInTo)
{
    struct Case {
        QString address;
        std::optional<QString> signIn;
    };
    const std::vector<Case> cases{
        {u"https://accounts.google.com/signin?continue=https%3A%2F%2Fmail.google.com%2Fmail%2F"_s,
         u"https://mail.google.com/mail/"_s},
        {u"https://ACCOUNTS.google.com/v3/signin?continue=http%3A%2F%2Fmail.google.com%2F"_s,
         u"https://accounts.google.com/"_s},
        {u"https://accounts.google.com/signin?continue=https%3A%2F%2F&continue=https%3A%2F%2Fother.test%2F"_s,
         u"https://accounts.google.com/"_s},
        {u"https://accounts.google.com/signin"_s, u"https://accounts.google.com/"_s},
        {u"http://accounts.google.com/signin"_s, std::nullopt},
        {u"https://accounts.google.com.evil.test/signin"_s, std::nullopt},
        {u"https://mail.google.com/"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> signIn = BrokerRules::isSignInPage(QUrl(c.address));
        EXPECT_EQ(signIn ? std::optional<QString>(signIn->toString()) : std::nullopt, c.signIn) << c.address.toStdString();
    }
}

TEST(BrokerRules, TheKeptSiteRulesTakeEveryKeptHostOfflineAndAnEmptyListLiftsThem)
{
    const QJsonObject rules = BrokerRules::keptSiteRules({u"bank.example"_s, u"mail.test"_s});
    EXPECT_TRUE(rules.value(u"offline"_s).toBool());
    const QJsonArray conditions = rules.value(u"matchedNetworkConditions"_s).toArray();
    ASSERT_EQ(conditions.size(), 2);
    EXPECT_EQ(conditions[0].toObject().value(u"urlPattern"_s).toString(), u"*://{*.}?bank.example/*"_s);
    EXPECT_TRUE(conditions[1].toObject().value(u"offline"_s).toBool());
    const QJsonObject lifted = BrokerRules::keptSiteRules({});
    EXPECT_FALSE(lifted.value(u"offline"_s).toBool());
    EXPECT_TRUE(lifted.value(u"matchedNetworkConditions"_s).toArray().isEmpty());
}

} // namespace
} // namespace orvane::test
