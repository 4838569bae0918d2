/*
 * Builds small decisions files as JSON bytes and checks what DecisionSet::parse makes of them: the
 * exact refusal message, or the fields after trimming, cutting and defaulting. The helpers in the
 * unnamed namespace assemble a file that parses and let a test change one thing in it, so a
 * refusal can be put down to that one thing. Parsed sets then feed the DecisionAnswers tests,
 * where validated() refuses or tidies answers and pruned() keeps those that still fit the items.
 * The last test takes refusal codes to their words and back.
 */
#include "decisions/DecisionAnswers.h"
#include "decisions/DecisionSet.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// The default title, Undefined, leaves the key out of the file, which differs from a title of the
// wrong type: passing 42 writes a number under the key. Compact output ends without a line feed,
// so a test decides itself which bytes follow the JSON.
QByteArray setWith(const QJsonArray& items, const QJsonValue& title = QJsonValue::Undefined)
{
    QJsonObject root{{QStringLiteral("items"), items}};
    if (!title.isUndefined())
        root.insert(QStringLiteral("title"), title);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The smallest item that parses. It has no options, so the parser gives it the default ones.
QJsonObject item(const QString& id, const QString& title = QStringLiteral("Question"))
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
}

// Inserting replaces a key that is already there: itemWith("id", 5) gives an item whose only id is
// the number 5.
QJsonObject itemWith(const char* key, const QJsonValue& value)
{
    QJsonObject object = item(QStringLiteral("q"));
    object.insert(QString::fromLatin1(key), value);
    return object;
}

// The ids run from q0 to q(count - 1) and all differ, so items(41) breaks the limit on the count
// and not the rule against repeated ids.
QJsonArray items(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(item(QStringLiteral("q%1").arg(i)));
    return list;
}

// Each label is length - 1 times "x" and then a letter of its own: labels(7, 5) gives "xxxxa" to
// "xxxxg". As the labels differ, only their number or their length can be refused. The length must
// be at least 1.
QJsonArray labels(int count, int length)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QString(length - 1, QLatin1Char('x')) + QChar(u'a' + i));
    return list;
}

// One character on screen, five code units (a person, a joiner, a laptop).
const char* const kTechnologist = "\U0001F469\u200D\U0001F4BB";
// One character on screen, two code units (a letter and a combining accent).
const char* const kAccented = "e\u0301";

// The count is in characters as seen on screen, not in code units: 61 of kTechnologist make 305
// code units, 301 of kAccented make 602.
QString repeated(const char* character, int count)
{
    return QString::fromUtf8(character).repeated(count);
}

// A file that parses comes back as "(parsed)", which equals none of the expected messages, so the
// caller's comparison fails and prints the bytes. The code is checked with EXPECT because ASSERT
// can only be used in a function that returns void.
QString refusalOf(const QByteArray& bytes)
{
    const auto parsed = DecisionSet::parse(bytes);
    if (parsed)
        return QStringLiteral("(parsed)");
    EXPECT_EQ(parsed.error().code, DecisionRefusal::Code::Invalid);
    return parsed.error().message;
}

} // namespace

