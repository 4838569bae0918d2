/*
 * Checks the rules behind the menu that picks a chat's pipeline: which pipeline a chat runs, why a
 * row cannot be chosen, whether a review guards the result, and how rows are named, grouped and
 * hidden. The tests build PipelineSummary rows by hand, fill only the fields a rule reads, and
 * pass them to free functions that take their whole input as arguments. Absent optional fields are
 * part of the input, since several rules treat them differently from a false or an empty value.
 */
#include "model/pipeline/PipelineChoice.h"

#include "model/product/AppSettings.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace Qt::StringLiterals;
using pipelinechoice::MenuGroup;
using pipelinechoice::MenuItem;
using pipelinechoice::Unavailable;

// Gives a row with an id and a kind only. The other fields keep their defaults, so a test sets
// just what its rule depends on; a row without a name is shown by its id.
PipelineSummary choiceRow(const QString& id, const QString& kind = u"user"_s)
{
    PipelineSummary row;
    row.id = id;
    row.kind = kind;
    return row;
}

PipelineGuarantee choiceGuarantee(const QString& k, const QString& tone)
{
    return PipelineGuarantee{k, PipelineText{u"гарантія"_s, u"guarantee"_s}, tone};
}

TEST(PipelineChoice, ThePipelineAChatRuns)
{
    // From weakest to strongest: the chat mode picks a built-in pipeline, a default in the
    // settings overrides the mode, and the chat's own choice overrides both. Each step below adds
    // a stronger source and leaves the weaker ones set.
    AppSettings settings;
    settings.chatMode = ChatEngineMode::ClaudeAndCodex;
    EXPECT_EQ(pipelinechoice::pipelineIDForChat(std::nullopt, settings), u"review-team"_s);
    settings.chatMode = ChatEngineMode::Claude;
    EXPECT_EQ(pipelinechoice::pipelineIDForChat(std::nullopt, settings), u"plain"_s);
    settings.defaultPipelineID = u"mine"_s;
    EXPECT_EQ(pipelinechoice::pipelineIDForChat(std::nullopt, settings), u"mine"_s);
    EXPECT_EQ(pipelinechoice::pipelineIDForChat(u"own"_s, settings), u"own"_s);
}

