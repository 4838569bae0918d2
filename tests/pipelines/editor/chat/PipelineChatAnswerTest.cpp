/*
 * Checks the way from an agent's raw reply text to a patch tied to one document revision.
 * Answer::parse reads the reply and yields a say text, the patch as compact JSON bytes and an
 * isEmpty flag, or nothing when the reply has no usable object. PipelineChatPrompt::pinRevision
 * then takes those patch bytes and puts a test of the given revision in front. Most tests run a
 * table of cases in a loop and print the case's what text on failure. Expected patches are
 * compared byte for byte, so their spacing and key order matter.
 */
#include "pipelines/editor/chat/PipelineChatPrompt.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::parsed;
using Answer = PipelineChatPrompt::Answer;

// The keys stand in the order op, path, value and without spaces, because that is how a parsed
// patch is written back. Reordering them here would break the byte comparisons below, although the
// JSON would mean the same.
const char* const kRevisionTest = R"({"op":"test","path":"/revision","value":4})";
const char* const kRename = R"({"op":"replace","path":"/name","value":"Quick"})";

QString answerText(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(PipelineChatAnswerTest, TheObjectIsReadWhereverTheReplyPutsIt)
{
    // The leading QByteArray is needed: two plain char pointers cannot be joined with +, so the
    // chain has to start from an object that has the operator.
    const QByteArray patch = QByteArray("[") + kRevisionTest + "," + kRename + "]";
    // The flag is false because the replace of /name is a change; the revision test beside it
    // would not count as one.
    const Answer expected{u"Renamed it."_s, patch, false};
    const QString object = uR"({"say":"Renamed it.","patch":[)"_s + answerText(kRevisionTest) + u','
        + answerText(kRename) + u"]}"_s;
    struct Case {
        const char* what;
        QString reply;
    };
    // All of these replies must give the same Answer. The last one also orders the second
    // operation's keys value, path, op, yet the expected bytes have op first, so the patch is
    // written anew and not cut out of the reply. Its unknown "thinking" key is ignored.
    const Case cases[] = {
        {"the object alone", object},
        {"white space and line breaks around it", u"\n\n  "_s + object + u"\n"_s},
        {"fenced, a sentence before it", u"Here is the change:\n```json\n"_s + object + u"\n```"_s},
        {"prose after it without braces", object + u"\nTell me if you want more."_s},
        {"laid out over lines with other keys", uR"({
  "thinking": {"steps": 2},
  "say": "Renamed it.",
  "patch": [
    {"op": "test", "path": "/revision", "value": 4},
    {"value": "Quick", "path": "/name", "op": "replace"}
  ]
})"_s},
    };
    for (const Case& c : cases) {
        const auto answer = Answer::parse(c.reply);
        // A fatal check, since the next line dereferences the answer. It leaves the whole test, so
        // cases after a failing one are not run.
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(*answer, expected) << c.what;
    }
}

TEST(PipelineChatAnswerTest, RepliesWithoutAUsableObjectAreNoAnswer)
{
    struct Case {
        const char* what;
        QString reply;
    };
    // A good object is not searched for among other braces: a stray {this} in the prose before or
    // after it, or a second object, makes the whole reply no answer. The say text is required and
    // must be a JSON string, while a missing patch is accepted, as the next test shows.
    const Case cases[] = {
        {"empty", u""_s},
        {"prose only", u"I renamed it for you."_s},
        {"an opening brace only", u"{\"say\": \"cut off"_s},
        {"a closing brace only", u"done }"_s},
        {"braces the wrong way round", u"} and then {"_s},
        {"braces around something that is not JSON", u"{say: hi}"_s},
        {"prose after the object holds a brace", u"{\"say\":\"ok\",\"patch\":[]}\nSee {this}."_s},
        {"prose before the object holds a brace", u"Use {braces} like this: {\"say\":\"ok\",\"patch\":[]}"_s},
        {"two objects", u"{\"say\":\"a\"} {\"say\":\"b\"}"_s},
        {"no say", u"{\"patch\":[]}"_s},
        {"say is not a text", u"{\"say\":[\"a\"],\"patch\":[]}"_s},
        {"say is null", u"{\"say\":null,\"patch\":[]}"_s},
        {"a truncated object", u"{\"say\":\"ok\",\"patch\":[{\"op\":\"test\"}"_s},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Answer::parse(c.reply)) << c.what;
}

