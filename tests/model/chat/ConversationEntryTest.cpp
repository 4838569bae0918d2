/*
 * Tests for the JSON form of conversation entries and the parts they hold: blocks, activities,
 * attachments, decisions and artifact references. The shared rule is lenient reading with faithful
 * writing: a damaged field or list element falls away in memory, costs nothing around it, and is
 * written back where it was found. Most entry cases go through withProduct and entry, which supply
 * the one required key and report a read that fails. The block and artifact tests below build
 * their values directly and also pin filtering, replacing by id, and the choice of a kind from a
 * file name.
 */
#include "model/chat/ConversationEntry.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

using test::kNow;
constexpr const char* kProduct = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";

// An entry object with the product and the given further keys.
QByteArray withProduct(const char* rest)
{
    // The raw string ends with the opening quote of the value, and the character after kProduct
    // closes it.
    QByteArray text = QByteArray(R"({"productID":")") + kProduct + '"';
    if (*rest)
        text += QByteArray(",") + rest;
    return text + '}';
}

// Takes the complete text, so callers wrap their keys with withProduct first. If the read fails,
// the text is reported and a default entry returned, so later checks in that test may fail as a
// consequence of the first.
ConversationEntry entry(const QByteArray& text)
{
    auto e = ConversationEntry::fromJson(parsed(text.constData()), kNow);
    EXPECT_TRUE(e.has_value()) << text.constData();
    return e.value_or(ConversationEntry{});
}

using test::keysOf;

} // namespace

// ---- entries -------------------------------------------------------------------------

TEST(ConversationEntry, OnlyTheProductReadsWithDefaultsAndWritesTheEightKeys)
{
    const ConversationEntry e = entry(withProduct(""));
    // The id is not required: unlike a chat, an entry without one is given a fresh id while it is
    // read.
    EXPECT_FALSE(e.id.isNull());
    EXPECT_EQ(e.productID, json::parseUuid(QString::fromLatin1(kProduct)));
    EXPECT_EQ(e.kind, ConversationEntry::Kind::Foreman);
    EXPECT_EQ(e.at, kNow);
    EXPECT_EQ(e.text, QString());
    EXPECT_TRUE(e.blocks.empty());
    EXPECT_EQ(e.tone, ConversationEntry::Tone::Neutral);
    EXPECT_TRUE(e.attachments.empty());
    EXPECT_FALSE(e.chatID || e.delivery || e.decision || e.turnFinished);

    const QJsonObject o = e.toJson();
    // Empty lists and the neutral tone are written as well; unset optionals are left out.
    EXPECT_EQ(keysOf(o), (QStringList{"at", "attachments", "blocks", "id", "kind", "productID", "text", "tone"}));
    EXPECT_EQ(o.value("at").toString(), QStringLiteral("2025-03-01T10:00:00Z"));
    EXPECT_EQ(o.value("kind").toString(), QStringLiteral("foreman"));
    // The fallback time is three days later here, so equality proves that the date was read from
    // "at". It also proves that the generated id was stored, since a second read would otherwise
    // make up another.
    EXPECT_EQ(ConversationEntry::fromJson(o, kNow.addDays(3)), e);

    // Each read without an id gets a new one.
    EXPECT_NE(entry(withProduct("")).id, e.id);
}

TEST(ConversationEntry, TheProductIsTheOnlyRequiredKey)
{
    // Absent, null, not a UUID, and a number are all the same failure, as is a value that is not
    // an object. No entry is made without knowing its product.
    for (const char* text : {R"({"text":"hi"})", R"({"productID":null})", R"({"productID":"product"})",
                             R"({"productID":42})", R"([])", R"("entry")"})
        EXPECT_FALSE(ConversationEntry::fromJson(parsed(text), kNow).has_value()) << text;
}

