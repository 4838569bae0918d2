// Reading a store list element by element: the elements a whole-file parse would give, in
// order, or a refusal that sends the file to the whole-file reading and its judgement.
#include "persistence/StoreList.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct ElementCase {
    const char* name;
    QByteArray bytes;
    bool list;
};

TEST(StoreListElements, EachElementIsTheOneTheWholeParseGives)
{
    const std::vector<ElementCase> cases = {
        {"empty", "[]", true},
        {"spaced empty", " \n[ \t]\r\n", true},
        {"objects", R"([{"a":1},{"b":[1,2,{"c":"]"}]}])", true},
        {"brackets and escapes in strings", R"([{"t":"a \"quoted\" ], {text} \\"}, "x,y"])", true},
        {"scalars", R"([1, "two", null, true, [3]])", true},
        {"trailing comma", R"([{"a":1},])", false},
        {"unclosed", R"([{"a":1})", false},
        {"unclosed string", R"([{"a":"1}])", false},
        {"an object", R"({"a":[1]})", false},
        {"text after the list", R"([1] 2)", false},
        {"broken element", R"([{"a":}])", false},
        {"nothing", "", false},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonArray seen;
        const bool list = storelist::forEachElement(c.bytes, [&](const QJsonValue& element) { seen.append(element); });
        EXPECT_EQ(list, c.list);
        if (c.list) {
            const auto whole = json::parse(c.bytes);
            ASSERT_TRUE(whole);
            EXPECT_EQ(seen, whole->toArray());
        }
    }
}

} // namespace
} // namespace orvane
