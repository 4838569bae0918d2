/*
 * Tests for three related shapes of a question to the user: the stored decision record, the
 * pending question read from the ask-user file, and the Codex decision. They differ in how strict
 * they are. A record's items must be complete but damaged ones are kept for the next save, a
 * pending question mends what it can, and a Codex decision needs an id and at least one choice.
 * The tests also follow a pending question as it is turned into a decision record, with its
 * headline and reason label.
 */
#include "model/snapshot/CodexDecision.h"
#include "model/work/DecisionRecord.h"
#include "model/chat/PendingQuestion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

// Reports an unreadable record with its text and goes on with a default one. Tests of values that
// must be refused call fromJson directly, since this helper would count the refusal as a failure.
DecisionRecord decision(const char* text)
{
    auto d = DecisionRecord::fromJson(parsed(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(DecisionRecord{});
}

// ---- decision record ------------------------------------------------------------------

TEST(DecisionRecord, LegacyQuestionAndOptionsBecomeOneItem)
{
    // A question and options directly on the record, without an items list, are folded into a
    // single item with multiSelect false.
    const DecisionRecord d = decision(R"({"headline":"Pick","question":"Which one?","options":["a","b"]})");
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0], (DecisionRecord::Item{"Which one?", std::nullopt, {"a", "b"}, false, std::nullopt}));

    // The older form is read but not written: after one save the record has an items list and the
    // two old keys are gone.
    const QJsonObject written = d.toJson();
    EXPECT_FALSE(written.contains("question"));
    EXPECT_FALSE(written.contains("options"));
    EXPECT_EQ(written.value("items").toArray().size(), 1);
    EXPECT_EQ(DecisionRecord::fromJson(written), d);
}

TEST(DecisionRecord, NoUsableItemsFallsBackToTheHeadline)
{
    // No list, an empty list, a list of the wrong type and a question that is a number all end the
    // same way: one item that asks the headline and has no options. Code that shows a record read
    // from a file can thus count on a first item.
    for (const char* text : {R"({"headline":"Pick","items":[]})", R"({"headline":"Pick"})",
                             R"({"headline":"Pick","items":"many"})", R"({"headline":"Pick","question":5})"}) {
        const DecisionRecord d = decision(text);
        ASSERT_EQ(d.items.size(), 1u) << text;
        EXPECT_EQ(d.items[0], (DecisionRecord::Item{"Pick", std::nullopt, {}, false, std::nullopt})) << text;
    }
    // Even an empty object is a record, with an empty headline. Just values that are not objects
    // are refused.
    const DecisionRecord empty = decision("{}");
    EXPECT_EQ(empty.headline, QString());
    EXPECT_FALSE(DecisionRecord::fromJson(QJsonValue(QStringLiteral("Pick"))));
    EXPECT_FALSE(DecisionRecord::fromJson(parsed("[]")));
}

