#include "model/product/AppEvent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

using test::kNow;
const QUuid kId = QUuid(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));

using test::keysOf;

} // namespace

TEST(AppLink, Decoding)
{
    const struct {
        const char* json;
        std::optional<AppLink> link;
    } cases[] = {
        {R"({"task":{"_0":"0f8fad5b-d9cb-469f-a165-70867728950e"}})", AppLink{AppLink::Task{kId}}},
        {R"({"task":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"},"note":1})", AppLink{AppLink::Task{kId}}},
        {R"({"report":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"}})", AppLink{AppLink::Report{kId}}},
        {R"({"confirmProposal":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"}})",
         AppLink{AppLink::ConfirmProposal{kId}}},
        {R"({"review":{}})", AppLink{AppLink::Review{std::nullopt}}},
        {R"({"review":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"}})", AppLink{AppLink::Review{kId}}},
        {R"({"decisions":{"_0":"anything"}})", AppLink{AppLink::Decisions{}}},
        {R"({"agents":{}})", AppLink{AppLink::Agents{}}},
        {R"({"task":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"},"report":{}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"Task":{}})", std::nullopt},
        {R"({"task":{}})", std::nullopt},
        {R"({"task":{"_0":"task-1"}})", std::nullopt},
        {R"({"task":"0F8FAD5B-D9CB-469F-A165-70867728950E"})", std::nullopt},
        {R"({"review":{"_0":7}})", std::nullopt},
        {R"({"agents":true})", std::nullopt},
        {R"(["task"])", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto link = AppLink::fromJson(parsed(c.json));
        EXPECT_EQ(link.has_value(), c.link.has_value()) << c.json;
        if (link && c.link)
            EXPECT_EQ(*link, *c.link) << c.json;
    }
    EXPECT_EQ(AppLink::fromJson(parsed("{}")).error().message,
              QStringLiteral("Invalid number of keys found, expected one."));
}

TEST(AppLink, Encoding)
{
    const std::pair<AppLink, const char*> cases[] = {
        {AppLink{AppLink::Task{kId}}, R"({"task":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"}})"},
        {AppLink{AppLink::Review{std::nullopt}}, R"({"review":{}})"},
        {AppLink{AppLink::Review{kId}}, R"({"review":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"}})"},
        {AppLink{AppLink::Decisions{}}, R"({"decisions":{}})"},
        {AppLink{AppLink::Agents{}}, R"({"agents":{}})"},
        {AppLink{AppLink::ConfirmProposal{kId}}, R"({"confirmProposal":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"}})"},
    };
    for (const auto& [link, json] : cases) {
        EXPECT_EQ(QJsonValue(link.toJson()), parsed(json)) << json;
        EXPECT_EQ(AppLink::fromJson(link.toJson()), link) << json;
    }
}

TEST(AppEvent, EveryKeyIsReadOnItsOwnAndWrittenBackAsItWas)
{
    const QJsonObject stored = parsed(R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":"2025-03-01T10:00:00Z",
        "kind":"workerDreamed","origin":"engine","severity":"loud",
        "title":"Started","detail":4,"projectName":"app","taskID":"x",
        "link":{"task":{"_0":"0F8FAD5B-D9CB-469F-A165-70867728950E"},"report":{}}})").toObject();
    const auto e = AppEvent::fromJson(stored);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, kId);
    EXPECT_EQ(e->at, kNow);
    EXPECT_EQ(e->kind, AppEvent::Kind::Unknown);
    EXPECT_EQ(e->origin, AppEvent::Origin::Corvathane);
    EXPECT_EQ(e->severity, AppEvent::Severity::Info);
    EXPECT_EQ(e->title, QStringLiteral("Started"));
    EXPECT_FALSE(e->detail || e->taskID || e->link);
    EXPECT_EQ(e->projectName, QStringLiteral("app"));
    // What could not be read goes back as it was stored, not as the defaults it read as.
    EXPECT_EQ(e->toJson(), stored);
    EXPECT_FALSE(AppEvent::fromJson(parsed("[]")));
}

