/*
 * Checks the JSON reading and writing of attachments and of the capture items that contain them.
 * Reading is strict: a missing required key, a wrong type or an unknown word makes fromJson return
 * no value, and a bad attachment does the same to its item. Writing leaves out absent optionals
 * but keeps an empty attachment list. The round trips tie the two directions together by comparing
 * the reread value with the first one.
 */
#include "model/chat/Attachment.h"
#include "model/chat/CaptureItem.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

// Upper case, as ids are written; the round trip below reads the same id in lower case.
constexpr const char* kAttachmentId = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// Starts from a valid item and applies the given keys over it, so each case states only its
// difference. The text "<remove>" deletes a key: {"attachments":"<remove>"} tests a missing list,
// while null would test a key that is present.
QJsonObject capture(const char* overrides)
{
    QJsonObject o = parsed(R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","createdAt":"2025-03-01T10:00:00Z",
        "text":"look","kind":"link","attachments":[],"suggestedPriority":1,"status":"inbox"})")
                        .toObject();
    const QJsonObject extra = parsed(overrides).toObject();
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isString() && it.value().toString() == QLatin1String("<remove>"))
            o.remove(it.key());
        else
            o.insert(it.key(), it.value());
    }
    return o;
}

} // namespace

TEST(Attachment, LinkRoundTripsWithoutAbsentKeys)
{
    const auto a = Attachment::fromJson(
        parsed(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","kind":"link","filename":"Docs","urlString":"https://x/y"})"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->kind, AttachmentKind::Link);
    EXPECT_FALSE(a->relativePath || a->durationSeconds);
    const QJsonObject o = a->toJson();
    QStringList keys = o.keys();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in the
    // order of the input.
    EXPECT_EQ(keys, (QStringList{"filename", "id", "kind", "urlString"}));
    EXPECT_EQ(o.value(QStringLiteral("id")).toString(), QString::fromLatin1(kAttachmentId));
    EXPECT_EQ(Attachment::fromJson(o).value(), *a);
}

TEST(Attachment, StrictReading)
{
    // A null duration reads as absent, but a string one is an error, and so is a null filename
    // because that key is required. Kinds are case-sensitive: "Image" is refused.
    struct Case {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"audio","filename":"a.m4a","relativePath":"X.m4a","durationSeconds":12.5})", true},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"audio","filename":"a","durationSeconds":null})", true},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"audio","filename":"a","durationSeconds":"12"})", false},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"video","filename":"a"})", false},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"Image","filename":"a"})", false},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"file"})", false},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"file","filename":null})", false},
        {R"({"kind":"file","filename":"a"})", false},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"file","filename":"a","relativePath":3})", false},
        {R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"file","filename":"a","urlString":false})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Attachment::fromJson(parsed(c.json)).has_value(), c.ok) << c.json;
}

TEST(Attachment, EqualityIncludesDuration)
{
    // The id is generated once and copied with the rest, so only the duration can make the two
    // differ.
    Attachment a{QUuid::createUuid(), AttachmentKind::Audio, QStringLiteral("a"), QStringLiteral("a.m4a"), {}, {}};
    Attachment b = a;
    EXPECT_EQ(a, b);
    b.durationSeconds = 3.0;
    EXPECT_NE(a, b);
}

TEST(CaptureItem, StrictReading)
{
    // The empty override proves that the base item itself is readable; without it, the refusals
    // could come from a fault in the base. Optional keys may be absent, yet a bad value in one,
    // such as linkedTaskID "nope", still refuses the whole item.
    struct Case {
        const char* overrides;
        bool ok;
    } cases[] = {
        {"{}", true},
        {R"({"suggestedType":"bug","suggestedProjectID":"0F8FAD5B-D9CB-469F-A165-70867728950E"})", true},
        {R"({"suggestedPriority":"<remove>"})", false},
        {R"({"suggestedPriority":"p1"})", false},
        {R"({"suggestedPriority":7})", false},
        {R"({"status":"archived"})", false},
        {R"({"kind":"video"})", false},
        {R"({"attachments":"<remove>"})", false},
        {R"({"createdAt":"yesterday"})", false},
        {R"({"linkedTaskID":"nope"})", false},
        {R"({"suggestedType":"Bug"})", false},
        // One unreadable attachment makes the item unreadable.
        {R"({"attachments":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"link","filename":"a"},{"kind":"x"}]})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureItem::fromJson(capture(c.overrides)).has_value(), c.ok) << c.overrides;

    const auto item = CaptureItem::fromJson(capture("{}"));
    ASSERT_TRUE(item.has_value());
    EXPECT_FALSE(item->suggestedType);
    // The base item holds the number 1, which reads as P1; 7 in the table above matches no
    // priority.
    EXPECT_EQ(item->suggestedPriority, Priority::P1);
    EXPECT_EQ(item->kind, CaptureKind::Link);
}

TEST(CaptureItem, RoundTripWritesEmptyAttachmentsAndLeavesOutAbsentOptionals)
{
    CaptureItem item;
    item.id = QUuid::createUuid();
    // A whole second, so the equality check after the round trip does not depend on how fractions
    // are written.
    item.createdAt = QDateTime::fromSecsSinceEpoch(1740823200, Qt::UTC);
    item.text = QStringLiteral("note");
    item.suggestedPriority = Priority::P0;
    item.status = CaptureStatus::Compiled;
    const QJsonObject o = item.toJson();
    // The empty list has to be written, because the reader refuses an item without this key.
    EXPECT_EQ(o.value(QStringLiteral("attachments")), QJsonValue(QJsonArray()));
    EXPECT_FALSE(o.contains(QStringLiteral("suggestedType")) || o.contains(QStringLiteral("linkedTaskID"))
                 || o.contains(QStringLiteral("suggestedProjectID")));
    // P0 is written as the number 0, not left out as if it were a default.
    EXPECT_EQ(o.value(QStringLiteral("suggestedPriority")), QJsonValue(0));
    EXPECT_EQ(CaptureItem::fromJson(o).value(), item);

    // The second pass fills in optionals and an attachment, so their values are compared after
    // rereading too.
    item.linkedTaskID = QUuid::createUuid();
    item.suggestedType = TaskType::Research;
    item.attachments.push_back({QUuid::createUuid(), AttachmentKind::Image, QStringLiteral("i.png"),
                                QStringLiteral("I.png"), {}, {}});
    EXPECT_EQ(CaptureItem::fromJson(item.toJson()).value(), item);
}