TEST(DecisionRecord, ItemsAreReadStrictly)
{
    // question, options and multiSelect must be present with the right type; an empty options list
    // is fine. header and optionDescriptions may be missing, and header may be null, but a wrong
    // type in them fails the item, as does a single option or description that is not text.
    // Nothing is repaired, because the record sets a failed item aside and writes it back as it
    // was.
    const struct {
        const char* item;
        bool readable;
    } cases[] = {
        {R"({"question":"Q","options":["a"],"multiSelect":false})", true},
        {R"({"question":"Q","options":[],"multiSelect":true,"header":null})", true},
        {R"({"question":"Q","options":["a"],"multiSelect":false,"optionDescriptions":{"a":"first"}})", true},
        {R"({"question":"Q","options":["a"]})", false},
        {R"({"question":"Q","multiSelect":false})", false},
        {R"({"options":["a"],"multiSelect":false})", false},
        {R"({"question":"Q","options":["a",1],"multiSelect":false})", false},
        {R"({"question":"Q","options":["a"],"multiSelect":"no"})", false},
        {R"({"question":"Q","options":["a"],"multiSelect":false,"header":5})", false},
        {R"({"question":"Q","options":["a"],"multiSelect":false,"optionDescriptions":{"a":1}})", false},
        {R"("Q")", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecisionRecord::Item::fromJson(parsed(c.item)).has_value(), c.readable) << c.item;
}

TEST(DecisionRecord, ADamagedItemCostsNoSiblingAndIsWrittenBack)
{
    // The middle item lacks multiSelect. It is missing from memory, so "Third" has index 1 there
    // and index 2 in the written list.
    const char* text = R"({"headline":"H","items":[
        {"question":"First","options":["a"],"multiSelect":false},
        {"question":"Broken","options":["a"]},
        {"question":"Third","options":[],"multiSelect":true}]})";
    const DecisionRecord d = decision(text);
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[0].question, "First");
    EXPECT_EQ(d.items[1].question, "Third");

    const QJsonArray written = d.toJson().value("items").toArray();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[1], parsed(text).toObject().value("items").toArray()[1]);
    // The record compared here still carries the broken item, and the second read has to arrive at
    // the same state.
    EXPECT_EQ(DecisionRecord::fromJson(d.toJson()), d);

    // Every item damaged: the headline item stands in, and the stored items survive a save.
    const DecisionRecord allBroken = decision(R"({"headline":"H","items":[{"question":"Broken"}]})");
    ASSERT_EQ(allBroken.items.size(), 1u);
    EXPECT_EQ(allBroken.items[0].question, "H");
    EXPECT_EQ(allBroken.toJson().value("items").toArray().first(), parsed(R"({"question":"Broken"})"));
}

TEST(DecisionRecord, RoundTripOfEveryField)
{
    DecisionRecord d;
    d.headline = QStringLiteral("Ship it?");
    d.situation = QStringLiteral("Tests pass");
    // The two items cover both ends: one with a header, options and descriptions, one with just a
    // question. Together with the five texts around them this sets every key a record can write,
    // seven in all.
    d.items = {{"Which?", QStringLiteral("Route"), {"a", "b"}, true, OptionDescriptions{{"a", "first"}, {"b", "second"}}},
               {"Sure?", std::nullopt, {}, false, std::nullopt}};
    d.gateLabelKey = QStringLiteral("This cannot be undone");
    d.recommendation = QStringLiteral("a");
    d.defaultAction = QStringLiteral("wait");
    d.unblockAction = QStringLiteral("answer");
    const QJsonObject written = d.toJson();
    EXPECT_EQ(written.size(), 7);
    EXPECT_EQ(DecisionRecord::fromJson(written), d);

    // An empty items list is written as such, with no headline item put in. Reading this object
    // again would give one item that asks "H", so a record without items does not come back equal.
    const QJsonObject minimal = DecisionRecord{QStringLiteral("H"), {}, {}, {}, {}, {}, {}, {}}.toJson();
    EXPECT_EQ(minimal.keys(), (QStringList{"headline", "items"}));
}

// ---- pending question -----------------------------------------------------------------

TEST(PendingUserQuestion, Headline)
{
    // The headline is the summary if it has text, else the first question, else a fixed sentence.
    // The steps below go through these in reverse, and the empty summary in the second step shows
    // that empty counts as absent.
    PendingUserQuestion q;
    EXPECT_EQ(q.headline(), "A worker needs your decision.");
    q.questions.push_back({QStringLiteral("Delete the table?"), {}, {}, false, {}});
    q.summary = QString();
    EXPECT_EQ(q.headline(), "Delete the table?");
    q.summary = QStringLiteral("Data loss ahead");
    EXPECT_EQ(q.headline(), "Data loss ahead");
}