TEST(AppEvent, AnElementWithoutItsIdAndMomentIsNoEvent)
{
    const char* const cases[] = {
        R"({"id":"not-a-uuid","productID":17})",
        R"({"at":"2025-03-01T10:00:00Z","title":"no id"})",
        R"({"id":null,"at":"2025-03-01T10:00:00Z"})",
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"no moment"})",
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":"Tuesday"})",
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":1740823200})",
        R"({})",
    };
    for (const char* json : cases) {
        const auto e = AppEvent::fromJson(parsed(json));
        ASSERT_FALSE(e) << json;
        EXPECT_FALSE(e.error().text().isEmpty()) << json;
    }
}

TEST(AppEvent, WritesTheSixKeysAndOptionalsOnlyWhenPresent)
{
    AppEvent e;
    e.id = kId;
    e.at = kNow;
    e.kind = AppEvent::Kind::PrOpened;
    e.origin = AppEvent::Origin::Director;
    EXPECT_EQ(keysOf(e.toJson()), (QStringList{"at", "id", "kind", "origin", "severity", "title"}));
    EXPECT_EQ(e.toJson().value("kind").toString(), QStringLiteral("prOpened"));
    EXPECT_EQ(e.toJson().value("title").toString(), QString());

    e.detail = QStringLiteral("d");
    e.projectName = QStringLiteral("p");
    e.taskID = kId;
    e.link = AppLink{AppLink::Review{std::nullopt}};
    e.severity = AppEvent::Severity::Problem;
    EXPECT_EQ(e.toJson().size(), 10);
    EXPECT_EQ(AppEvent::fromJson(e.toJson()), e);
}

TEST(AppEvent, EqualityComparesTheTenFieldsNotWhatIsKeptForWritingBack)
{
    // Every optional field unreadable, the enumerations unknown words, and a key of another
    // version: equal to the event made with the fallbacks.
    const auto read = AppEvent::fromJson(parsed(R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E",
        "at":"2025-03-01T10:00:00Z","kind":"workerDreamed","origin":"engine","severity":"loud","title":"Started",
        "detail":4,"projectName":"app","taskID":"x","link":{"task":{},"report":{}},"extra":[1]})"));
    ASSERT_TRUE(read);
    ASSERT_FALSE(read->unread.isEmpty());
    AppEvent made;
    made.id = kId;
    made.at = kNow;
    made.title = QStringLiteral("Started");
    made.projectName = QStringLiteral("app");
    EXPECT_EQ(*read, made);
    EXPECT_EQ(made, *read);

    const std::pair<const char*, void (*)(AppEvent&)> changes[] = {
        {"id", [](AppEvent& e) { e.id = QUuid::createUuid(); }},
        {"at", [](AppEvent& e) { e.at = e.at.addMSecs(1); }},
        {"kind", [](AppEvent& e) { e.kind = AppEvent::Kind::Merged; }},
        {"origin", [](AppEvent& e) { e.origin = AppEvent::Origin::Director; }},
        {"severity", [](AppEvent& e) { e.severity = AppEvent::Severity::Good; }},
        {"title", [](AppEvent& e) { e.title.clear(); }},
        {"detail", [](AppEvent& e) { e.detail = QString(); }},
        {"projectName", [](AppEvent& e) { e.projectName.reset(); }},
        {"taskID", [](AppEvent& e) { e.taskID = kId; }},
        {"link", [](AppEvent& e) { e.link = AppLink{AppLink::Review{std::nullopt}}; }},
    };
    for (const auto& [field, change] : changes) {
        AppEvent other = *read;
        change(other);
        EXPECT_NE(other, made) << field;
        EXPECT_NE(*read, other) << field;
    }
    // A link compares by its case and its value.
    AppEvent withReview = made;
    withReview.link = AppLink{AppLink::Review{std::nullopt}};
    AppEvent reviewWithID = withReview;
    reviewWithID.link = AppLink{AppLink::Review{kId}};
    EXPECT_NE(withReview, reviewWithID);
}