TEST(PipelineChoice, WhyARowCannotBeChosen)
{
    struct Case {
        std::optional<QString> broken;
        std::optional<qint64> errors;
        std::optional<bool> armed;
        std::optional<Unavailable> reason;
    };
    // The reasons have an order: unreadable comes before errors, and errors before switched off.
    // The row with 2 errors that is also off says NeedsFixing. Unknown errors or an unknown
    // switch, as in the last row, do not block the choice.
    const Case cases[] = {
        {u"bad json"_s, 3, std::nullopt, Unavailable::CannotBeRead},
        {std::nullopt, 2, false, Unavailable::NeedsFixing},
        {std::nullopt, 1, true, Unavailable::NeedsFixing},
        {std::nullopt, 0, false, Unavailable::SwitchedOff},
        {std::nullopt, 0, true, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        PipelineSummary row = choiceRow(u"p"_s);
        row.broken = c.broken;
        row.errors = c.errors;
        row.armed = c.armed;
        EXPECT_EQ(pipelinechoice::unavailableReason(row), c.reason)
            << c.errors.value_or(-1) << " " << c.armed.value_or(true);
    }
}

TEST(PipelineChoice, WhetherAnythingReviewsTheResult)
{
    PipelineSummary reviewed = choiceRow(u"reviewed"_s);
    // Only the guarantee with the key "review" and the tone "ok" counts. The "ok" on "tests" would
    // not be enough by itself.
    reviewed.guarantees = std::vector{choiceGuarantee(u"tests"_s, u"ok"_s), choiceGuarantee(u"review"_s, u"ok"_s)};
    PipelineSummary weak = choiceRow(u"weak"_s);
    weak.guarantees = std::vector{choiceGuarantee(u"review"_s, u"warn"_s)};
    PipelineSummary empty = choiceRow(u"empty"_s);
    // A list that is present but empty, while the next row has no list at all. Both mean that
    // nobody reviews.
    empty.guarantees = std::vector<PipelineGuarantee>{};
    const PipelineSummary none = choiceRow(u"none"_s);
    const QList<PipelineSummary> library{reviewed, weak, empty, none};

    EXPECT_FALSE(pipelinechoice::nobodyReviews(library, u"reviewed"_s));
    EXPECT_TRUE(pipelinechoice::nobodyReviews(library, u"weak"_s)) << "a review of another tone does not count";
    EXPECT_TRUE(pipelinechoice::nobodyReviews(library, u"empty"_s));
    EXPECT_TRUE(pipelinechoice::nobodyReviews(library, u"none"_s));
    EXPECT_FALSE(pipelinechoice::nobodyReviews(library, u"gone"_s)) << "without a row nothing is judged";
    EXPECT_FALSE(pipelinechoice::nobodyReviews({}, u"reviewed"_s));
}

TEST(PipelineChoice, NamesAndTheMenusGroups)
{
    PipelineSummary plain = choiceRow(u"plain"_s, u"builtin"_s);
    plain.name = u"Простий"_s;
    // A built-in row shows its English translation when the last argument is false and its own
    // name when it is true. A user's row keeps the name the user typed in any case, so its "en"
    // entry is there to be ignored.
    plain.i18n = PipelineDocument::Translations{{u"en"_s, {{u"name"_s, u"Plain"_s}}}};
    PipelineSummary off = choiceRow(u"off"_s, u"builtin"_s);
    off.armed = false;
    PipelineSummary mine = choiceRow(u"mine"_s);
    mine.name = u"My <b>flow</b> & co"_s;
    mine.i18n = PipelineDocument::Translations{{u"en"_s, {{u"name"_s, u"Not for user rows"_s}}}};
    // The user's row stands between the two built-in ones, so the groups below must come from the
    // kind and not from neighbouring rows. Within a group the library's order stays.
    const QList<PipelineSummary> library{plain, mine, off};

    EXPECT_EQ(pipelinechoice::shownName(library, u"plain"_s, false), u"Plain"_s);
    EXPECT_EQ(pipelinechoice::shownName(library, u"plain"_s, true), u"Простий"_s);
    EXPECT_EQ(pipelinechoice::shownName(library, u"mine"_s, false), u"My <b>flow</b> & co"_s);
    EXPECT_EQ(pipelinechoice::shownName(library, u"gone"_s, false), u"gone"_s);

    const std::vector<MenuGroup> chosenOff = pipelinechoice::menuGroups(library, u"off"_s, false);
    const std::vector<MenuGroup> expected{
        {MenuGroup::Kind::BuiltIn,
         {MenuItem{u"plain"_s, u"Plain"_s, std::nullopt, false}, MenuItem{u"off"_s, u"off"_s, Unavailable::SwitchedOff, true}}},
        {MenuGroup::Kind::Yours, {MenuItem{u"mine"_s, u"My <b>flow</b> & co"_s, std::nullopt, false}}},
    };
    EXPECT_EQ(chosenOff, expected);
    // An item can be checked and disabled at once: the menu still shows what the chat is set to,
    // even if it cannot run.
    EXPECT_FALSE(chosenOff[0].items[1].enabled()) << "the chosen row that cannot run is still not choosable";

    // No user rows: only "Built in"; an empty library keeps that group, empty.
    const std::vector<MenuGroup> builtInOnly = pipelinechoice::menuGroups({plain}, std::nullopt, false);
    // Fatal on failure, since the next line indexes into the group.
    ASSERT_EQ(builtInOnly.size(), 1u);
    EXPECT_FALSE(builtInOnly[0].items[0].checked);
    const std::vector<MenuGroup> nothing = pipelinechoice::menuGroups({}, std::nullopt, false);
    ASSERT_EQ(nothing.size(), 1u);
    EXPECT_EQ(nothing[0].kind, MenuGroup::Kind::BuiltIn);
    EXPECT_TRUE(nothing[0].items.empty());
}

TEST(PipelineChoice, HiddenRowsNeverReachTheLibrary)
{
    // Only a hidden flag that is true removes a row. The row "a" has no flag and "shown" has
    // false, and both stay, in their order.
    PipelineSummary hidden = choiceRow(u"hidden"_s);
    hidden.hidden = true;
    PipelineSummary shown = choiceRow(u"shown"_s);
    shown.hidden = false;
    const QList<PipelineSummary> rows = pipelinechoice::shownRows({choiceRow(u"a"_s), hidden, shown});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, u"a"_s);
    EXPECT_EQ(rows[1].id, u"shown"_s);
}

} // namespace
} // namespace orvane