TEST(DecisionSet, EachBrokenRuleIsNamedByItsMessage)
{
    const QString notObject = u("decisions.json is not a JSON object");
    const QString noItems = u("decisions.json needs a non-empty \"items\" array");
    // One message stands for every fault in the options: too few, too many, a repeated label, a
    // blank one or one that is too long.
    const QString badOptions = u("item 1: \"options\" must be 2–6 different labels of up to 60 characters");
    const QString badTitle = u("item 1: \"title\" must be 1–300 characters");
    const QString badRecommended = u("item 1: \"recommended\" must be one of its options");
    // Messages count items from 1, so the bad id at index 1 is reported as item 2.
    QJsonArray spaceInSecond = items(2);
    spaceInSecond[1] = item(QStringLiteral("has space"));
    // The first use of "q0" is fine; the item that repeats it, at index 2, is the one named in the
    // message.
    QJsonArray twiceAtThree = items(3);
    twiceAtThree[2] = item(QStringLiteral("q0"));

    // Most limits are tested one step past the edge (41 items, a 41-letter id, a 301-character
    // title, 61-character labels); the values that just pass are in the next test. " Same "
    // collides with "Same" because labels are compared after trimming, and "yes" is refused beside
    // "Yes" because a recommendation has to match the file's own options in letter case.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {"[1,2]", notObject},
        {"not json", notObject},
        {"\"text\"", notObject},
        {"{}", noItems},
        {R"({"items":[]})", noItems},
        {R"({"items":[7]})", noItems},
        {R"({"items":"a"})", noItems},
        {setWith(items(41)), u("decisions.json has more than 40 items")},
        {setWith(spaceInSecond), u("item 2: \"id\" must be 1–40 letters, digits, - or _")},
        {setWith({QJsonObject()}), u("item 1: \"id\" must be 1–40 letters, digits, - or _")},
        {setWith({item(QString(41, QLatin1Char('i')))}), u("item 1: \"id\" must be 1–40 letters, digits, - or _")},
        {setWith({itemWith("id", 5)}), u("item 1: \"id\" must be 1–40 letters, digits, - or _")},
        {setWith(twiceAtThree), u("item 3: the id \"q0\" is used twice")},
        {setWith({item(QStringLiteral("q"), QStringLiteral("   "))}), badTitle},
        {setWith({item(QStringLiteral("q"), QString(301, QLatin1Char('t')))}), badTitle},
        {setWith({itemWith("options", labels(1, 5))}), badOptions},
        {setWith({itemWith("options", labels(7, 5))}), badOptions},
        {setWith({itemWith("options", QJsonArray{QString(61, QLatin1Char('l')), QStringLiteral("b")})}), badOptions},
        {setWith({itemWith("options", QJsonArray{QStringLiteral("Same"), QStringLiteral(" Same ")})}), badOptions},
        {setWith({itemWith("options", QJsonArray{QStringLiteral("A"), QStringLiteral("  ")})}), badOptions},
        {setWith({itemWith("recommended", QStringLiteral("Maybe"))}), badRecommended},
        // "$" alone would let an id end in a line feed.
        {setWith({item(QStringLiteral("q\n"))}), u("item 1: \"id\" must be 1–40 letters, digits, - or _")},
        // The same label in two Unicode forms is the same label twice.
        {setWith({itemWith("options", QJsonArray{u("Caf\u00e9"), u("Cafe\u0301")})}), badOptions},
        // Counted in characters a reader sees: 61 of them, each several code units.
        {setWith({itemWith("options", QJsonArray{repeated(kTechnologist, 61), QStringLiteral("b")})}), badOptions},
        {setWith({item(QStringLiteral("q"), repeated(kAccented, 301))}), badTitle},
        {setWith({QJsonObject{{QStringLiteral("id"), QStringLiteral("q")},
                              {QStringLiteral("title"), QStringLiteral("T")},
                              {QStringLiteral("options"), QJsonArray{QStringLiteral("Yes"), QStringLiteral("No way")}},
                              {QStringLiteral("recommended"), QStringLiteral("yes")}}}),
         badRecommended},
    };
    for (const auto& [bytes, message] : cases)
        EXPECT_EQ(refusalOf(bytes), message) << bytes.constData();
}

// The counterpart of the refusals: each value here sits exactly on its limit, so a comparison that
// is off by one fails either this test or the one above.
TEST(DecisionSet, LimitsThatStillPass)
{
    QJsonArray forty = items(40);
    // Replaces "q0" by an id of 40 letters with a title of 300, so one file tests three limits at
    // once: items, id and title.
    forty[0] = item(QString(40, QLatin1Char('i')), QString(300, QLatin1Char('t')));
    QJsonObject sixLong = item(QStringLiteral("q"));
    sixLong.insert(QStringLiteral("options"), labels(6, 60));
    // The title is 300 characters but 1500 code units, and the first label 60 characters but 120
    // code units. Both pass only if the parser counts characters.
    QJsonObject wide = item(QStringLiteral("q"), repeated(kTechnologist, 300));
    wide.insert(QStringLiteral("options"), QJsonArray{repeated(kAccented, 60), repeated(kTechnologist, 60)});
    const std::vector<QByteArray> cases{setWith(forty), setWith({sixLong}), setWith({wide})};
    for (const QByteArray& bytes : cases)
        EXPECT_TRUE(DecisionSet::parse(bytes).has_value()) << bytes.left(120).constData();
}