TEST(ConversationEntry, DamagedFieldsTakeTheirDefaults)
{
    // Every key except the product has a wrong type or an unknown word, so this covers each
    // field's fallback at once. A new field should get a damaged value here, and its check below.
    const QByteArray text = withProduct(
        R"("id":17,"chatID":"nope","kind":"wizard","at":"yesterday","text":["a"],"blocks":{},"tone":"loud",
           "taskID":3,"attachments":"none","proposalID":false,"decision":"decide","delivery":"lost",
           "hiddenNotice":"yes","codexWall":1,"shown":0,"turnFinished":"true","turnEndedAt":12,"answer":false)");
    const ConversationEntry e = entry(text);
    EXPECT_FALSE(e.id.isNull());
    EXPECT_EQ(e.kind, ConversationEntry::Kind::Foreman);
    EXPECT_EQ(e.at, kNow);
    EXPECT_EQ(e.text, QString());
    EXPECT_EQ(e.tone, ConversationEntry::Tone::Neutral);
    // For these fields the fallback is "not set", not false or an empty text: "hiddenNotice":"yes"
    // and "shown":0 leave no value behind.
    EXPECT_FALSE(e.chatID || e.taskID || e.proposalID || e.decision || e.delivery || e.hiddenNotice || e.codexWall
                 || e.shown || e.turnFinished || e.turnEndedAt || e.answer);
    EXPECT_TRUE(e.blocks.empty() && e.attachments.empty());

    // Saved again, every value that could not be read goes back as it was found.
    const QJsonObject source = parsed(text.constData()).toObject();
    const QJsonObject back = e.toJson();
    // This holds even where memory has a usable default: the entry carries a fresh UUID, yet the
    // stored 17 is what goes back under "id". An entry damaged this way therefore gets another id
    // with each read.
    for (const QString& key : source.keys())
        EXPECT_EQ(back.value(key), source.value(key)) << key.toStdString();
    // The source contains the eight keys that are written unconditionally, so equal key lists mean
    // that a save neither drops a damaged key nor adds one.
    EXPECT_EQ(keysOf(back), keysOf(source));

    // A field given a value of its own writes that value.
    ConversationEntry changed = e;
    // The kept raw value must give way once the field is set, or an edit would be lost on saving.
    // "attachments" was the text "none" and becomes a list of one.
    changed.decision = DecisionRecord{};
    changed.attachments.push_back(Attachment{});
    changed.kind = ConversationEntry::Kind::User;
    const QJsonObject edited = changed.toJson();
    EXPECT_TRUE(edited.value(QStringLiteral("decision")).isObject());
    EXPECT_EQ(edited.value(QStringLiteral("attachments")).toArray().size(), 1);
    EXPECT_EQ(edited.value(QStringLiteral("kind")), QJsonValue(QStringLiteral("user")));
}

// A question answered on its card keeps its answer.
TEST(ConversationEntry, AnAnsweredQuestionKeepsItsAnswer)
{
    const ConversationEntry e = entry(withProduct(R"x("kind":"question","answer":"Close (Esc)")x"));
    // The answer is plain text and is kept letter for letter, including the parentheses, which is
    // why the raw string above needs its own delimiter.
    EXPECT_EQ(e.answer, QStringLiteral("Close (Esc)"));
    EXPECT_EQ(e.toJson().value(QStringLiteral("answer")).toString(), QStringLiteral("Close (Esc)"));
    EXPECT_EQ(ConversationEntry::fromJson(e.toJson(), kNow), e);
}

