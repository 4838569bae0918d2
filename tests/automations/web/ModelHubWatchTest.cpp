/*
 * Checks the two ends of a model list look without a network: the address that is asked, and how
 * one JSON model becomes a watch item. The hub's base address is passed in, so the same code can
 * ask the public service or a test server, and it also supplies the host of each item's link.
 */
#include "automations/web/ModelHubWatch.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;

const QUrl kHub(QStringLiteral("https://huggingface.co"));

TEST(ModelHubWatch, TheQueryAsksForTheAuthorsFiftyNewestModels)
{
    EXPECT_EQ(ModelHubWatch::query(kHub, u("meta-llama"), std::nullopt)->toString(QUrl::FullyEncoded),
              u("https://huggingface.co/api/models?author=meta-llama&sort=createdAt&direction=-1&limit=50"));
    EXPECT_EQ(ModelHubWatch::query(kHub, u("a b"), u(""))->query(QUrl::FullyEncoded),
              u("author=a%20b&sort=createdAt&direction=-1&limit=50"));
    // Reserved characters are percent-encoded. A bare & in the author would begin a parameter of
    // its own, and a bare + may be read as a space.
    EXPECT_EQ(ModelHubWatch::query(kHub, u(" org&x=1"), u("tiny llama+ü"))->query(QUrl::FullyEncoded),
              u("author=%20org%26x%3D1&sort=createdAt&direction=-1&limit=50&search=tiny%20llama%2B%C3%BC"));
    // Without a valid base address there is no query at all.
    EXPECT_FALSE(ModelHubWatch::query(QUrl(), u("a"), std::nullopt));
}

// A date needs both a fraction and a zone: 10:20:30.5 at +01:00 is read as 09:20:30.500 UTC, while
// a date lacking either one is refused.
TEST(ModelHubWatch, OnlyDatesWithAFractionRead)
{
    EXPECT_EQ(ModelHubWatch::createdAt(u("2025-02-01T10:20:30.000Z")), test::utc("2025-02-01T10:20:30Z"));
    EXPECT_EQ(ModelHubWatch::createdAt(u("2025-02-01T10:20:30.5+01:00")),
              test::utc("2025-02-01T09:20:30Z").addMSecs(500));
    for (const char* text : {"2025-02-01T10:20:30Z", "2025-02-01", "2025-02-01T10:20:30.123", "soon", ""})
        EXPECT_FALSE(ModelHubWatch::createdAt(u(text))) << text;
}

TEST(ModelHubWatch, AModelIsItsIdElseItsModelId)
{
    const auto item = ModelHubWatch::modelItem(
        test::parsed(R"({"id":"org/m-1","modelId":"other","pipeline_tag":"text-generation","createdAt":"2025-02-01T10:20:30.000Z"})")
            .toObject(),
        kHub);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, u("org/m-1"));
    EXPECT_EQ(item->title, u("org/m-1"));
    EXPECT_EQ(item->detail, u("text-generation"));
    EXPECT_EQ(item->link, u("https://huggingface.co/org/m-1"));
    EXPECT_EQ(item->at, test::utc("2025-02-01T10:20:30Z"));

    // A number is not accepted as id, so modelId steps in, and the numeric tag gives no detail.
    // The link takes just the host of the hub: it is https and has lost port 8080. The date has no
    // fraction, so the time stays unset, yet the item stands.
    const auto byModelID =
        ModelHubWatch::modelItem(test::parsed(R"({"id":7,"modelId":"org/m-2","pipeline_tag":3,"createdAt":"2025-02-01T10:20:30Z"})").toObject(),
                                 QUrl(u("http://127.0.0.1:8080")));
    ASSERT_TRUE(byModelID);
    EXPECT_EQ(byModelID->id, u("org/m-2"));
    EXPECT_EQ(byModelID->link, u("https://127.0.0.1/org/m-2"));
    EXPECT_FALSE(byModelID->detail);
    EXPECT_FALSE(byModelID->at);

    // With no text in either id field there is nothing to name the model by, so no item is made.
    EXPECT_FALSE(ModelHubWatch::modelItem(test::parsed(R"({"id":7})").toObject(), kHub));
}

} // namespace
} // namespace orvane