// Shows which faults the parser mends rather than refuses: overlong details and file titles are
// cut, blank optional fields count as absent, and values of the wrong type fall back to a default.
TEST(DecisionSet, FieldsAreTrimmedCutAndDefaulted)
{
    QJsonObject first = item(QStringLiteral("q-1_A"), QStringLiteral("  Ship it?\n"));
    first.insert(QStringLiteral("detail"), QString(2500, QLatin1Char('d')));
    // Without options of its own the item gets the default ones, and against those the letter case
    // does not matter: "TAKE IT" becomes "Take it".
    first.insert(QStringLiteral("recommended"), QStringLiteral("TAKE IT"));
    first.insert(QStringLiteral("comment"), QStringLiteral("no"));
    QJsonObject second = item(QStringLiteral("q2"));
    second.insert(QStringLiteral("detail"), QStringLiteral("   "));
    second.insert(QStringLiteral("options"), QJsonArray{QStringLiteral(" Left "), QStringLiteral("Right")});
    // A blank recommendation means none. It is not held against the options, so it is not refused
    // as "Maybe" is.
    second.insert(QStringLiteral("recommended"), QStringLiteral("   "));
    second.insert(QStringLiteral("comment"), false);
    QJsonObject third = item(QStringLiteral("q3"));
    // Numbers in place of labels bring in the default options, whereas a list of strings that
    // breaks a rule refuses the whole file.
    third.insert(QStringLiteral("options"), QJsonArray{1, 2});

    const auto set = DecisionSet::parse(setWith({first, second, third}, QString(250, QLatin1Char('T'))));
    ASSERT_TRUE(set.has_value()) << set.error().message.toStdString();
    EXPECT_EQ(set->title, QString(200, QLatin1Char('T')));
    ASSERT_EQ(set->items.size(), 3u);
    const DecisionSet::Item& a = set->items[0];
    EXPECT_EQ(a.id, u("q-1_A"));
    EXPECT_EQ(a.title, u("Ship it?"));
    EXPECT_EQ(a.detail, QString(2000, QLatin1Char('d')));
    EXPECT_EQ(a.options, (QStringList{u("Take it"), u("Later"), u("No")}));
    EXPECT_EQ(a.recommended, u("Take it"));
    EXPECT_TRUE(a.comment) << "a comment flag that is not a boolean counts as true";
    const DecisionSet::Item& b = set->items[1];
    EXPECT_EQ(b.detail, std::nullopt);
    EXPECT_EQ(b.options, (QStringList{u("Left"), u("Right")}));
    EXPECT_EQ(b.recommended, std::nullopt);
    EXPECT_FALSE(b.comment);
    EXPECT_EQ(set->items[2].options, DecisionSet::defaultOptions()) << "options that are not all strings";

    // A title that is a number counts as no title, and the set gets the default one.
    const auto untitled = DecisionSet::parse(setWith({item(QStringLiteral("q"))}, 42));
    ASSERT_TRUE(untitled.has_value());
    EXPECT_EQ(untitled->title, u("Decisions"));
    // Writing a set to JSON and reading it back must lose nothing that the comparison looks at.
    EXPECT_EQ(DecisionSet::fromJson(set->toJson()), *set);
}

// One character too many in each text, built from characters of several code units. The kept title
// is 200 characters or 400 code units, the kept detail 2000 characters or 10000 code units; a cut
// by code units would keep less and could split a character.
TEST(DecisionSet, CutsFallBetweenCharacters)
{
    QJsonObject first = item(QStringLiteral("q"));
    first.insert(QStringLiteral("detail"), repeated(kTechnologist, 2001));
    const auto set = DecisionSet::parse(setWith({first}, repeated(kAccented, 201)));
    ASSERT_TRUE(set.has_value()) << set.error().message.toStdString();
    EXPECT_EQ(set->title, repeated(kAccented, 200));
    EXPECT_EQ(set->items[0].detail, repeated(kTechnologist, 2000));
}

