/*
 * Checks how a pipeline document travels from JSON to its struct and back while keeping what it
 * does not understand. Text is parsed, fromJson() gives a document or an error, some tests edit
 * fields, and toJson() with json::write() or encoded() produces text that is compared with the
 * input. The middle tests follow numbers that a double cannot hold exactly, where the two ways of
 * writing differ. The last ones cover equality, node lookup, module keys and the search for
 * control characters.
 */
#include "model/common/Json.h"
#include "model/pipeline/PipelineDocument.h"
#include "support/TestSupport.h"

#include <QCborValue>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

#include <functional>

using namespace orvane;

namespace {

using test::parsed;

// Returns the decode result as it is, so a test can look at a refusal as well as at a document.
std::expected<PipelineDocument, json::DecodeError> readDocument(const char* text)
{
    return PipelineDocument::fromJson(parsed(text));
}

// Writes through json::write(), which keeps whole numbers as plain digits. encoded() is the other
// way out and writes those of 10^15 or more in floating form, so expectations for one do not fit
// the other. value() throws if the writing fails, which ends the test.
QByteArray written(const PipelineDocument& d)
{
    return json::write(d.toJson()).value();
}

TEST(PipelineDocument, IdAloneTakesEveryDefault)
{
    // The name falls back to the id, not to an empty text. Optional fields such as version or
    // armed leave no key in the output, while the fields with defaults are written out, so the
    // saved text is longer than the one read.
    const auto d = readDocument(R"({"id":"p1"})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->schema, QStringLiteral("orvane.pipeline/1"));
    EXPECT_EQ(d->name, QStringLiteral("p1"));
    EXPECT_EQ(d->description, QString());
    EXPECT_EQ(d->revision, 1);
    EXPECT_TRUE(d->nodes.empty());
    EXPECT_TRUE(d->edges.empty());
    EXPECT_EQ(written(*d),
              QByteArray(R"({"description":"","edges":[],"id":"p1","name":"p1","nodes":[],"revision":1,"schema":"orvane.pipeline/1"})"));
}

TEST(PipelineDocument, WhichDocumentsAreRefused)
{
    struct Case {
        const char* text;
        bool reads;
    };
    // The line runs between structure and decoration. A missing id, a node without a module, an
    // edge without an end or a loop without a whole "max" refuses the whole document, because the
    // graph would be wrong without them. A null counts as absent, so "nodes":null reads as no
    // nodes. Wrong types in the optional fields of the last row do not refuse anything.
    const Case cases[] = {
        {R"({"id":"p"})", true},
        {R"([])", false},
        {R"({})", false},
        {R"({"id":null})", false},
        {R"({"id":3})", false},
        {R"({"id":"p","nodes":{}})", false},
        {R"({"id":"p","nodes":null,"edges":null})", true},
        {R"({"id":"p","nodes":[{"id":"a"}]})", false},                               // no module
        {R"({"id":"p","nodes":[{"id":"a","module":"m","title":3}]})", false},
        {R"({"id":"p","nodes":[{"id":"a","module":"m","prompt":[]}]})", false},
        {R"({"id":"p","nodes":[{"id":"a","module":"m","title":null,"params":[1]}]})", true},
        {R"({"id":"p","edges":[{"from":"a.out"}]})", false},
        {R"({"id":"p","edges":[{"from":"a.out","to":"b.in","loop":{"max":2.5}}]})", false},
        {R"({"id":"p","edges":[{"from":"a.out","to":"b.in","loop":{}}]})", false},
        {R"({"id":"p","edges":[{"from":"a.out","to":"b.in","loop":3}]})", false},
        {R"({"id":"p","edges":[{"from":"a.out","to":"b.in","loop":null,"w":1}]})", true},
        {R"({"id":"p","origin":{"kind":1},"name":7,"revision":"x","i18n":{"en":{"name":2}}})", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readDocument(c.text).has_value(), c.reads) << c.text;
}

TEST(PipelineDocument, BadOptionalValuesFallBackToDefaults)
{
    // Nearly every optional value here has the wrong type. Values are not converted: the text "12"
    // does not become an x of 12, and a revision of 2.5 is not rounded but falls back to 1.
    const auto d = readDocument(R"({"id":"p","schema":4,"name":7,"description":false,"version":1,"revision":2.5,)"
                        R"("builtin":"yes","executes":{},"hidden":0,"armed":null,"origin":{"kind":"github","sha":5},)"
                        R"("i18n":{"en":{"name":"N"},"uk":{"name":2}},)"
                        R"("nodes":[{"id":"a","module":"m","params":[1],"x":"12","y":3.5}]})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->schema, QStringLiteral("orvane.pipeline/1"));
    EXPECT_EQ(d->name, QStringLiteral("p"));
    EXPECT_EQ(d->description, QString());
    // One bad part drops the whole field: the good "en" translation goes with the bad "uk" one,
    // and the origin goes because its sha is a number.
    EXPECT_FALSE(d->version || d->builtin || d->executes || d->hidden || d->armed || d->origin || d->i18n);
    EXPECT_EQ(d->revision, 1);
    ASSERT_EQ(d->nodes.size(), 1u);
    EXPECT_FALSE(d->nodes[0].params.has_value());
    EXPECT_FALSE(d->nodes[0].x.has_value());
    EXPECT_EQ(d->nodes[0].y, 3.5);
    // A known key that could not be read is not kept as an extra.
    EXPECT_TRUE(d->extra.isEmpty());
    EXPECT_TRUE(d->nodes[0].extra.isEmpty());
    // What could not be read is written back as it was, not replaced by the defaults (a null
    // is no value and stays out).
    EXPECT_EQ(written(*d),
              QByteArray(R"({"builtin":"yes","description":false,"edges":[],"executes":{},"hidden":0,)"
                         R"("i18n":{"en":{"name":"N"},"uk":{"name":2}},"id":"p","name":7,)"
                         R"("nodes":[{"id":"a","module":"m","params":[1],"x":"12","y":3.5}],)"
                         R"("origin":{"kind":"github","sha":5},"revision":2.5,"schema":4,"version":1})"));
}

// A field the user gave a value of its own is written with that value; the others keep what
// was read. Each case: the document, the edit, and the output that must hold.
TEST(PipelineDocument, AnEditedFieldReplacesWhatCouldNotBeRead)
{
    // Five values that cannot be read, each of a different field: name, origin, i18n and armed on
    // the document, params and x on the node make up the set the edits below draw on.
    const char* text = R"({"id":"p","name":7,"origin":{"kind":1},"i18n":{"en":{"name":null}},"armed":"no",)"
                       R"("nodes":[{"id":"a","module":"m","params":"fast","x":"left"}]})";
    const struct {
        const char* what;
        std::function<void(PipelineDocument&)> edit;
        const char* written;
    } cases[] = {
        {"nothing edited", [](PipelineDocument&) {},
         R"({"armed":"no","description":"","edges":[],"i18n":{"en":{"name":null}},"id":"p","name":7,)"
         R"("nodes":[{"id":"a","module":"m","params":"fast","x":"left"}],"origin":{"kind":1},"revision":1,)"
         R"("schema":"orvane.pipeline/1"})"},
        {"renamed, switched on, given params and a place",
         [](PipelineDocument& d) {
             // Replaces four of the unreadable values. The expected text keeps the bad i18n and
             // origin beside them, so the choice between the old value and the new one is made
             // field by field.
             d.name = QStringLiteral("Daily");
             d.armed = true;
             d.nodes[0].params = QJsonObject{{QStringLiteral("mode"), QStringLiteral("slow")}};
             d.nodes[0].x = 12;
         },
         R"({"armed":true,"description":"","edges":[],"i18n":{"en":{"name":null}},"id":"p","name":"Daily",)"
         R"("nodes":[{"id":"a","module":"m","params":{"mode":"slow"},"x":12}],"origin":{"kind":1},"revision":1,)"
         R"("schema":"orvane.pipeline/1"})"},
        {"a new origin and translations",
         [](PipelineDocument& d) {
             // The new origin sets only its kind, and the output holds {"kind":"file"} with
             // nothing of the old object mixed in. The unreadable name, switch, params and x stay
             // as they were read.
             PipelineOrigin file;
             file.kind = QStringLiteral("file");
             d.origin = file;
             d.i18n = PipelineDocument::Translations{{QStringLiteral("en"), {{QStringLiteral("name"), QStringLiteral("N")}}}};
         },
         R"({"armed":"no","description":"","edges":[],"i18n":{"en":{"name":"N"}},"id":"p","name":7,)"
         R"("nodes":[{"id":"a","module":"m","params":"fast","x":"left"}],"origin":{"kind":"file"},"revision":1,)"
         R"("schema":"orvane.pipeline/1"})"},
    };
    for (const auto& c : cases) {
        // Read afresh for every case, because the edit changes the document in place.
        auto d = readDocument(text);
        ASSERT_TRUE(d.has_value());
        c.edit(*d);
        EXPECT_EQ(written(*d), QByteArray(c.written)) << c.what;
    }
}

// Integers beyond 2^53 are written back digit for digit, not rounded through a double.
TEST(PipelineDocument, LargeIntegersKeepEveryDigit)
{
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; through a double
    // it would come back ending in 992. The seed is one above the least 64-bit integer. The
    // numbers sit both in an unknown key of the document and in a node's params, as the two are
    // kept separately.
    const char* text = R"({"edges":[],"future":9007199254740993,"id":"p","name":"p",)"
                       R"("nodes":[{"id":"a","module":"m","params":{"seed":-9223372036854775807,"n":9007199254740993}}],)"
                       R"("revision":1,"schema":"orvane.pipeline/1","description":""})";
    const auto d = readDocument(text);
    ASSERT_TRUE(d.has_value());
    const QByteArray out = written(*d);
    EXPECT_TRUE(out.contains(R"("future":9007199254740993)")) << out.constData();
    EXPECT_TRUE(out.contains(R"("n":9007199254740993)")) << out.constData();
    EXPECT_TRUE(out.contains(R"("seed":-9223372036854775807)")) << out.constData();
}

TEST(PipelineDocument, UnknownKeysSurviveOnDocumentsAndNodesOnly)
{
    // The keys are in sorted order and without spaces, just as the writer puts them, so the output
    // can be compared with this very text byte for byte. A key added here must go in its sorted
    // place.
    const char* text =
        R"({"armed":false,"builtin":true,"description":"d","edges":[{"from":"a.out","loop":{"max":3},"to":"b.in","w":1}],)"
        R"("executes":"e","future":{"k":[1,2.5,"s",null,true]},"hidden":false,"i18n":{"en":{"name":"N","node.a":"A"}},)"
        R"("id":"p","name":"","nodes":[{"id":"a","module":"orvane/agent.claude@1","params":{"n":2,"s":"t"},"prompt":"go",)"
        R"("tags":["x"],"title":"","x":24,"y":40.5}],"origin":{"kind":"file","of":"q","ofRevision":3,"zzz":1},)"
        R"("revision":9,"schema":"orvane.pipeline/1","version":"1.2"})";
    const auto d = readDocument(text);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->name, QString()); // present and empty stays empty
    EXPECT_EQ(d->nodes[0].title, QString());
    EXPECT_EQ(d->edges[0].loop, PipelineLoop{3});
    EXPECT_EQ(d->edges[0].id(), QStringLiteral("a.out>b.in"));
    const QByteArray out = written(*d);
    // The unknown keys of the edge and of the origin are gone; everything else is back.
    QByteArray expected(text);
    expected.replace(R"(,"w":1)", "");
    expected.replace(R"(,"zzz":1)", "");
    EXPECT_EQ(out, expected);
    // Equality holds although the second text lacks "w" and "zzz", which shows that those keys
    // were already left behind by the first read and not only by the writer.
    const auto again = PipelineDocument::fromJson(parsed(out.constData()));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *d);
}

TEST(PipelineDocument, NodesDropEmptyParamsAndPromptButKeepEmptyTitle)
{
    // Empty params and an empty prompt say the same as none and are left out on writing. An empty
    // title differs from a missing one and must stay.
    const auto d = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"m","params":{},"prompt":"","title":""}]})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(json::write(d->nodes[0].toJson()).value(), QByteArray(R"({"id":"a","module":"m","title":""})"));
}