TEST(ConversationEntry, EnumerationWords)
{
    using Kind = ConversationEntry::Kind;
    using Tone = ConversationEntry::Tone;
    using Delivery = ConversationEntry::Delivery;
    // Words match by exact case. "User", "Good" and "Queued" are unknown, so the kind falls back
    // to Foreman and the tone to Neutral, while delivery has no default and stays unset.
    const struct {
        const char* keys;
        Kind kind;
        Tone tone;
        std::optional<Delivery> delivery;
    } cases[] = {
        {R"("kind":"user","tone":"good","delivery":"failed")", Kind::User, Tone::Good, Delivery::Failed},
        {R"("kind":"event","tone":"problem","delivery":"replaced")", Kind::Event, Tone::Problem, Delivery::Replaced},
        {R"("kind":"User","tone":"Good","delivery":"Queued")", Kind::Foreman, Tone::Neutral, std::nullopt},
        {R"("kind":"question","tone":"attention","delivery":"queued")", Kind::Question, Tone::Attention,
         Delivery::Queued},
    };
    for (const auto& c : cases) {
        const ConversationEntry e = entry(withProduct(c.keys));
        EXPECT_EQ(e.kind, c.kind) << c.keys;
        EXPECT_EQ(e.tone, c.tone) << c.keys;
        EXPECT_EQ(e.delivery, c.delivery) << c.keys;
    }
}

TEST(ConversationEntry, FullEntryRoundTrips)
{
    // Sets each optional except the answer, and uses a lower-case id and a time with an offset, so
    // that the normalised forms can be checked on writing.
    const ConversationEntry e = entry(withProduct(
        R"("id":"0f8fad5b-d9cb-469f-a165-70867728950e","chatID":"1C9E6679-7425-40DE-944B-E07FC1F90AE7",
           "kind":"question","at":"2025-02-01T08:30:00+02:00","text":"Which?","tone":"attention",
           "taskID":"2C9E6679-7425-40DE-944B-E07FC1F90AE7","proposalID":"3C9E6679-7425-40DE-944B-E07FC1F90AE7",
           "decision":{"headline":"Pick","items":[{"question":"Q","options":["a","b"],"multiSelect":true}]},
           "delivery":"queued","hiddenNotice":true,"codexWall":"quota","shown":false,"turnFinished":true,
           "turnEndedAt":"2025-02-01T07:00:00Z",
           "blocks":[{"id":"t1","kind":"activity","text":"","activity":{"toolCallID":"t1","verbKey":"runs %@",
                      "object":"make","status":"failed","detail":"exit 2"},"artifacts":[]}],
           "attachments":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"link","filename":"Docs",
                           "urlString":"https://example.org"}])"));
    // Times are held in UTC: 08:30 at +02:00 is 06:30. The same instant is written with a Z below,
    // not with the offset it came with.
    EXPECT_EQ(e.at, QDateTime(QDate(2025, 2, 1), QTime(6, 30, 0), Qt::UTC));
    // These size checks are fatal because the next lines index into the lists.
    ASSERT_EQ(e.blocks.size(), 1u);
    ASSERT_TRUE(e.blocks[0].activity);
    EXPECT_EQ(e.blocks[0].activity->status, BlockActivity::Status::Failed);
    ASSERT_EQ(e.attachments.size(), 1u);

    const QJsonObject o = e.toJson();
    // The 17 keys given in the text plus productID.
    EXPECT_EQ(o.size(), 18);
    // Ids are written in upper case whatever case they were read in, so stored ids should not be
    // compared as text with their source.
    EXPECT_EQ(o.value("id").toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(o.value("at").toString(), QStringLiteral("2025-02-01T06:30:00Z"));
    EXPECT_EQ(ConversationEntry::fromJson(o, kNow), e);

    ConversationEntry other = e;
    // An unset `shown` is a third state beside true and false, and comparison keeps it apart from
    // the stored false.
    other.shown = std::nullopt;
    EXPECT_NE(other, e);
}

