/*
 * Checks a naming request's id, the name its sheet starts with, and what is handed on at
 * submission. A request is for a new pipeline or for a copy of a given row. `canSubmit` looks at
 * the typed name alone, while `submission` also needs the request, since a copy passes on no wish.
 */
#include "pipelines/library/NamingRequest.h"

#include "FakeLibraryNeighbours.h"

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

TEST(NamingRequestTest, TheIdKeysTheRequestByWhatItCopies)
{
    EXPECT_EQ(NamingRequest::newPipeline().id(), u"new"_s);
    // The prefix keeps copies apart from a new pipeline: even a source with the id "new" would
    // give "dup:new".
    EXPECT_EQ(NamingRequest::duplicate(row(u"review-team"_s, u"builtin"_s)).id(), u"dup:review-team"_s);
    EXPECT_NE(NamingRequest::duplicate(row(u"a"_s)).id(), NamingRequest::duplicate(row(u"b"_s)).id());
}

TEST(NamingRequestTest, ACopyStartsFromTheDisplayNameAndANewOneEmpty)
{
    PipelineSummary builtIn = row(u"review-team"_s, u"builtin"_s);
    builtIn.name = u"Review team"_s;
    builtIn.i18n = PipelineDocument::Translations{{u"uk"_s, {{u"name"_s, u"Команда з перевіркою"_s}}}};
    EXPECT_EQ(namesheet::initialName(NamingRequest::newPipeline(), false), u""_s);
    EXPECT_EQ(namesheet::initialName(NamingRequest::duplicate(builtIn), false), u"Review team — copy"_s);
    EXPECT_EQ(namesheet::initialName(NamingRequest::duplicate(builtIn), true), u"Команда з перевіркою — copy"_s);
    PipelineSummary unnamed = row(u"x-1"_s);
    // The `row` helper fills the name with the id, so it is cleared here to reach the fallback to
    // the id.
    unnamed.name = std::nullopt;
    EXPECT_EQ(namesheet::initialName(NamingRequest::duplicate(unnamed), false), u"x-1 — copy"_s);
}

TEST(NamingRequestTest, ABlankNameIsNeverHandedOnAndTheRestIsTrimmed)
{
    struct Case {
        const char* what;
        NamingRequest request;
        QString name;
        QString wish;
        bool canSubmit;
        std::optional<namesheet::Submission> handed;
    };
    const NamingRequest fresh = NamingRequest::newPipeline();
    const NamingRequest copy = NamingRequest::duplicate(row(u"p"_s));
    // Trimming touches the ends only: "  My  flow \t" keeps its two inner spaces, and the wish its
    // inner line break. A blank name yields no submission even when a wish was typed, while a
    // blank wish blocks nothing and is handed on as an empty string.
    const Case cases[] = {
        {"empty", fresh, u""_s, u"do it"_s, false, std::nullopt},
        {"spaces and tabs", fresh, u"  \t "_s, u""_s, false, std::nullopt},
        {"trimmed, inner kept", fresh, u"  My  flow \t"_s, u"\n  check it\nthen ship  \n"_s, true,
         namesheet::Submission{u"My  flow"_s, u"check it\nthen ship"_s}},
        {"no wish", fresh, u"Flow"_s, u"   "_s, true, namesheet::Submission{u"Flow"_s, u""_s}},
        {"a copy hands on no wish", copy, u" Copy "_s, u"ignored"_s, true, namesheet::Submission{u"Copy"_s, u""_s}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesheet::canSubmit(c.name), c.canSubmit) << c.what;
        EXPECT_EQ(namesheet::submission(c.request, c.name, c.wish), c.handed) << c.what;
    }
    EXPECT_TRUE(fresh.asksWish());
    EXPECT_FALSE(copy.asksWish());
}

} // namespace
} // namespace orvane::test
