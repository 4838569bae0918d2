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
        {"an escape before the closing quote", R"(["a\\", {"b":"\"]"}])", true},
        {"unclosed list", "[1,", false},
        {"only the opening", " [ ", false},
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
        // Fed in pieces of every length, cut anywhere (inside a string, after an escape, at a
        // comma): the same elements and the same verdict.
        for (qsizetype length = 1; length <= c.bytes.size(); ++length) {
            SCOPED_TRACE(length);
            QJsonArray pieced;
            storelist::ElementStream stream([&](const QJsonValue& element) { pieced.append(element); });
            for (qsizetype at = 0; at < c.bytes.size(); at += length)
                stream.feed(QByteArrayView(c.bytes).sliced(at, std::min(length, c.bytes.size() - at)));
            EXPECT_EQ(stream.finish(), c.list);
            if (c.list)
                EXPECT_EQ(pieced, seen);
        }
    }
}

} // namespace
} // namespace orvane
