#include "pipelines/picker/PipelinePicking.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using pipelinechoice::MenuItem;
using pipelinechoice::Unavailable;

// A menu item names its reason only when it is not the chosen one; the chosen one shows its
// check mark instead.
TEST(PipelinePicking, AMenuItemNamesItsReasonUnlessItIsTheChosenOne)
{
    struct Case {
        MenuItem item;
        QString title;
    };
    const std::vector<Case> cases{
        {{u"a"_s, u"Fast"_s, std::nullopt, false}, u"Fast"_s},
        {{u"a"_s, u"Fast"_s, std::nullopt, true}, u"Fast"_s},
        {{u"a"_s, u"Fast"_s, Unavailable::SwitchedOff, false}, u"Fast — switched off"_s},
        {{u"a"_s, u"Fast"_s, Unavailable::NeedsFixing, false}, u"Fast — needs fixing"_s},
        {{u"a"_s, u"Fast"_s, Unavailable::CannotBeRead, true}, u"Fast"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pipelinepicking::menuItemTitle(c.item), c.title);
}

} // namespace
} // namespace orvane::test