TEST(PipelineDocument, NumbersRoundTripAsNumbers)
{
    // Covers a whole number written with a fraction, a real fraction, a negative and two powers of
    // ten. 2.0 comes out as 2, and 1e20, which is past 64 bits, keeps an exponent.
    const auto d = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"m","params":{"a":2.0,"b":2.5,"c":1e15,"d":-7,"e":1e20}}]})");
    ASSERT_TRUE(d.has_value());
    const QByteArray out = json::write(d->nodes[0].toJson()).value();
    EXPECT_TRUE(out.contains(R"("a":2,)")) << out.constData();
    EXPECT_TRUE(out.contains(R"("b":2.5,)")) << out.constData();
    EXPECT_TRUE(out.contains(R"("d":-7,)")) << out.constData();
    EXPECT_TRUE(out.contains(R"("e":1e+20})")) << out.constData();
    const auto again = PipelineDocument::fromJson(parsed(json::write(d->toJson()).value().constData()));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *d);
    // Only the value is checked for 1e15, not its text.
    EXPECT_EQ(again->nodes[0].params->value(QStringLiteral("c")).toDouble(), 1e15);
}

// Numbers are doubles: a whole one below 10^15 is written as an integer, one of 10^15 or more
// in floating form however it was given, and each reads back to the same double.
TEST(PipelineDocument, LargeWholeNumbersAreWrittenInFloatingForm)
{
    // The limit lies between "below", which is 10^15 - 1 and keeps its digits, and "plain", which
    // is 10^15 and becomes 1e+15. The sign does not matter, as "minus" shows. The key "extra" is
    // unknown to the document, so its "n" proves that the rule also reaches kept keys.
    const auto d = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"m","params":{)"
                                R"("below":999999999999999,"e15":1e15,"plain":1000000000000000,"minus":-1000000000000000,)"
                                R"("big":123456789012345678,"two":2.0},"x":3}],"extra":{"n":2000000000000000}})");
    ASSERT_TRUE(d.has_value());
    const auto out = d->encoded();
    ASSERT_TRUE(out.has_value());
    const std::string text = out->toStdString();
    for (const char* expected : {R"("below":999999999999999,)", R"("e15":1e+15,)", R"("plain":1e+15,)", R"("minus":-1e+15,)",
                                 R"("big":1.23456789012345678e+17,)", R"("two":2})", R"("x":3)", R"("n":2e+15)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    // Read back, the same doubles: written again, the same text.
    const auto again = PipelineDocument::fromJson(parsed(out->constData()));
    ASSERT_TRUE(again.has_value());
    // Comparing the second text with the first shows that the form is stable: saving again without
    // an edit changes no byte.
    EXPECT_EQ(again->encoded(), out);
    EXPECT_EQ(again->nodes[0].params->value(QStringLiteral("big")).toDouble(), 123456789012345678.0);
    // Other files keep their exact integers.
    EXPECT_EQ(json::write(QJsonValue(qint64(1000000000000000))).value(), QByteArray("1000000000000000"));
}

// The fixture the engine's pipeline tool keeps as it is: loaded, renamed and saved, every
// whole number keeps every digit, in floating form from 10^15 on (the forms already written
// so stay as they are), and reads back to the same integers; other numbers to the same doubles.
TEST(PipelineDocument, WholeNumbersPastTwoToTheFiftyThirdKeepEveryDigitThroughAnEdit)
{
    // ORVANE_SOURCE_DIR must point at the root of the sources when the tests run. Unset, it gives
    // an empty text and the path would start at /tests.
    const QByteArray fixture =
        test::readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/engine/pipeline-numbers.json"));
    auto d = PipelineDocument::fromJson(json::parse(fixture).value());
    ASSERT_TRUE(d.has_value());
    d->name = QStringLiteral("Renamed");
    const auto out = d->encoded();
    ASSERT_TRUE(out.has_value());
    const std::string text = out->toStdString();
    // The pairs with and without "Written" hold the same number, once from plain digits and once
    // from floating form, and must come out alike. "past" is 2^53 + 1, so its last digit, 3, would
    // be lost if the text were made from a double.
    for (const char* expected :
         {R"("big":1.234567890123456789e+18,)", R"("bigWritten":1.234567890123456789e+18,)", R"("huge":1e+300,)",
          R"("least":-9.223372036854775808e+18,)", R"("leastWritten":-9.223372036854775808e+18,)",
          R"("past":9.007199254740993e+15,)", R"("pastWritten":9.007199254740993e+15,)", R"("tenth":0.1,)",
          R"("written":1e+15})"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;

    const auto again = PipelineDocument::fromJson(json::parse(*out).value());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->encoded(), out);
    // The numbers are in the params of the second node.
    const QJsonObject params = *again->nodes[1].params;
    const auto whole = [&](const char* key) { return QCborValue::fromJsonValue(params.value(QLatin1String(key))).toInteger(); };
    EXPECT_EQ(whole("big"), 1234567890123456789LL);
    EXPECT_EQ(whole("bigWritten"), 1234567890123456789LL);
    EXPECT_EQ(whole("past"), 9007199254740993LL);
    EXPECT_EQ(whole("pastWritten"), 9007199254740993LL);
    // The least 64-bit integer cannot be written as a plain literal in C++: the minus is applied
    // to 9223372036854775808, which does not fit.
    EXPECT_EQ(whole("least"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(whole("leastWritten"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(whole("written"), 1000000000000000LL);
    EXPECT_EQ(params.value(QStringLiteral("huge")).toDouble(), 1e300);
    EXPECT_EQ(params.value(QStringLiteral("tenth")).toDouble(), 0.1);
}

// Only whole numbers past 2^53 within 64 bits are read as integers from floating form; any
// other number, and a number's look-alike inside a text, is read as it always was.
TEST(PipelineDocument, FloatingFormIsReadAsAnIntegerOnlyWhereADoubleWouldLoseDigits)
{
    // The cases sit on both sides of each limit. "c" is 2^63 - 1 with a spare zero at the end and
    // fits; "d" is one more and does not. "i" looks like a fraction, but e1 moves the point one
    // place and leaves 1234567890123456789.0, which is whole. "h" moves it the other way and ends
    // in .9, so it stays a double.
    const auto read = json::parse(
        R"({"a":1.5e+18,"b":9.007199254740992e+15,"c":9.2233720368547758070e18,"d":9.223372036854775808e+18,)"
        R"("e":12345678901234567.5,"f":"1.234567890123456789e+18","g":-1.2345678901234567890E+19,"h":1234567890123456789e-1,)"
        R"("i":123456789012345678.90e1})");
    ASSERT_TRUE(read.has_value());
    const QJsonObject o = read->toObject();
    // QCborValue keeps integers and doubles apart, which lets the checks ask for the type as well
    // as the value.
    const auto cbor = [&](const char* key) { return QCborValue::fromJsonValue(o.value(QLatin1String(key))); };
    EXPECT_EQ(cbor("a").toInteger(), 1500000000000000000LL);
    EXPECT_EQ(cbor("b").toInteger(), 9007199254740992LL);
    EXPECT_EQ(cbor("c").toInteger(), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(cbor("d").isDouble()) << "past 64 bits";
    EXPECT_EQ(o.value(QStringLiteral("e")).toDouble(), 12345678901234567.5);
    EXPECT_EQ(o.value(QStringLiteral("f")).toString(), QStringLiteral("1.234567890123456789e+18"));
    EXPECT_TRUE(cbor("g").isDouble()) << "past 64 bits";
    // Not whole: the nearest double, never its digits cut.
    EXPECT_EQ(o.value(QStringLiteral("h")).toDouble(), 123456789012345678.9);
    // Doubles of this size are 16 apart, and the nearest to 123456789012345678.9 is
    // 123456789012345680. Cutting the fraction off the digits would have given a number ending in
    // 678.
    EXPECT_EQ(cbor("h").toInteger(), 123456789012345680LL);
    EXPECT_EQ(cbor("i").toInteger(), 1234567890123456789LL);
}

TEST(PipelineDocument, EqualityCoversExtrasAndPresence)
{
    // The first two differ only in how the number 2 is spelled. The third adds an unknown key and
    // the fourth an x, and either is enough to make the documents unequal.
    const auto a = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"m","params":{"n":2}}]})");
    const auto b = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"m","params":{"n":2.0}}]})");
    const auto c = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"m","params":{"n":2}}],"more":1})");
    const auto d = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"m","params":{"n":2},"x":0}]})");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(*a, *b); // numbers compare as numbers
    EXPECT_NE(*a, *c);
    EXPECT_NE(*a, *d); // an absent x is not 0

    // The id of an edge is made of its two ends alone, here "a.fail>b.feedback", so it cannot tell
    // these edges apart. Equality also looks at the loop, and a loop with a max of 0 is not the
    // same as no loop.
    PipelineEdge looped{QStringLiteral("a.fail"), QStringLiteral("b.feedback"), PipelineLoop{0}};
    PipelineEdge plain{QStringLiteral("a.fail"), QStringLiteral("b.feedback"), std::nullopt};
    EXPECT_EQ(looped.id(), plain.id());
    EXPECT_NE(looped, plain);
}