// The option holds one composed letter, the recommendation a letter and a combining accent. They
// match, and the result takes the option's form; QString compares code units, so the last check
// would notice the other form.
TEST(DecisionSet, ARecommendationInAnotherUnicodeFormIsTheOptionAsWritten)
{
    QJsonObject own = itemWith("options", QJsonArray{u("Caf\u00e9"), u("Tea")});
    own.insert(QStringLiteral("recommended"), u("Cafe\u0301"));
    const auto set = DecisionSet::parse(setWith({own}));
    ASSERT_TRUE(set.has_value()) << set.error().message.toStdString();
    EXPECT_EQ(set->items[0].recommended, u("Caf\u00e9"));
}

TEST(DecisionSet, TheRevisionIsTheDigestOfTheRawBytes)
{
    // The digests were computed apart from this code (Python's hashlib).
    const QByteArray bytes = R"({"items":[{"id":"q","title":"Question"}]})";
    // The three files hold the same JSON and differ only in the line ending after it, so a digest
    // taken from the parsed content, or after trimming, would come out equal for all of them.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {bytes, u("7ba2743b690f7d5083b54c4f")},
        {bytes + "\r\n", u("c399702108c89a631a34d3b1")},
        {bytes + "\n", u("bedaa0e2c28cfd049dcfcd0e")},
    };
    for (const auto& [raw, revision] : cases) {
        const auto set = DecisionSet::parse(raw);
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(set->revision, revision) << raw.constData();
    }
}

TEST(DecisionSet, TheRevisionFollowsEveryByteOfTheFile)
{
    const QByteArray bytes = setWith({item(QStringLiteral("q"))});
    const auto first = DecisionSet::parse(bytes);
    const auto blankLine = DecisionSet::parse(bytes + "\n");
    // Both results are read through below, so the test stops here if either was refused.
    ASSERT_TRUE(first && blankLine);
    static const QRegularExpression hex24(QStringLiteral("^[0-9a-f]{24}$"));
    EXPECT_TRUE(hex24.match(first->revision).hasMatch()) << first->revision.toStdString();
    EXPECT_NE(first->revision, blankLine->revision);
    // A new revision does not mean new questions: the added line feed changes the digest and
    // leaves the items equal.
    EXPECT_EQ(first->items, blankLine->items);
    EXPECT_EQ(DecisionSet::parse(bytes)->revision, first->revision);
}

