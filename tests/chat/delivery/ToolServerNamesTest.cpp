#include "chat/delivery/ToolServerAnswers.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ToolServerNames, FirstNamesThenHowManyMore)
{
    struct Case {
        QStringList names;
        qsizetype limit;
        QString text;
    };
    const Case cases[] = {
        {{}, 4, ""},
        {{"git"}, 4, "git"},
        {{"a", "b", "c", "d"}, 4, "a, b, c, d"},
        {{"a", "b", "c", "d", "e"}, 4, "a, b, c, d and 1 more"},
        {{"a", "b", "c", "d", "e", "f", "g", "h"}, 8, "a, b, c, d, e, f, g, h"},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 8, "a, b, c, d, e, f, g, h and 2 more"},
        // Names are shown as they are: nothing in them is a placeholder or markup.
        {{"<b>x</b>", "%1", "&amp;"}, 4, "<b>x</b>, %1, &amp;"},
        {{"%@", "b"}, 1, "%@ and 1 more"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolServerAnswers::namesSummary(c.names, c.limit), c.text) << c.names.join('|').toStdString();
}

} // namespace
} // namespace orvane