TEST(PendingUserQuestion, ReasonLabels)
{
    // Codes match by exact case, so "Irreversible" has no label. "codex_unavailable" is a code
    // that occurs but has no label either, which the conversion test below relies on.
    const struct {
        std::optional<QString> code;
        std::optional<QString> label;
    } cases[] = {
        {QStringLiteral("irreversible"), QStringLiteral("This cannot be undone")},
        {QStringLiteral("Irreversible"), std::nullopt},
        {QStringLiteral("missing_authority"), QStringLiteral("Needs an access you have and Orvane does not")},
        {QStringLiteral("product_fork"), QStringLiteral("This changes what your users will see")},
        {QStringLiteral("scope_expansion"), QStringLiteral("This needs more room than we agreed")},
        {QStringLiteral("no_safe_probe"), QStringLiteral("There is no safe way to find out by trying")},
        {QStringLiteral("codex_unavailable"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        PendingUserQuestion q;
        q.reasonCode = c.code;
        EXPECT_EQ(q.reasonLabel(), c.label) << c.code.value_or("(none)").toStdString();
    }
}

TEST(PendingUserQuestion, AsDecisionRecord)
{
    PendingUserQuestion q;
    // Each question describes option "x" with its own text, so a conversion that mixed up or
    // shared the descriptions between items would fail.
    for (const char* text : {"One?", "Two?", "Three?"})
        q.questions.push_back({QString::fromLatin1(text), QStringLiteral("h"), {"x", "y"}, true,
                               OptionDescriptions{{"x", QString::fromLatin1(text)}}});
    q.reasonCode = QStringLiteral("codex_unavailable");
    q.situation = QStringLiteral("Codex is out");
    q.recommendation = QStringLiteral("wait");
    q.defaultAction = QStringLiteral("park");
    q.unblockAction = QStringLiteral("go on");

    const DecisionRecord d = q.asDecisionRecord();
    // There is no summary, so the record takes its headline from the first question.
    EXPECT_EQ(d.headline, "One?");
    EXPECT_EQ(d.situation, q.situation);
    // A reason without a label leaves the gate label unset; the raw code does not show through.
    EXPECT_FALSE(d.gateLabelKey);
    ASSERT_EQ(d.items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.items[i].question, q.questions[i].question);
        EXPECT_EQ(d.items[i].optionDescriptions, q.questions[i].optionDescriptions);
        EXPECT_TRUE(d.items[i].multiSelect);
    }
    EXPECT_EQ(d.recommendation, q.recommendation);
    EXPECT_EQ(d.defaultAction, q.defaultAction);
    EXPECT_EQ(d.unblockAction, q.unblockAction);

    // The same question with a labelled reason: the record stores the label itself, not the code.
    q.reasonCode = QStringLiteral("irreversible");
    EXPECT_EQ(q.asDecisionRecord().gateLabelKey, QStringLiteral("This cannot be undone"));
}

TEST(PendingUserQuestion, ReadingTheAskUserFile)
{
    // Unlike the items of a decision record, these are mended. The empty question is dropped. In
    // the second, options that are not a list become none, the 1 for multiSelect becomes false,
    // and one description that is not text discards all descriptions of that question.
    const auto q = PendingUserQuestion::fromAskUserJson(parsed(R"({
        "questions":[{"question":""},
                     {"question":" Go? ","options":"yes","multiSelect":1,"optionDescriptions":{"a":"x","b":2}},
                     {"question":"Which?","header":"Route","options":["a","b"],"multiSelect":true,
                      "optionDescriptions":{"a":"first"}}],
        "asked_at":1700000000.5,"reason_code":"irreversible","headline":"","recommendation":"a",
        "default_action":"wait","unblock_action":"answer","tool_use_id":"tool-1"})"));
    ASSERT_TRUE(q);
    ASSERT_EQ(q->questions.size(), 2u);
    // The spaces around " Go? " are kept: the text is tested for being empty but not trimmed.
    EXPECT_EQ(q->questions[0], (PendingUserQuestion::Item{" Go? ", std::nullopt, {}, false, std::nullopt}));
    EXPECT_EQ(q->questions[1],
              (PendingUserQuestion::Item{"Which?", QStringLiteral("Route"), {"a", "b"}, true, OptionDescriptions{{"a", "first"}}}));
    // asked_at counts seconds since 1970 and may have a fraction, so the .5 becomes 500 ms.
    EXPECT_EQ(q->askedAt, QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC));
    EXPECT_EQ(q->reasonCode, QStringLiteral("irreversible"));
    // The file's "headline" feeds the summary, and an empty one is left unset, so that the first
    // question can serve as the headline.
    EXPECT_FALSE(q->summary);
    EXPECT_FALSE(q->situation);
    EXPECT_EQ(q->toolUseID, QStringLiteral("tool-1"));
    EXPECT_EQ(q->source, PendingUserQuestion::Source::Hook);
    EXPECT_TRUE(q->terminalKeys.empty());

    // At least one question with text has to remain. Without one there is nothing to ask and the
    // read gives no value.
    EXPECT_FALSE(PendingUserQuestion::fromAskUserJson(parsed(R"({"questions":[{"question":""}]})")));
    EXPECT_FALSE(PendingUserQuestion::fromAskUserJson(parsed(R"({"headline":"H"})")));
    EXPECT_FALSE(PendingUserQuestion::fromAskUserJson(parsed("[]")));

    // Times that cannot be a date are left out, never converted.
    for (const char* at : {R"("1700000000")", "1e300", "-1e300"}) {
        // The value is inserted as raw JSON: the first is a number inside quotes, the others lie
        // far outside what a date in milliseconds can hold. Each costs just the time, and the
        // question is still read.
        const QByteArray text = QByteArray(R"({"questions":[{"question":"Q"}],"asked_at":)") + at + "}";
        const auto read = PendingUserQuestion::fromAskUserJson(parsed(text.constData()));
        ASSERT_TRUE(read) << at;
        EXPECT_FALSE(read->askedAt) << at;
    }

    EXPECT_EQ(enumFromRaw<PendingUserQuestion::Source>(u"terminal"), PendingUserQuestion::Source::Terminal);
    EXPECT_FALSE(enumFromRaw<PendingUserQuestion::Source>(u"Hook"));
}