TEST(DecisionAnswers, ValidationDropsBlanksAndRefusesWhatDoesNotFit)
{
    // Only this item has an accented option. It serves the last case, where the answer names the
    // label in its decomposed form.
    QJsonObject accented = item(QStringLiteral("r"));
    accented.insert(QStringLiteral("options"), QJsonArray{u("Caf\u00e9"), u("Tea")});
    const auto set = DecisionSet::parse(
        setWith({itemWith("options", QJsonArray{QStringLiteral("Yes"), QStringLiteral("No")}), accented}));
    ASSERT_TRUE(set.has_value());
    const QString choiceMessage = u("An answer names a choice this report does not offer.");
    const QString commentMessage = u("A comment is too long, or belongs to nothing in this report.");
    // An empty refusal means that the answers are accepted. The braces in the cases fill choices
    // by item id, comments by item id and the general note, in that order.
    struct Case {
        const char* name;
        DecisionAnswers answers;
        std::optional<QString> refusal;
    };
    // An unknown id matters only when something is said under it: an empty choice or a blank
    // comment passes, "Yes" or "hm" is refused. Comments are trimmed before they are counted, so
    // 2000 characters and two spaces pass. Choices are not trimmed, so "Yes " is not the option
    // "Yes".
    const std::vector<Case> cases{
        {"empty choice under an unknown id", {{{u("ghost"), QString()}}, {}, {}}, std::nullopt},
        {"label with a trailing space", {{{u("q"), u("Yes ")}}, {}, {}}, choiceMessage},
        {"label of another id", {{{u("ghost"), u("Yes")}}, {}, {}}, choiceMessage},
        {"blank comment under an unknown id", {{}, {{u("ghost"), u("   ")}}, {}}, std::nullopt},
        {"comment under an unknown id", {{}, {{u("ghost"), u("hm")}}, {}}, commentMessage},
        {"comment of 2001 characters", {{}, {{u("q"), QString(2001, QLatin1Char('c'))}}, {}}, commentMessage},
        {"comment of 2000 characters and spaces", {{}, {{u("q"), QString(2000, QLatin1Char('c')) + u("  ")}}, {}}, std::nullopt},
        {"general note of 4001 characters", {{}, {}, QString(4001, QLatin1Char('g'))}, commentMessage},
        {"general note of 4000 characters", {{}, {}, QString(4000, QLatin1Char('g'))}, std::nullopt},
        {"comment of 2000 characters of five code units", {{}, {{u("q"), repeated(kTechnologist, 2000)}}, {}}, std::nullopt},
        {"comment of 2001 characters of five code units", {{}, {{u("q"), repeated(kTechnologist, 2001)}}, {}}, commentMessage},
        {"label in another Unicode form", {{{u("r"), u("Cafe\u0301")}}, {}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = c.answers.validated(set->items);
        if (c.refusal) {
            ASSERT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(result.error(), (DecisionRefusal{DecisionRefusal::Code::Invalid, *c.refusal})) << c.name;
        } else {
            EXPECT_TRUE(result.has_value()) << c.name;
        }
    }

    // The accepted answers come back tidied: the empty choice and the blank comment are gone, and
    // the comment and the note have lost the white space around them.
    const auto clean = DecisionAnswers{{{u("q"), u("Yes")}, {u("ghost"), QString()}},
                                       {{u("q"), u("  fine \n")}, {u("ghost"), u(" ")}},
                                       u("  start small  ")}
                           .validated(set->items);
    ASSERT_TRUE(clean.has_value());
    EXPECT_EQ(*clean, (DecisionAnswers{{{u("q"), u("Yes")}}, {{u("q"), u("fine")}}, u("start small")}));
}

// Pruning removes what no longer fits and refuses nothing. "Maybe" is not an option of q and
// "gone" is not an item, so both go; "Later" stays because r has the default options. Unlike
// validated(), it keeps the blank comment " " and the spaces around the note, and drops only the
// empty comment.
TEST(DecisionAnswers, CarryingOverKeepsWhatStillFitsTheSet)
{
    const auto set = DecisionSet::parse(
        setWith({itemWith("options", QJsonArray{QStringLiteral("Yes"), QStringLiteral("No")}), item(QStringLiteral("r"))}));
    ASSERT_TRUE(set.has_value());
    const DecisionAnswers earlier{{{u("q"), u("Maybe")}, {u("r"), u("Later")}, {u("gone"), u("Yes")}},
                                  {{u("q"), u(" ")}, {u("r"), QString()}, {u("gone"), u("note")}},
                                  u(" overall ")};
    EXPECT_EQ(earlier.pruned(set->items), (DecisionAnswers{{{u("r"), u("Later")}}, {{u("q"), u(" ")}}, u(" overall ")}));

    // Text of nothing but white space counts as empty, while one choice, one comment or a note is
    // each enough to make the answers non-empty.
    const std::vector<std::pair<DecisionAnswers, bool>> emptiness{
        {{}, true},
        {{{}, {{u("q"), u(" \n")}}, u("  ")}, true},
        {{{{u("q"), u("Yes")}}, {}, {}}, false},
        {{{}, {{u("q"), u("x")}}, {}}, false},
        {{{}, {}, u("x")}, false},
    };
    for (const auto& [answers, empty] : emptiness)
        EXPECT_EQ(answers.isEmpty(), empty);
}

TEST(DecisionRefusal, CodesHaveTheirWords)
{
    // Taking each code to its word and back also proves that no two of these codes share a word.
    for (const auto code : {DecisionRefusal::Code::Invalid, DecisionRefusal::Code::Stale, DecisionRefusal::Code::Conflict,
                            DecisionRefusal::Code::Gone})
        EXPECT_EQ(DecisionRefusal::codeFromWord(DecisionRefusal::word(code)), code);
    EXPECT_EQ(DecisionRefusal::word(DecisionRefusal::Code::Conflict), u("conflict"));
    // The lookup minds letter case, and an unknown word gives no code rather than a default one.
    EXPECT_EQ(DecisionRefusal::codeFromWord(u("Stale")), std::nullopt);
}

} // namespace orvane::test
