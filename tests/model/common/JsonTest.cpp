/*
 * Holds the JSON layer to exact results: text parsed and written, codecs for integers, UUIDs and
 * dates, records read and written, and placeholders filled into text. A small sample record, Pet,
 * goes through ObjectReader and ObjectWriter, so the rules for required, defaulted, optional and
 * lenient keys are tried on a real type. Many tests walk a table of inputs and expected results
 * and stream the row's text or name into the check, so a failure says which row broke. The tests
 * share no changing state and can run in any order.
 */
#include "model/common/Json.h"
#include "model/common/TextFormat.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvane;
using namespace orvane::json;

namespace {

// The second enumerator has two words so that its text, "dark_blue", can't be had by merely
// lower-casing the C++ name.
enum class Colour { Red, DarkBlue };

} // namespace

// The unnamed namespace is closed around this because a specialization has to be declared in a
// namespace that encloses its template. It must also come before Pet, whose fromJson and toJson
// use the codec for Colour.
template <>
struct orvane::EnumTraits<Colour> {
    // One table serves both directions: "dark_blue" is read as Colour::DarkBlue and written back
    // as the same text. Each entry is typed in full so that the array's element type and size are
    // deduced.
    static constexpr std::array table{EnumEntry<Colour>{Colour::Red, "red"}, EnumEntry<Colour>{Colour::DarkBlue, "dark_blue"}};
};

namespace {

// Its fields cover the ways a key can be read: name is required, legs and colour fall back to a
// default, owner may be absent, and tags forgives bad input.
struct Pet {
    QString name;
    // This initialiser counts for a Pet built in code; fromJson overwrites it with its own
    // default, so the two 4s have to be changed together.
    int legs = 4;
    std::optional<QUuid> owner;
    Colour colour = Colour::Red;
    std::vector<QString> tags;