TEST(PipelineChatAnswerTest, APatchIsTakenOnlyAsAListOfObjectsAndIsEmptyWithoutChanges)
{
    struct Case {
        const char* what;
        const char* patch; // the value under "patch"; nullptr leaves the key out
        QByteArray written;
        bool isEmpty;
    };
    // A patch of the wrong shape does not spoil the answer: the say text is kept and the patch
    // becomes "[]". One bad element drops the whole list, so the valid add beside "remove
    // everything" is not kept either. The flag turns false as soon as one operation has anything
    // but the text "test" as its op, including no op at all. The value 9007199254740993 is 2^53 +
    // 1; passed through a double it would come back as 9007199254740992.
    const Case cases[] = {
        {"no patch", nullptr, "[]", true},
        {"an empty list", "[]", "[]", true},
        {"only the revision test", R"([{"op":"test","path":"/revision","value":4}])", R"([{"op":"test","path":"/revision","value":4}])", true},
        {"tests of other paths are no change either", R"([{"op":"test","path":"/name","value":"a"},{"op":"test","path":"/revision","value":4}])",
         R"([{"op":"test","path":"/name","value":"a"},{"op":"test","path":"/revision","value":4}])", true},
        {"one element that is not an object", R"([{"op":"add","path":"/x","value":1},"remove everything"])", "[]", true},
        {"an object instead of a list", R"({"op":"add","path":"/x","value":1})", "[]", true},
        {"a text instead of a list", R"("[]")", "[]", true},
        {"null", "null", "[]", true},
        {"an operation without a text op counts as a change", R"([{"op":"test","path":"/revision","value":4},{"path":"/x"}])",
         R"([{"op":"test","path":"/revision","value":4},{"path":"/x"}])", false},
        {"an op that is not a text counts as a change", R"([{"op":1}])", R"([{"op":1}])", false},
        {"a patch without the revision test is read as sent", R"([{"op":"remove","path":"/nodes/2"}])", R"([{"op":"remove","path":"/nodes/2"}])", false},
        {"keys compact and in one order, numbers kept exactly", R"([ {"value": 9007199254740993, "path": "/revision", "op": "test"} ])",
         R"([{"op":"test","path":"/revision","value":9007199254740993}])", true},
    };
    for (const Case& c : cases) {
        // A null patch pointer gives a reply with no patch key, which differs from the case whose
        // patch is the JSON word null; both are read as an empty list.
        const QString reply = c.patch ? uR"({"say":"Done.","patch":)"_s + answerText(c.patch) + u'}' : uR"({"say":"Done."})"_s;
        const auto answer = Answer::parse(reply);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->say, u"Done."_s) << c.what;
        EXPECT_EQ(answer->patch, c.written) << c.what;
        EXPECT_EQ(answer->isEmpty, c.isEmpty) << c.what;
    }
}