TEST(ConversationEntry, OneDamagedAttachmentKeepsItsSiblingsAndIsWrittenBack)
{
    // The same object as the middle attachment below, held separately so that the written copy can
    // be compared with it field by field.
    const QJsonObject damaged =
        parsed(R"({"id":"AF8FAD5B-D9CB-469F-A165-70867728950E","kind":"video","filename":"x"})").toObject();
    const ConversationEntry e = entry(withProduct(
        R"("attachments":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"image","filename":"a.png",
                           "relativePath":"0F8FAD5B-D9CB-469F-A165-70867728950E.png"},
                          {"id":"AF8FAD5B-D9CB-469F-A165-70867728950E","kind":"video","filename":"x"},
                          {"id":"BF8FAD5B-D9CB-469F-A165-70867728950E","kind":"file","filename":"b.pdf",
                           "relativePath":"BF8FAD5B-D9CB-469F-A165-70867728950E.pdf"}])"));
    // Memory holds just the two readable attachments, so b.pdf has index 1 here but index 2 in the
    // written array. Positions in one must not be used for the other.
    ASSERT_EQ(e.attachments.size(), 2u);
    EXPECT_EQ(e.attachments[0].filename, QStringLiteral("a.png"));
    EXPECT_EQ(e.attachments[1].filename, QStringLiteral("b.pdf"));

    const QJsonArray written = e.toJson().value("attachments").toArray();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(1).toObject(), damaged);
    // Equality also has to hold after the damaged element went through a save, so the second read
    // must set it aside in the same way.
    EXPECT_EQ(ConversationEntry::fromJson(e.toJson(), kNow), e);
}

TEST(ConversationEntry, AnUnreadableBlockIsKeptInPlace)
{
    // The stray element is a bare text between two good blocks. Putting it in the middle shows
    // that its place is remembered; at the end, a writer that merely appended leftovers would pass
    // as well.
    const ConversationEntry e = entry(withProduct(
        R"("blocks":[{"id":"a","kind":"markdown","text":"one"},"stray",{"id":"b","kind":"markdown","text":"two"}])"));
    ASSERT_EQ(e.blocks.size(), 2u);
    const QJsonArray written = e.toJson().value("blocks").toArray();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(1).toString(), QStringLiteral("stray"));
    EXPECT_EQ(written.at(2).toObject().value("text").toString(), QStringLiteral("two"));
}

TEST(ConversationEntry, OneDamagedDecisionItemKeepsItsSiblings)
{
    // Q2 lacks multiSelect, which an item must have. The decision is nested in the entry, so this
    // checks that the kept item survives the save of the outer object too.
    const ConversationEntry e = entry(withProduct(
        R"("kind":"question","decision":{"headline":"H","items":[
             {"question":"Q1","options":["a"],"multiSelect":false},
             {"question":"Q2","options":["b"]},
             {"question":"Q3","options":["c"],"multiSelect":true}]})"));
    ASSERT_TRUE(e.decision);
    ASSERT_EQ(e.decision->items.size(), 2u);
    // Q3 moves up to index 1 in memory, while Q2 is still at index 1 in what is written.
    EXPECT_EQ(e.decision->items[1].question, QStringLiteral("Q3"));
    const QJsonArray items = e.toJson().value("decision").toObject().value("items").toArray();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(1).toObject().value("question").toString(), QStringLiteral("Q2"));
}

// ---- blocks --------------------------------------------------------------------------