    // The reads return plain values, not results, so a failure comes out only at finish, which
    // yields either the filled record or the DecodeError. For {"legs":3} the name read is the one
    // that fails, and the caller sees that in what finish returns.
    static std::expected<Pet, DecodeError> fromJson(const QJsonValue& v)
    {
        ObjectReader r(v);
        Pet p;
        p.name = r.required<QString>(QStringLiteral("name"));
        p.legs = r.value<int>(QStringLiteral("legs"), 4);
        p.owner = r.optional<QUuid>(QStringLiteral("owner"));
        p.colour = r.value<Colour>(QStringLiteral("colour"), Colour::Red);
        // Lenient reading keeps the record alive: "tags":"oops" gives an empty list where the same
        // mistake in legs would refuse the whole Pet.
        p.tags = r.lenient<std::vector<QString>>(QStringLiteral("tags"));
        return r.finish(std::move(p));
    }
    QJsonObject toJson() const
    {
        // An owner without a value leaves its key out instead of writing null. The order of these
        // calls doesn't show in the output, since a QJsonObject keeps its keys sorted.
        return ObjectWriter()
            .set(QStringLiteral("name"), name)
            .set(QStringLiteral("legs"), legs)
            .set(QStringLiteral("owner"), owner)
            .set(QStringLiteral("colour"), colour)
            .set(QStringLiteral("tags"), tags);
    }
    // Being defaulted, it compares each member, so a field added to Pet joins the round-trip tests
    // without further work here.
    bool operator==(const Pet&) const = default;
};

using test::parsed;

TEST(Json, WritesSortedCompactAndIndented)
{
    // The keys stand out of order at both levels, b before a and z before y, so the sorting is
    // seen in the nested object too.
    const QJsonValue v = parsed(R"({"b":[1,2.5,"x/y"],"a":{"z":null,"y":true}})");
    EXPECT_EQ(write(v).value(), QByteArray(R"({"a":{"y":true,"z":null},"b":[1,2.5,"x/y"]})"));
    EXPECT_EQ(write(v, {Layout::Compact, EscapeSlashes::Yes}).value(),
              QByteArray(R"({"a":{"y":true,"z":null},"b":[1,2.5,"x\/y"]})"));
    EXPECT_EQ(write(v, {Layout::Indented}).value(),
              QByteArray("{\n  \"a\" : {\n    \"y\" : true,\n    \"z\" : null\n  },\n  \"b\" : [\n    1,\n    2.5,\n    \"x/y\"\n  ]\n}"));
}

TEST(Json, TopLevelScalarsRoundTrip)
{
    // A QJsonDocument has an object or a list at its root, so a bare scalar is a case of its own
    // for both parse and write.
    for (const char* text : {"true", "false", "null", "12", "\"hi\"", "-0.5"}) {
        const auto v = parse(QByteArray(text));
        ASSERT_TRUE(v.has_value()) << text;
        EXPECT_EQ(write(*v).value(), QByteArray(text));
    }
    // Putting brackets round the text to read a scalar would turn 1,2 into a list of two and 1] [2
    // into [1] [2]; neither is one JSON value, so both must fail.
    EXPECT_FALSE(parse("1,2").has_value());
    EXPECT_FALSE(parse("").has_value());
    EXPECT_FALSE(parse("{").has_value());
    EXPECT_FALSE(parse("1] [2").has_value());
}

// A number is read only as JSON's grammar has it, wherever it stands; anything else is an
// error, never a value Qt's reader made of it and never an abort.
TEST(Json, NumbersFollowJsonsGrammar)
{
    // Each pair is the text read and the text written back. A whole number that fits 64 bits comes
    // back digit for digit even when it was written with an exponent: 9.007199254740993e15 has to
    // end in 993. 1e308 is far past that range and stays a double, and -0 loses its sign.
    const std::pair<const char*, const char*> read[] = {
        {"0", "0"},
        {"-0", "0"},
        {"12", "12"},
        {"-12", "-12"},
        {"0.5", "0.5"},
        {"-0.5", "-0.5"},
        {"1e5", "100000"},
        {"1E+5", "100000"},
        {"25e-1", "2.5"},
        {"1.5e3", "1500"},
        {"1e007", "10000000"},
        {"0e0", "0"},
        {"9.007199254740993e15", "9007199254740993"},
        {"-1.234567890123456789E+18", "-1234567890123456789"},
        {"1e308", "1e+308"},
    };
    for (const auto& [text, written] : read) {
        const auto value = parse(QByteArray(text));
        ASSERT_TRUE(value.has_value()) << text << ": " << value.error().toStdString();
        EXPECT_EQ(write(*value).value(), QByteArray(written)) << text;
        // The same number again, now deep in an object and a list, so that the reading doesn't
        // depend on its standing alone.
        const auto inside = parse(QByteArray("{\"n\":[") + text + "]}");
        ASSERT_TRUE(inside.has_value()) << text;
        EXPECT_EQ(write(*inside).value(), QByteArray("{\"n\":[") + written + "]}") << text;
    }
    const char* refused[] = {
        // leading zeros, signs, a dot without digits on either side
        "01", "-01", "00", "-", "--1", "+1", "- 1", ".5", "-.5", "1.", "-1.", "1.e5",
        // exponents without digits, a second dot or exponent, what is not a number
        "1e", "1e+", "1e-", "1E", "1.5e", "1e+-1", "1e1.5", "1.5.5", "1e1e1", "1ee1", "0x10", "1-2", "1+2",
        // beyond a double, either way
        "1e400", "-1e400", "1e-400", "1e99999999999999999999", "1e-99999999999999999999",
    };
    // Each text is tried where a different character follows it: the end of the text, a closing
    // bracket, a closing brace and a comma. A number scan that stops wrongly at one of them shows
    // up here.
    for (const char* text : refused) {
        EXPECT_FALSE(parse(QByteArray(text)).has_value()) << text;
        EXPECT_FALSE(parse(QByteArray("[") + text + "]").has_value()) << "[" << text << "]";
        EXPECT_FALSE(parse(QByteArray("{\"a\":") + text + "}").has_value()) << "{a: " << text << "}";
        EXPECT_FALSE(parse(QByteArray("[1,") + text + ",2]").has_value()) << "[1," << text << ",2]";
    }
    // In a string it is only text.
    EXPECT_EQ(parse(R"(["1e1.5","\"01",".5"])").value(),
              QJsonValue(QJsonArray{QStringLiteral("1e1.5"), QStringLiteral("\"01"), QStringLiteral(".5")}));
    // A store's file holding such a number is unreadable, not a crash.
    EXPECT_FALSE(parse("[1e1.5]").has_value());
    EXPECT_FALSE(parseObject("{\"at\":1e1.5}").has_value());
    EXPECT_FALSE(parseObject("{\"at\":1.}").has_value());
    EXPECT_TRUE(parseObject("{\"at\":1.5,\"s\":\"1.\"}").has_value());
}