TEST(PipelineChatAnswerTest, TextsOfEveryKindSurviveTheReading)
{
    const auto answer = Answer::parse(uR"(```
{"say":"Додав перевірку 😀 — \"review\"\nрядок","patch":[{"op":"add","path":"/nodes/-","value":{"id":"review","title":"Перевірка","prompt":"a/b \u0000 c"}}]}
```)"_s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->say, u"Додав перевірку 😀 — \"review\"\nрядок"_s);
    const QJsonArray patch = parsed(answer->patch).toArray();
    ASSERT_EQ(patch.size(), 1);
    EXPECT_EQ(patch[0][u"value"_s][u"title"_s].toString(), u"Перевірка"_s);
    // The _s literal carries its length, so the text does not end at the null character: all seven
    // characters, a/b, space, null, space and c, are compared.
    EXPECT_EQ(patch[0][u"value"_s][u"prompt"_s].toString(), QString(u"a/b \0 c"_s));
    EXPECT_FALSE(answer->isEmpty);
}

TEST(PipelineChatAnswerTest, HostileSizesAreReadOrRefusedWithoutHarm)
{
    // A say of several megabytes and many operations read whole.
    const QString longSay(4 * 1024 * 1024, u'x');
    QString operations;
    // The comma goes before each operation but the first, which keeps the list valid JSON.
    for (int i = 0; i < 20000; ++i)
        operations += (i ? u","_s : u""_s) + uR"({"op":"remove","path":"/edges/0"})"_s;
    const auto big = Answer::parse(uR"({"say":")"_s + longSay + uR"(","patch":[)"_s + operations + u"]}"_s);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->say.size(), longSay.size());
    EXPECT_EQ(parsed(big->patch).toArray().size(), 20000);
    EXPECT_FALSE(big->isEmpty);

    // Nesting far past what the reader takes, and a megabyte of opening braces.
    const QString deep = uR"({"say":"x","patch":[{"op":"add","path":"/x","value":)"_s + QString(100000, u'[')
        + QString(100000, u']') + u"}]}"_s;
    // Nesting that is too deep makes the whole reply no answer, unlike a patch of the wrong shape,
    // which would only be emptied. The brackets are balanced, so depth is the sole reason for the
    // refusal.
    EXPECT_FALSE(Answer::parse(deep));
    // Here the braces are in the right order but unbalanced; on the next line the closing ones
    // come first.
    EXPECT_FALSE(Answer::parse(QString(1024 * 1024, u'{') + u'}'));
    EXPECT_FALSE(Answer::parse(QString(1024 * 1024, u'}') + u'{'));
}

TEST(PipelineChatAnswerTest, AnswersCompareByEveryField)
{
    // Each unequal partner differs from this one in a single field, so a field left out of the
    // comparison makes one of the checks fail.
    const Answer a{u"Done."_s, "[]", true};
    EXPECT_EQ(a, (Answer{u"Done."_s, "[]", true}));
    EXPECT_NE(a, (Answer{u"Done!"_s, "[]", true}));
    EXPECT_NE(a, (Answer{u"Done."_s, "[{}]", true}));
    EXPECT_NE(a, (Answer{u"Done."_s, "[]", false}));
}

TEST(PipelineChatAnswerTest, PinningPutsTheRevisionTestFirst)
{
    struct Case {
        const char* what;
        QByteArray patch;
        qint64 revision;
        // Holds no value when the patch is refused, which is the case for bytes that are not one
        // JSON list made up of objects.
        std::optional<QByteArray> pinned;
    };
    // The first operation is replaced when its op is the text "test" and its path is "/revision";
    // its value and extra keys play no part. Otherwise the new test is put in front and the rest
    // moves down by one. With revision 5, a list of rename then test of 4 becomes test of 5,
    // rename, test of 4: the later test stays where it was.
    const Case cases[] = {
        {"an empty patch gets the test alone", "[]", 5, R"([{"op":"test","path":"/revision","value":5}])"},
        {"a patch without the test gets it in front", QByteArray("[") + kRename + "]", 5,
         QByteArray(R"([{"op":"test","path":"/revision","value":5},)") + kRename + "]"},
        {"a wrong revision is replaced", QByteArray("[") + kRevisionTest + "," + kRename + "]", 5,
         QByteArray(R"([{"op":"test","path":"/revision","value":5},)") + kRename + "]"},
        {"the same revision stays one test", QByteArray("[") + kRevisionTest + "]", 4, R"([{"op":"test","path":"/revision","value":4}])"},
        {"whatever the old test's value was", R"([{"op":"test","path":"/revision","value":"three","extra":1}])", 5,
         R"([{"op":"test","path":"/revision","value":5}])"},
        {"a first test of another path stays behind the new one", R"([{"op":"test","path":"/name","value":"a"}])", 5,
         R"([{"op":"test","path":"/revision","value":5},{"op":"test","path":"/name","value":"a"}])"},
        {"a revision test further down is not the first one",
         QByteArray("[") + kRename + "," + kRevisionTest + "]", 5,
         QByteArray(R"([{"op":"test","path":"/revision","value":5},)") + kRename + "," + kRevisionTest + "]"},
        {"op and path must be texts", R"([{"op":["test"],"path":"/revision","value":4}])", 5,
         R"([{"op":"test","path":"/revision","value":5},{"op":["test"],"path":"/revision","value":4}])"},
        {"a large revision stays exact", "[]", 9007199254740993, R"([{"op":"test","path":"/revision","value":9007199254740993}])"},
        {"not JSON", "[{", 5, std::nullopt},
        {"nothing", "", 5, std::nullopt},
        {"an object, not a list", kRename, 5, std::nullopt},
        {"a list holding a non-object", QByteArray("[") + kRename + ",3]", 5, std::nullopt},
        {"two values", "[] []", 5, std::nullopt},
    };
    // Both sides are optionals, so a refusal and an empty result cannot be mistaken for each
    // other.
    for (const Case& c : cases)
        EXPECT_EQ(PipelineChatPrompt::pinRevision(c.patch, c.revision), c.pinned) << c.what;
}

TEST(PipelineChatAnswerTest, AnAnswerMadeAgainstAnOlderRevisionIsPinnedToTheOneAskedAbout)
{
    // The agent tested revision 4 while the prompt named 6: the pinned patch tests 6, so the
    // engine's dry run refuses it if the document moved on from 6.
    const auto answer = Answer::parse(uR"({"say":"Renamed.","patch":[)"_s + answerText(kRevisionTest) + u','
                                      + answerText(kRename) + u"]}"_s);
    ASSERT_TRUE(answer);
    const auto pinned = PipelineChatPrompt::pinRevision(answer->patch, 6);
    ASSERT_TRUE(pinned);
    const QJsonArray operations = parsed(*pinned).toArray();
    ASSERT_EQ(operations.size(), 2);
    // Compared as objects, so key order has no say here, only the keys and their values.
    EXPECT_EQ(operations[0].toObject(), parsed(R"({"op":"test","path":"/revision","value":6})").toObject());
    EXPECT_EQ(operations[1].toObject(), parsed(kRename).toObject());
    // Carried over to a newer document, it is pinned again.
    EXPECT_EQ(PipelineChatPrompt::pinRevision(*pinned, 7), PipelineChatPrompt::pinRevision(answer->patch, 7));
}

TEST(PipelineChatAnswerTest, TheRealClaudeCodeOutputIsRead)
{
    // What `claude -p` printed, trimmed as the one-shot call trims it.
    const QString folder = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/pipelines/editor/chat/fixtures/"_s;
    const QString reply = QString::fromUtf8(test::readFile(folder + u"claude-2.1.353-answer.txt"_s)).trimmed();
    // These two checks guard the fixture itself: without the leading sentence and the fence, the
    // test would no longer cover a reply of that form.
    ASSERT_TRUE(reply.startsWith(u"Here is the change."_s)) << reply.toStdString();
    ASSERT_TRUE(reply.contains(u"```json"_s));
    const auto answer = Answer::parse(reply);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->say, u"Renamed the pipeline to Quick review."_s);
    EXPECT_EQ(answer->patch, QByteArray(R"([{"op":"test","path":"/revision","value":1},{"op":"replace","path":"/name","value":"Quick review"}])"));
    EXPECT_FALSE(answer->isEmpty);
    // The prompt it answered named revision 1, which its own test already holds.
    const QString prompt = QString::fromUtf8(test::readFile(folder + u"review-team-prompt.txt"_s));
    EXPECT_TRUE(prompt.contains(u"\nCURRENT DESCRIPTION (revision 1):\n"_s));
    // The first test already holds revision 1, so pinning to 1 must hand back the very same bytes.
    EXPECT_EQ(PipelineChatPrompt::pinRevision(answer->patch, 1), answer->patch);
}

} // namespace
} // namespace orvane
