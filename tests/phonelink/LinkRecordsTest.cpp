#include "phonelink/LinkEnvelope.h"
#include "phonelink/LinkJSON.h"
#include "phonelink/LinkServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace orvane;
using orvane::test::u;

namespace {

QJsonValue jsonOf(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

} // namespace

TEST(LinkNetwork, TheLocalNetworkRule)
{
    const struct {
        const char* host;
        bool local;
    } cases[] = {
        {"10.0.0.1", true},       {"127.0.0.1", true},   {"169.254.3.4", true},     {"172.16.0.1", true},
        {"172.31.255.255", true}, {"192.168.1.20", true}, {"::1", true},            {"fd12::1", true},
        {"fe80::1%en0", true},    {"febf::1", true},      {"::ffff:192.168.0.5", true},
        {"172.32.0.1", false},    {"169.253.1.1", false}, {"100.64.0.1", false},     {"8.8.8.8", false},
        {"fec0::1", false},       {"2001:db8::1", false}, {"::ffff:8.8.8.8", false}, {"mac.local", false},
        {"", false},              {"0.0.0.0", false},     {"10.1", false},           {"%en0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkServer::isLocalNetwork(u(c.host)), c.local) << c.host;
}

TEST(LinkNetwork, PairingHostsAreWiredAndWirelessIPv4OnlyThenTheName)
{
    using I = LinkServer::InterfaceAddress;
    const QList<I> interfaces{
        {u("lo"), true, true, QHostAddress(u("127.0.0.1"))},
        {u("enp3s0"), true, false, QHostAddress(u("192.168.1.20"))},
        {u("enp3s0"), true, false, QHostAddress(u("fe80::1"))},
        {u("wlp2s0"), false, false, QHostAddress(u("192.168.1.30"))},
        {u("wlp2s0"), true, false, QHostAddress(u("10.0.0.7"))},
        {u("eth0"), true, false, QHostAddress(u("192.168.1.20"))},
        {u("docker0"), true, false, QHostAddress(u("172.17.0.1"))},
        {u("wg0"), true, false, QHostAddress(u("10.8.0.1"))},
        {u("eth1"), true, false, QHostAddress(u("8.8.4.4"))},
    };
    EXPECT_EQ(LinkServer::pairingHostsOf(interfaces, u("box.local")),
              (QStringList{u("192.168.1.20"), u("10.0.0.7"), u("box.local")}));
    EXPECT_EQ(LinkServer::pairingHostsOf({}, std::nullopt), QStringList());
}

TEST(LinkJSONReaders, EachReaderTakesOnlyItsKind)
{
    EXPECT_EQ(LinkJSON(jsonOf("1.9")).intValue(), 1);
    EXPECT_EQ(LinkJSON(jsonOf("-1.9")).intValue(), -1);
    EXPECT_EQ(LinkJSON(jsonOf("1e19")).intValue(), std::nullopt);
    EXPECT_EQ(LinkJSON(jsonOf("-9223372036854775808")).intValue(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(LinkJSON(jsonOf("9223372036854775808")).intValue(), std::nullopt);
    EXPECT_EQ(LinkJSON(jsonOf("\"5\"")).intValue(), std::nullopt);
    EXPECT_EQ(LinkJSON(jsonOf("true")).boolValue(), true);
    EXPECT_EQ(LinkJSON(jsonOf("1")).boolValue(), std::nullopt);
    EXPECT_EQ(LinkJSON(jsonOf("\"1\"")).stringValue(), u("1"));
    EXPECT_EQ(LinkJSON(jsonOf("[]")).arrayValue(), QJsonArray());
    EXPECT_EQ(LinkJSON(jsonOf("{}")).arrayValue(), std::nullopt);
    // A member that is null is there, as null; a missing one and any non-object give nothing.
    const auto member = LinkJSON(jsonOf("{\"a\": null}"))[u("a")];
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->isNull());
    EXPECT_FALSE(LinkJSON(jsonOf("{\"a\": null}"))[u("b")]);
    EXPECT_FALSE(LinkJSON(jsonOf("[1]"))[u("a")]);

    const struct {
        const char* text;
        bool uuid;
    } ids[] = {{"\"0f8fad5b-d9cb-469f-a165-70867728950e\"", true}, {"\"0F8FAD5B-D9CB-469F-A165-70867728950E\"", true},
               {"\"{0f8fad5b-d9cb-469f-a165-70867728950e}\"", false}, {"\"0f8fad5bd9cb469fa16570867728950e\"", false},
               {"\"0f8fad5b-d9cb-469f-a165-70867728950g\"", false}, {"12", false}};
    for (const auto& c : ids)
        EXPECT_EQ(LinkJSON(jsonOf(c.text)).uuidValue().has_value(), c.uuid) << c.text;
}

TEST(LinkEnvelopeRecords, HellosDecodeAsTheirFieldsSay)
{
    const char* app = R"("app": {"platform": "ios", "version": "1.0", "deviceName": "P"})";
    const struct {
        QByteArray text;
        bool decodes;
        bool pairing;
        bool credential;
    } cases[] = {
        {QByteArray(R"({"type": "hello", "protocolVersion": 1, "minimumVersion": 1, )") + app + "}", true, false, false},
        {QByteArray(R"({"type": "hello", "protocolVersion": 1, "minimumVersion": 1, "pairing": null,
                        "credential": {"deviceID": "D", "secret": "S"}, "extra": 5, )") + app + "}",
         true, false, true},
        {QByteArray(R"({"type": "x", "protocolVersion": 1, "minimumVersion": 1, "pairing": {"token": "T"}, )") + app + "}",
         true, true, false},
        {R"({"type": "hello", "protocolVersion": 1, "minimumVersion": 1})", false, false, false},
        {QByteArray(R"({"type": "hello", "protocolVersion": "1", "minimumVersion": 1, )") + app + "}", false, false, false},
        {QByteArray(R"({"type": "hello", "protocolVersion": 1.5, "minimumVersion": 1, )") + app + "}", false, false, false},
        {QByteArray(R"({"type": "hello", "protocolVersion": 1, "minimumVersion": 1, "pairing": {}, )") + app + "}", false, false, false},
    };
    for (const auto& c : cases) {
        const auto object = LinkEnvelope::decode(c.text);
        ASSERT_TRUE(object) << c.text.constData();
        const auto hello = LinkHello::fromJson(*object);
        EXPECT_EQ(hello.has_value(), c.decodes) << c.text.constData();
        if (hello) {
            EXPECT_EQ(hello->pairing.has_value(), c.pairing) << c.text.constData();
            EXPECT_EQ(hello->credential.has_value(), c.credential) << c.text.constData();
        }
    }
}

TEST(LinkEnvelopeRecords, RequestsKeepTheirArgumentsAsTheyCame)
{
    const auto none = LinkRequest::fromJson(jsonOf(R"({"type": "request", "id": "1", "op": "a", "args": null})"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->args);
    const auto number = LinkRequest::fromJson(jsonOf(R"({"type": "request", "id": "1", "op": "a", "args": 5})"));
    ASSERT_TRUE(number && number->args);
    EXPECT_TRUE(number->args->value().isDouble());
    EXPECT_FALSE(LinkRequest::fromJson(jsonOf(R"({"type": "request", "op": "a"})")));
}

TEST(LinkEnvelopeRecords, WhatTheComputerSendsIsCompactSortedAndKeepsSlashes)
{
    EXPECT_EQ(LinkEnvelope::encode(LinkEnvelope::response(u("7"), QJsonObject())),
              QByteArray(R"({"id":"7","ok":true,"result":{},"type":"response"})"));
    EXPECT_EQ(LinkEnvelope::encode(LinkEnvelope::failure(u("8"), {u("stale"), u("a/b")})),
              QByteArray(R"({"error":{"code":"stale","message":"a/b"},"id":"8","ok":false,"type":"response"})"));

    LinkRefusal used;
    used.code = u("pairing_used");
    used.message = u("m");
    used.protocolVersion = 1;
    EXPECT_EQ(LinkEnvelope::encode(used.toJson()),
              QByteArray(R"({"code":"pairing_used","message":"m","protocolVersion":1,"type":"refused"})"));

    LinkWelcome welcome;
    welcome.desktop = {u("D"), u("N"), u(""), u("en")};
    welcome.capabilities = LinkEnvelope::capabilities();
    welcome.deviceID = u("X");
    EXPECT_FALSE(welcome.toJson().contains(u("credential")));
    EXPECT_EQ(LinkWelcome::fromJson(welcome.toJson()), welcome);
    EXPECT_EQ(LinkEnvelope::capabilities().size(), 29);
    EXPECT_EQ(LinkEnvelope::capabilities().first(), u("home"));
    EXPECT_EQ(LinkEnvelope::capabilities().last(), u("products.addFolder"));
}

TEST(LinkEnvelopeRecords, PhoneAppsTakeOnlyWholeEntries)
{
    const auto ios = PhoneAppsDTO::fromJson(jsonOf(R"({"ios": {"version": "1.2", "build": 7, "url": "https://x"}})"));
    ASSERT_TRUE(ios);
    EXPECT_FALSE(ios->toJson().contains(u("android")));
    EXPECT_FALSE(PhoneAppsDTO::fromJson(jsonOf(R"({"ios": {"version": "1.2", "url": "https://x"}})")));
}

TEST(LinkEnvelopeRecords, DeepNestingIsRefusedNotRecursedInto)
{
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_FALSE(LinkEnvelope::decode(deep));
}