TEST(ConversationBlock, UnknownKindKeepsItsFieldsAndMissingIdGetsAUuidText)
{
    // "chart" is no known kind. The block is still read, with its text, instead of being set aside
    // like an element that is not an object.
    auto b = ConversationBlock::fromJson(parsed(R"({"kind":"chart","text":"data"})"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind, ConversationBlock::Kind::Unknown);
    EXPECT_EQ(b->text, QStringLiteral("data"));
    // The block id is text, not a UUID type, so other ids such as "msg#0" are possible. A missing
    // one is filled with a UUID in upper case.
    ASSERT_TRUE(json::parseUuid(b->id));
    EXPECT_EQ(b->id, b->id.toUpper());
    EXPECT_EQ(ConversationBlock::dropEmpty({*b}).size(), 1u);

    const QJsonObject written = b->toJson();
    EXPECT_EQ(written.value("kind").toString(), QStringLiteral("chart")) << "the unknown word is written back";
    // A block writes its artifacts even when there are none, but no activity when it is unset.
    EXPECT_EQ(keysOf(written), (QStringList{"artifacts", "id", "kind", "text"}));
    EXPECT_FALSE(ConversationBlock::fromJson(QJsonValue(3)));
}

TEST(ConversationBlock, DropEmpty)
{
    using K = ConversationBlock::Kind;
    const BlockActivity step;
    const ArtifactRef file{QStringLiteral("r"), QStringLiteral("a.png"), QStringLiteral("a.png"), {},
                           ArtifactRef::Kind::Image};
    // Each kind is judged by the part it shows. Blank prose goes, an activity needs its step, a
    // gallery needs artifacts. The consult block goes although it has text, and the unknown block
    // stays although it is empty, so that content of an unfamiliar kind is not lost.
    const std::vector<ConversationBlock> blocks{
        {"1", K::Markdown, QStringLiteral(" \t\n\r "), {}, {}, {}},
        {"2", K::Markdown, QStringLiteral(" text "), {}, {}, {}},
        {"3", K::Activity, {}, {}, {}, {}},
        {"4", K::Activity, {}, step, {}, {}},
        {"5", K::Gallery, {}, {}, {}, {}},
        {"6", K::File, {}, {}, {file}, {}},
        {"7", K::Error, QStringLiteral("x"), {}, {}, {}},
        {"8", K::Consult, QStringLiteral("answer"), {}, {}, {}},
        {"9", K::Unknown, {}, {}, {}, {}},
    };
    QStringList kept;
    for (const ConversationBlock& b : ConversationBlock::dropEmpty(blocks))
        kept << b.id;
    EXPECT_EQ(kept, (QStringList{"2", "4", "6", "7", "9"}));
}

TEST(ConversationBlock, Upsert)
{
    using K = ConversationBlock::Kind;
    // Three blocks, with the replaced one in the middle, so that a version that removes the old
    // block and appends the new one would change the order and fail.
    std::vector<ConversationBlock> blocks{
        {"a", K::Markdown, "1", {}, {}, {}}, {"b", K::Markdown, "2", {}, {}, {}}, {"c", K::Markdown, "3", {}, {}, {}}};
    // The match is by id alone. The whole block is replaced, kind included, and the neighbours
    // keep their places.
    ConversationBlock::upsert(blocks, {"b", K::Error, "new", {}, {}, {}});
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].text, QStringLiteral("new"));
    EXPECT_EQ(blocks[1].kind, K::Error);
    EXPECT_EQ(blocks[2].id, QStringLiteral("c"));
    // An id that is not in the list is appended at the end.
    ConversationBlock::upsert(blocks, {"d", K::Markdown, "4", {}, {}, {}});
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[3].id, QStringLiteral("d"));
}

TEST(ConversationBlock, MakeHoldsWhatItIsGivenAndNoArtifacts)
{
    using K = ConversationBlock::Kind;
    // A running step with just the fields set that the test needs; object and detail stay unset
    // and must come through make unchanged.
    BlockActivity activity;
    activity.toolCallID = "t1";
    activity.verbKey = "runs %@";
    activity.status = BlockActivity::Status::Running;
    // The whole block is compared, not single fields, so a value that make filled in by itself
    // would show up as a difference.
    const ConversationBlock step = ConversationBlock::make("t1", K::Activity, QString(), activity);
    EXPECT_EQ(step, (ConversationBlock{"t1", K::Activity, QString(), activity, {}, {}}));
    const ConversationBlock prose = ConversationBlock::make("msg#0", K::Markdown, "Hello");
    // With the activity argument left out, the block has none.
    EXPECT_EQ(prose, (ConversationBlock{"msg#0", K::Markdown, "Hello", std::nullopt, {}, {}}));
    EXPECT_TRUE(prose.artifacts.empty());
    EXPECT_TRUE(prose.isWorthShowing());
}