// JSON has no text for NaN or infinity. The write has to fail as a whole, even when just one
// element of a list is such a number.
TEST(Json, RefusesNonFiniteNumbers)
{
    EXPECT_FALSE(write(QJsonValue(std::numeric_limits<double>::quiet_NaN())).has_value());
    EXPECT_FALSE(write(QJsonArray{1, std::numeric_limits<double>::infinity()}).has_value());
}

// Passing through a double on the way out or in would round this value to 9007199254740992, so
// both write and decode have to take it as an integer.
TEST(Json, KeepsLargeIntegersExact)
{
    const qint64 big = 9007199254740993LL; // 2^53 + 1, not representable as a double
    EXPECT_EQ(write(QJsonValue(big)).value(), QByteArray("9007199254740993"));
    EXPECT_EQ(decode<qint64>(QJsonValue(big)), big);
}

TEST(Json, EscapesControlCharactersAndKeepsUnicode)
{
    // Quote, backslash, newline and tab get their short escapes, U+0001 the six-character form,
    // and the Cyrillic letter stays as UTF-8. That letter also ends the \x01 escape in the C++
    // literal, which would otherwise swallow any hex digit after it.
    EXPECT_EQ(write(QJsonValue(QStringLiteral("a\"\\\n\t\x01ї"))).value(), QByteArray("\"a\\\"\\\\\\n\\t\\u0001ї\""));
}

TEST(Json, LoneSurrogatesRoundTripAsEscapes)
{
    // Half an emoji, as agent output carries it when a tool cuts text mid-character.
    struct Case {
        const char* text;
        // The UTF-16 code units expected after parsing. In the last row the first D83D stands
        // alone and the second pairs with DE00, so a high half must be paired by looking at what
        // follows it.
        std::vector<char16_t> units;
    } cases[] = {
        {R"("\udc00")", {0xDC00}},
        {R"("a\ud83dz")", {u'a', 0xD83D, u'z'}},
        {R"("\ud83d")", {0xD83D}},
        {R"("\ude00\ud83d")", {0xDE00, 0xD83D}},
        {R"("\ud83d\ude00")", {0xD83D, 0xDE00}},
        {R"("ї\ud83d\ud83d\ude00")", {0x0457, 0xD83D, 0xD83D, 0xDE00}},
    };
    for (const Case& c : cases) {
        const QJsonValue value = parsed(c.text);
        const QString text = value.toString();
        // Code units are compared, not converted text, because a lone surrogate has no valid UTF-8
        // form and a conversion would replace it.
        ASSERT_EQ(std::vector<char16_t>(text.utf16(), text.utf16() + text.size()), c.units) << c.text;
        const QByteArray written = write(value).value();
        EXPECT_EQ(parse(written).value(), value) << c.text << " -> " << written.constData();
    }
    EXPECT_EQ(write(parsed(R"("\udc00")")).value(), QByteArray(R"("\udc00")"));
    // A whole pair is written as UTF-8, like every other character.
    EXPECT_EQ(write(parsed(R"("\ud83d\ude00")")).value(), QByteArray("\"\xF0\x9F\x98\x80\""));
}