TEST(PipelineDocument, NodeLookupTakesTheFirstExactMatch)
{
    // Two nodes with the same id are not refused on reading. The lookup returns the first of them,
    // tells "a" from "A", and gives a null pointer for an unknown id, so callers have to check
    // before they use it.
    const auto d = readDocument(R"({"id":"p","nodes":[{"id":"a","module":"one"},{"id":"A","module":"two"},{"id":"a","module":"three"}]})");
    ASSERT_TRUE(d.has_value());
    ASSERT_NE(d->nodeWithID(u"a"), nullptr);
    EXPECT_EQ(d->nodeWithID(u"a")->module, QStringLiteral("one"));
    EXPECT_EQ(d->nodeWithID(u"A")->module, QStringLiteral("two"));
    EXPECT_EQ(d->nodeWithID(u"b"), nullptr);
}

TEST(PipelineNode, ModuleKey)
{
    struct Case {
        const char16_t* module;
        const char16_t* key;
    };
    // The key is what is left after the part before the first "/" and the part from the next "@"
    // on are taken away, with empty pieces skipped. "ns/@1" leaves "@1", whose only piece that is
    // not empty is "1". If no piece is left, as with "/" or "@", the text itself is the key. The
    // older key replaces "gate.tests" only as a whole, so "gate.testsuite" is not touched.
    const Case cases[] = {
        {u"orvane/trigger.chat@1", u"trigger.chat"},
        {u"trigger.chat@1", u"trigger.chat"},
        {u"gate.review", u"gate.review"},
        {u"", u""},
        {u"a/b/c@2", u"b/c"},      // only the first "/" splits
        {u"/agent.claude@1", u"agent.claude"}, // a "/" that leaves an empty piece does not count
        {u"ns/", u"ns"},
        {u"/", u"/"},
        {u"ns/x@1@2", u"x"},
        {u"ns/@1", u"1"},
        {u"@", u"@"},
        {u"orvane/gate.tests@1", u"gate.verify"}, // stored under its older key
        {u"gate.tests", u"gate.verify"},
        {u"orvane/gate.testsuite@1", u"gate.testsuite"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PipelineNode::moduleKeyOf(QStringView(c.module)), QStringView(c.key)) << QStringView(c.module).toString().toStdString();
}

// Any text of a document, a value or a key at any depth, holding a control character other
// than a line feed or a tab is found by its JSON pointer; tabs, line ends and other text are not.
TEST(PipelineDocument, AControlCharacterIsFoundByItsField)
{
    // Some literals are split, as in "a\x03" "b", because a hex escape takes in every hex digit
    // that follows and would swallow the b. The C1 controls are tried at both ends, U+0080 and
    // U+009F, while U+00A0, right after them, must pass. A carriage return counts as a control
    // character although a line feed does not.
    const struct {
        const char* what;
        QString text;
        bool control;
    } texts[] = {
        {"end of paste", QStringLiteral("Fine.\x1b[201~\x03!id >PWNED\n"), true},
        {"ctrl-c", QStringLiteral("a\x03" "b"), true},
        {"nul", QString(QStringLiteral("a%1b")).arg(QChar(u'\0')), true},
        {"del", QStringLiteral("a\x7f" "b"), true},
        {"c1 first", QString(QStringLiteral("a%1b")).arg(QChar(0x80)), true},
        {"c1 csi", QString(QStringLiteral("a%1" "201~")).arg(QChar(0x9b)), true},
        {"c1 last", QString(QStringLiteral("a%1b")).arg(QChar(0x9f)), true},
        {"carriage return", QStringLiteral("a\rb"), true},
        {"tab and line feed", QStringLiteral("first,\tthen\nsecond"), false},
        {"other text", QStringLiteral("«Привіт» — ok … \u00a0 \u200b"), false},
    };
    for (const auto& t : texts) {
        // Two nodes, so that the index in the pointer is tested with 1 and not only with 0.
        PipelineDocument prompt = PipelineDocument::fromJson(parsed(R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"}]})")).value();
        prompt.nodes[1].prompt = t.text;
        EXPECT_EQ(prompt.controlCharacterField(), t.control ? std::optional(QStringLiteral("/nodes/1/prompt")) : std::nullopt) << t.what;

        PipelineDocument deep = prompt;
        // The prompt has to go first; otherwise it would still hold the control character and the
        // search could report it instead of the list item.
        deep.nodes[1].prompt.reset();
        deep.nodes[0].params = QJsonObject{{QStringLiteral("list"), QJsonArray{QStringLiteral("fine"), t.text}}};
        EXPECT_EQ(deep.controlCharacterField(), t.control ? std::optional(QStringLiteral("/nodes/0/params/list/1")) : std::nullopt) << t.what;

        PipelineDocument keyed = deep;
        // Now the text is part of a key. Only whether something is found is checked here, not the
        // pointer, in which the "/" of the key would need escaping.
        keyed.nodes[0].params = QJsonObject{{QStringLiteral("a/") + t.text, 1}};
        EXPECT_EQ(keyed.controlCharacterField().has_value(), t.control) << t.what;
    }
    PipelineDocument named = PipelineDocument::fromJson(parsed(R"({"id":"p","name":"x\u001b[2J"})")).value();
    EXPECT_EQ(named.controlCharacterField(), QStringLiteral("/name"));
}

} // namespace