TEST(BlockActivity, LenientReading)
{
    using S = BlockActivity::Status;
    const QString working = QStringLiteral("working");
    // Expected values are in member order: toolCallID, verbKey, object, status, detail. A missing
    // or unreadable verb becomes "working". A missing or unknown status becomes Done, and so does
    // "Running" with a capital, so a damaged step is not shown as still running.
    const struct {
        const char* json;
        BlockActivity expected;
    } cases[] = {
        {R"({})", {QString(), working, {}, S::Done, {}}},
        {R"({"toolCallID":"t","verbKey":"reads %@","object":"a.cpp","status":"running"})",
         {"t", "reads %@", QStringLiteral("a.cpp"), S::Running, {}}},
        {R"({"status":"failed","detail":"boom"})", {QString(), working, {}, S::Failed, QStringLiteral("boom")}},
        {R"({"status":"stuck","verbKey":7})", {QString(), working, {}, S::Done, {}}},
        {R"({"status":"Running"})", {QString(), working, {}, S::Done, {}}},
    };
    for (const auto& c : cases) {
        auto a = BlockActivity::fromJson(parsed(c.json));
        ASSERT_TRUE(a) << c.json;
        EXPECT_EQ(*a, c.expected) << c.json;
    }
    // object and detail are left out when unset; the other three keys are written even for a
    // default activity.
    EXPECT_EQ(keysOf(BlockActivity{}.toJson()), (QStringList{"status", "toolCallID", "verbKey"}));
}

// ---- artifacts -----------------------------------------------------------------------

TEST(ArtifactRef, MissingNameAndKindComeFromThePath)
{
    // The name is the last part of the path, "Home.PNG", and the kind follows from its extension
    // without regard to case. The id joins runID and the path with a slash, so it changes when
    // either does.
    auto a = ArtifactRef::fromJson(parsed(R"({"runID":"run-1","relativePath":"shots/Home.PNG"})"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->displayName, QStringLiteral("Home.PNG"));
    EXPECT_EQ(a->kind, ArtifactRef::Kind::Image);
    EXPECT_EQ(a->id(), QStringLiteral("run-1/shots/Home.PNG"));
    EXPECT_FALSE(a->byteSize);
    EXPECT_EQ(keysOf(a->toJson()), (QStringList{"displayName", "kind", "relativePath", "runID"}));

    // An unknown word reads as other; it does not fall back to the name.
    auto named = ArtifactRef::fromJson(
        parsed(R"({"relativePath":"x.bin","displayName":"notes.md","kind":"movie","byteSize":12})"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->kind, ArtifactRef::Kind::Other);
    EXPECT_EQ(named->byteSize, 12);

    // With no kind stored, the display name decides before the path does: "notes.md" gives
    // Document although the file is "x.bin". The size is a text here, and it is not converted to
    // 12.
    auto byName = ArtifactRef::fromJson(parsed(R"({"relativePath":"x.bin","displayName":"notes.md","byteSize":"12"})"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->kind, ArtifactRef::Kind::Document);
    EXPECT_FALSE(byName->byteSize);
}

TEST(ArtifactRef, KindForPath)
{
    using K = ArtifactRef::Kind;
    // Just the extension of the last path part counts, in any case: "app.YML" is Code, while the
    // dot in the folder "a.b" gives "readme" no extension. The known extensions are a fixed set,
    // so "page.htm" and "notes.markdown" are Other even though "notes.md" above is a Document.
    const std::pair<const char*, K> cases[] = {
        {"conf/app.YML", K::Code},  {"clip.m4v", K::Video},   {"dist/site.tar.gz", K::Archive},
        {"Makefile", K::Other},     {"page.htm", K::Other},   {"notes.markdown", K::Other},
        {"a.b/readme", K::Other},   {"trace.log", K::Log},    {"report.PDF", K::Document},
        {"photo.jpeg", K::Image},   {"fix.diff", K::Code},    {"", K::Other},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(ArtifactRef::kindForPath(QString::fromUtf8(path)), kind) << path;
}
