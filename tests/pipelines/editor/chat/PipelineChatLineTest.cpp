/*
 * Checks the identity and equality of PipelineChatLine. A line gets its own id when it is made and
 * keeps it when copied, and the comparison takes in the id as well as the content. A changed copy
 * thus has the same id but is unequal, both alone and inside a list.
 */
#include "pipelines/editor/chat/PipelineChatLine.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(PipelineChatLineTest, EveryLineMadeIsALineOfItsOwn)
{
    // No id is given here, so it comes from the type itself. Role and text match in both lines,
    // which leaves the id as what tells them apart.
    const PipelineChatLine a{.role = PipelineChatLine::Role::You, .text = u"Add a check"_s};
    const PipelineChatLine b{.role = PipelineChatLine::Role::You, .text = u"Add a check"_s};
    EXPECT_FALSE(a.id.isNull());
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    const PipelineChatLine copy = a;
    EXPECT_EQ(copy, a);
}

TEST(PipelineChatLineTest, AnyChangedFieldMakesAChangedLineAndAChangedList)
{
    const PipelineChatLine proposal{.role = PipelineChatLine::Role::Orvane,
                                    .text = u"Added a review."_s,
                                    .changes = {u"Added step Review"_s},
                                    .newProblems = {},
                                    .state = PipelineChatLine::ProposalState::Open};
    const std::vector<PipelineChatLine> before = {proposal};
    // Works on a copy of the proposal, so the id stays and one field changes per variant.
    auto changed = [&](auto change) {
        PipelineChatLine line = proposal;
        change(line);
        return line;
    };
    const PipelineChatLine variants[] = {
        changed([](PipelineChatLine& l) { l.state = PipelineChatLine::ProposalState::Applied; }),
        changed([](PipelineChatLine& l) { l.role = PipelineChatLine::Role::Note; }),
        changed([](PipelineChatLine& l) { l.text += u'.'; }),
        changed([](PipelineChatLine& l) { l.changes.push_back(u"Connected Review"_s); }),
        changed([](PipelineChatLine& l) { l.newProblems.push_back(u"Nothing checks the work"_s); }),
    };
    for (const PipelineChatLine& variant : variants) {
        EXPECT_EQ(variant.id, proposal.id);
        EXPECT_NE(variant, proposal);
        // Vectors compare element by element, so one changed line makes the list unequal although
        // its length is the same.
        EXPECT_NE(std::vector<PipelineChatLine>{variant}, before);
    }
}

} // namespace
} // namespace orvane