TEST(Json, UuidTextIsUpperCaseWithoutBraces)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(uuidText(id), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // Either letter case is read, but only in the hyphenated 8-4-4-4-12 shape: braces, missing
    // hyphens and empty text are refused. The final newline is tried because a pattern ending in $
    // would let it through.
    EXPECT_EQ(parseUuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")), id);
    EXPECT_EQ(parseUuid(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")), id);
    EXPECT_FALSE(parseUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")));
    EXPECT_FALSE(parseUuid(QStringLiteral("0f8fad5bd9cb469fa16570867728950e")));
    EXPECT_FALSE(parseUuid(QStringLiteral("")));
    EXPECT_FALSE(parseUuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e\n")));
}

TEST(Json, StoreDatesAreWholeSecondsUtc)
{
    struct Case {
        const char* text;
        bool ok;
        // Read only in rows where ok is true; the zeros are fillers. Both accepted rows name one
        // instant, since 12:00 at +02:00 is 10:00 UTC.
        qint64 epoch;
    } cases[] = {
        {"2025-03-01T10:00:00Z", true, 1740823200},
        {"2025-03-01T12:00:00+02:00", true, 1740823200},
        {"2025-03-01T10:00:00.5Z", false, 0},
        {"2025-03-01 10:00:00Z", false, 0},
        {"2025-03-01T10:00:00", false, 0},
        {"2025-03-01T10:00:00Z\n", false, 0},
        {"2025-02-30T10:00:00Z", false, 0},
        {"2025-03-01T25:00:00Z", false, 0},
    };
    for (const auto& c : cases) {
        const auto d = parseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        if (d && c.ok)
            EXPECT_EQ(d->toSecsSinceEpoch(), c.epoch) << c.text;
    }
    // 999 ms past the second, so rounding would show as 10:00:01; the fraction has to be cut off.
    const QDateTime withMs = QDateTime::fromMSecsSinceEpoch(1740823200999, Qt::UTC);
    EXPECT_EQ(dateText(withMs), QStringLiteral("2025-03-01T10:00:00Z"));
    EXPECT_EQ(wholeSeconds(withMs).toMSecsSinceEpoch(), 1740823200000);
    // Before 1970 the cut goes down, not towards zero: -1500 ms becomes -2000, where a plain
    // integer division by 1000 would give -1000.
    EXPECT_EQ(wholeSeconds(QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC)).toMSecsSinceEpoch(), -2000);
}

TEST(Json, EpochSecondsAreBounded)
{
    EXPECT_FALSE(dateFromEpochSeconds(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(dateFromEpochSeconds(std::nan("")));
    // Finite, yet far beyond what 64-bit milliseconds can hold, so a check for NaN and infinity
    // alone doesn't cover it.
    EXPECT_FALSE(dateFromEpochSeconds(1e300));
    EXPECT_EQ(dateFromEpochSeconds(1.5)->toMSecsSinceEpoch(), 1500);
    // Reference seconds count from 2001-01-01 00:00 UTC, which is Unix second 978307200; the
    // instant 60 seconds later therefore reads as 60.0.
    EXPECT_EQ(dateFromReferenceSeconds(0).toSecsSinceEpoch(), 978307200);
    EXPECT_DOUBLE_EQ(referenceSeconds(QDateTime::fromSecsSinceEpoch(978307260, Qt::UTC)), 60.0);
}

TEST(Json, IntegerCodecRejectsFractionsAndOverflow)
{
    // JSON doesn't tell 3.0 from 3, so a whole double passes as an integer. 1e12 is whole as well
    // but exceeds the 2147483647 an int can hold, and the text "3" is never converted.
    EXPECT_EQ(decode<int>(QJsonValue(3.0)), 3);
    EXPECT_FALSE(decode<int>(QJsonValue(3.5)));
    EXPECT_FALSE(decode<int>(QJsonValue(1e12)));
    EXPECT_FALSE(decode<int>(QJsonValue(QStringLiteral("3"))));
    EXPECT_FALSE(decode<qint64>(QJsonValue(1e300)));
}

TEST(Json, RecordReadingRules)
{
    // missing keys and null take defaults, unknown keys are ignored
    auto p = Pet::fromJson(parsed(R"({"name":"Rex","legs":null,"extra":1})"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->legs, 4);
    EXPECT_EQ(p->colour, Colour::Red);
    EXPECT_FALSE(p->owner);

    struct Case {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"legs":3})", false},                            // required key missing
        {R"({"name":null})", false},                         // required key null
        {R"({"name":5})", false},                            // wrong type on a required key
        {R"({"name":"a","legs":"3"})", false},               // strict key of the wrong type
        {R"({"name":"a","colour":"Red"})", false},           // enumeration matches case-sensitively
        {R"({"name":"a","colour":"dark_blue"})", true},      //
        {R"({"name":"a","owner":"not-a-uuid"})", false},     //
        {R"({"name":"a","tags":"oops"})", true},             // lenient key: default
        {R"({"name":"a","tags":["x",1]})", true},            // lenient list with a bad element: empty
        {R"(["name"])", false},                              // not an object
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pet::fromJson(parsed(c.json)).has_value(), c.ok) << c.json;
    // The table above checks only whether the record decodes; this shows that the good "x" is
    // dropped along with the bad element.
    EXPECT_TRUE(Pet::fromJson(parsed(R"({"name":"a","tags":["x",1]})"))->tags.empty());
}

TEST(Json, RecordRoundTripLeavesOutAbsentOptionals)
{
    // The values differ from Pet's defaults on purpose: if either direction lost the legs or
    // colour key, reading would give 4 or Red and the comparison would fail.
    Pet p{QStringLiteral("Rex"), 3, std::nullopt, Colour::DarkBlue, {QStringLiteral("a")}};
    const QJsonObject o = p.toJson();
    EXPECT_FALSE(o.contains(QStringLiteral("owner")));
    EXPECT_EQ(o.value(QStringLiteral("colour")).toString(), QStringLiteral("dark_blue"));
    EXPECT_EQ(Pet::fromJson(o).value(), p);
    p.owner = QUuid::createUuid();
    EXPECT_EQ(Pet::fromJson(p.toJson()).value(), p);
}

TEST(Json, KeptListWritesUnreadableElementsBackAtTheirPlaces)
{
    // Elements 0 and 2 are readable; element 1 lacks its required name and element 3 is a number.
    // The readable ones carry just the keys toJson writes, or the unchanged list could not equal
    // raw further down.
    const QJsonObject raw = parsed(R"({"pets":[{"colour":"red","legs":4,"name":"a","tags":[]},{"legs":2},)"
                                R"({"colour":"red","legs":3,"name":"c","tags":[]},7]})").toObject();
    ObjectReader r(raw);
    // Only the readable elements come back, so positions shift: pets[1] is element 2 of the raw
    // list.
    std::vector<Pet> pets = r.keptList<Pet>(QStringLiteral("pets"));
    ASSERT_EQ(pets.size(), 2u);
    EXPECT_EQ(pets[1].name, QStringLiteral("c"));
    // Taken after keptList has run, since it carries the elements that call could not read.
    const Unread unread = r.unread();

    // Unchanged, the list goes back as it was read.
    EXPECT_EQ(unread.restore(ObjectWriter().set(QStringLiteral("pets"), pets)), raw);

    // Edited, the readable elements change and the unreadable ones stay where they were.
    pets[0].name = QStringLiteral("z");
    pets.push_back(Pet{QStringLiteral("d"), 4, std::nullopt, Colour::Red, {}});
    const QJsonArray back = unread.restore(ObjectWriter().set(QStringLiteral("pets"), pets))
                                .value(QStringLiteral("pets"))
                                .toArray();
    // Three pets and two unreadable elements: z at 0, {"legs":2} at 1, c at 2, 7 at 3, and the
    // added d after them at 4.
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("z"));
    EXPECT_EQ(back.at(1), raw.value(QStringLiteral("pets")).toArray().at(1));
    EXPECT_EQ(back.at(3).toInt(), 7);
    EXPECT_EQ(back.at(4).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("d"));
    // a strict list of the same elements fails whole
    EXPECT_FALSE(decode<std::vector<Pet>>(raw.value(QStringLiteral("pets"))));
}

// A value that has been put in isn't searched again. Filling "%1 and %2" with "%2" and "x" by
// repeated replacement would give "x and x"; one pass gives "%2 and x". A placeholder without a
// value becomes empty, and a lone % stays.
TEST(TextFormat, FillsPlaceholdersInOnePass)
{
    struct Case {
        const char* pattern;
        QStringList values;
        const char* expected;
    } cases[] = {
        {"Hello %@", {QStringLiteral("%@ world")}, "Hello %@ world"},
        {"%1$@ then %2$@", {QStringLiteral("%2$@"), QStringLiteral("b")}, "%2$@ then b"},
        {"%2$@ before %1$@", {QStringLiteral("a"), QStringLiteral("b")}, "b before a"},
        {"%lld files", {QStringLiteral("3")}, "3 files"},
        {"%1 and %2", {QStringLiteral("%2"), QStringLiteral("x")}, "%2 and x"},
        {"100%% done", {}, "100% done"},
        {"%@ and %@", {QStringLiteral("one")}, "one and "},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.pattern), c.values), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(Json, ParseObjectTakesOnlyOneWholeObject)
{
    const QJsonObject answer{{QStringLiteral("id"), QStringLiteral("x")}};
    const struct {
        const char* name;
        QByteArray text;
        // No value means the text must be refused. An empty object is a proper answer and has to
        // stay distinct from that.
        std::optional<QJsonObject> object;
    } cases[] = {
        {"an object", R"({"id":"x"})", answer},
        {"with white space", " \n{ \"id\" : \"x\" }\n", answer},
        {"empty object", "{}", QJsonObject{}},
        {"a list", R"([{"id":"x"}])", std::nullopt},
        {"a scalar", "42", std::nullopt},
        {"cut short", R"({"id":"x")", std::nullopt},
        {"two objects", R"({"id":"x"}{"id":"y"})", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::parseObject(c.text), c.object) << c.name;
}

// One element that isn't an object spoils the whole list; nothing is filtered out. An Undefined
// value is what QJsonObject gives for an absent key, so the result of a lookup can be passed in
// directly.
TEST(Json, ObjectListTakesOnlyAListOfObjects)
{
    const QJsonObject a{{QStringLiteral("type"), QStringLiteral("text")}};
    const struct {
        const char* name;
        QJsonValue value;
        std::optional<QJsonArray> list;
    } cases[] = {
        {"objects", QJsonArray{a, QJsonObject{}}, QJsonArray{a, QJsonObject{}}},
        {"empty", QJsonArray{}, QJsonArray{}},
        {"one string among them", QJsonArray{a, QStringLiteral("text")}, std::nullopt},
        {"a nested list", QJsonArray{QJsonArray{a}}, std::nullopt},
        {"a null element", QJsonArray{a, QJsonValue::Null}, std::nullopt},
        {"an object", a, std::nullopt},
        {"a string", QStringLiteral("hello"), std::nullopt},
        {"missing", QJsonValue(QJsonValue::Undefined), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::objectList(c.value), c.list) << c.name;
}

// The last line that isn't blank has to be a complete JSON value by itself. With "done" after the
// answer the result is empty, as earlier lines aren't searched, and a value broken over two lines
// leaves just "true}", which doesn't parse.
TEST(Json, ParseLastLineReadsTheAnswerAfterAnyChatter)
{
    const QJsonObject answer{{QStringLiteral("dirty"), true}};
    const struct {
        const char* name;
        QString output;
        std::optional<QJsonValue> value;
    } cases[] = {
        {"only the answer", QStringLiteral("{\"dirty\":true}"), answer},
        {"chatter first", QStringLiteral("warning: x\nnote\r\n{\"dirty\":true}\n\n"), answer},
        {"blank ends", QStringLiteral("  \n{\"dirty\":true}\n   \n"), answer},
        {"any line break", QString::fromUtf16(u"a\u2028{\"dirty\":true}"), answer},
        {"a scalar", QStringLiteral("x\n42"), QJsonValue(42)},
        {"chatter last", QStringLiteral("{\"dirty\":true}\ndone"), std::nullopt},
        {"a value over two lines", QStringLiteral("{\"dirty\":\ntrue}"), std::nullopt},
        {"nothing", QStringLiteral(" \n \n"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::parseLastLine(c.output), c.value) << c.name;
}

} // namespace