// ---- Codex decision -------------------------------------------------------------------

TEST(CodexDecision, Reading)
{
    // Empty choices are filtered out while the order of the others is kept, so three entries give
    // two choices.
    const auto full = CodexDecision::fromJson(parsed(R"({"id":"42","choices":["wait","","claude"],
        "resets_at":1700000000,"stage":"audit","state":"signed_out","reason":"no login","asked_at":1699999000})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->id, "42");
    EXPECT_EQ(full->choices, (std::vector<QString>{"wait", "claude"}));
    EXPECT_EQ(full->resetsAt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    EXPECT_EQ(full->stage, "audit");
    EXPECT_EQ(full->state, "signed_out");
    EXPECT_EQ(full->reason, "no login");
    EXPECT_EQ(full->askedAt, QDateTime::fromSecsSinceEpoch(1'699'999'000, Qt::UTC));

    // A reset time of 0 means that none is known, not the start of 1970. A stage of the wrong type
    // falls back to "review" and a missing state to "exhausted".
    const auto bare = CodexDecision::fromJson(parsed(R"({"id":"7","choices":["wait"],"resets_at":0,"stage":3})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->stage, "review");
    EXPECT_EQ(bare->state, "exhausted");
    EXPECT_EQ(bare->reason, QString());
    EXPECT_FALSE(bare->resetsAt);
    EXPECT_FALSE(bare->askedAt);

    // The id must be a text that is not empty, so the number 5 is refused rather than converted.
    // Choices are counted after the empty ones are removed, which makes ["",""] the same as no
    // choices.
    for (const char* text : {R"({"id":"1","choices":["",""]})", R"({"id":"1"})", R"({"id":"1","choices":"wait"})",
                             R"({"id":"","choices":["wait"]})", R"({"id":5,"choices":["wait"]})", R"(["wait"])"})
        EXPECT_FALSE(CodexDecision::fromJson(parsed(text))) << text;

    // Times out of range are dropped on both sides of zero, while the decision itself remains
    // usable.
    const auto huge = CodexDecision::fromJson(parsed(R"({"id":"1","choices":["wait"],"resets_at":1e300,"asked_at":-1e300})"));
    ASSERT_TRUE(huge);
    EXPECT_FALSE(huge->resetsAt);
    EXPECT_FALSE(huge->askedAt);
}

} // namespace
