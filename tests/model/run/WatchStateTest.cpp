/*
 * Checks the state kept for a watch: the capped list of seen ids, the strict reading of its JSON
 * form, and the comparison of check results. The seen list is tested by setting it directly and
 * then calling rememberSeen, so the cap also applies to what was there before. The JSON tests pair
 * a full form that must survive a round trip with forms that must be refused whole.
 */
#include "model/run/WatchState.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The end is exclusive: seenIds(400, 10) gives id400 to id409.
QStringList seenIds(int from, int count)
{
    QStringList out;
    for (int i = from; i < from + count; ++i)
        out << QStringLiteral("id%1").arg(i);
    return out;
}

TEST(WatchState, RememberSeenKeepsTheNewest400InOrder)
{
    // Ids are dropped from the front, the oldest end: 400 known plus 10 new make 410, so id0 to
    // id9 go. A list of 450 is cut to id50 to id449 even when nothing is added. Seeing id0 again
    // does not move it to the back, so the new x still pushes it out.
    const struct {
        const char* name;
        QStringList seen;
        QStringList added;
        QStringList expected;
    } cases[] = {
        {"nothing new", seenIds(0, 3), {}, seenIds(0, 3)},
        {"all known", seenIds(0, 3), {QStringLiteral("id1"), QStringLiteral("id0")}, seenIds(0, 3)},
        {"a twice", {}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}, {QStringLiteral("a"), QStringLiteral("b")}},
        {"one over", seenIds(0, 400), {QStringLiteral("new")}, seenIds(1, 399) << QStringLiteral("new")},
        {"ten over", seenIds(0, 400), seenIds(400, 10), seenIds(10, 400)},
        {"450 from a file", seenIds(0, 450), {}, seenIds(50, 400)},
        {"known keeps its place", seenIds(0, 400), {QStringLiteral("id0"), QStringLiteral("x")}, seenIds(1, 399) << QStringLiteral("x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchState state;
        state.seen = c.seen;
        state.rememberSeen(c.added);
        EXPECT_EQ(state.seen, c.expected);
    }
}

TEST(WatchState, ReadsStrictly)
{
    const char* full = R"({"cursor":"abc","seen":["a","b"],"baselined":true,"lastCheckedAt":"2025-06-01T10:00:00Z",)"
                       R"("lastError":"offline","pending":[{"id":"x","title":"T","link":"file:///a","at":"2025-06-01T09:00:00Z",)"
                       R"("retried":false}],"pendingSince":"2025-06-01T09:30:00Z","lastErrorFix":"calendarPrivacy"})";
    const auto state = WatchState::fromJson(json::parse(full).value());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->cursor, QStringLiteral("abc"));
    EXPECT_EQ(state->lastErrorFix, WatchFix::CalendarPrivacy);
    ASSERT_EQ(state->pending.size(), 1u);
    EXPECT_EQ(state->pending[0].link, QStringLiteral("file:///a"));
    EXPECT_EQ(WatchState::fromJson(state->toJson()).value(), *state);

    // Each form is valid JSON, so the refusal comes from WatchState::fromJson and not from the
    // parser. In order: no pending, no baselined, a number among the seen ids, a pending entry
    // with only id and title, an unknown fix word, fractional seconds, and an array at the top.
    const char* broken[] = {
        R"({"seen":[],"baselined":false})",
        R"({"seen":[],"pending":[]})",
        R"({"seen":[1],"baselined":false,"pending":[]})",
        R"({"seen":[],"baselined":false,"pending":[{"id":"x","title":"T"}]})",
        R"({"seen":[],"baselined":false,"pending":[],"lastErrorFix":"openSettings"})",
        R"({"seen":[],"baselined":false,"pending":[],"lastCheckedAt":"2025-06-01T10:00:00.5Z"})",
        R"([])",
    };
    for (const char* form : broken)
        EXPECT_FALSE(WatchState::fromJson(json::parse(form).value())) << form;
}

TEST(WatchCheck, EqualityAndFeedValidators)
{
    const WatchItem a{QStringLiteral("a"), QStringLiteral("A"), {}, {}, {}, false};
    const WatchItem b{QStringLiteral("b"), QStringLiteral("B"), {}, {}, {}, false};
    EXPECT_EQ(WatchCheck{}, WatchCheck{});
    WatchCheck ab;
    ab.items = {a, b};
    WatchCheck ba;
    ba.items = {b, a};
    // The same items in another order make a different check.
    EXPECT_NE(ab, ba);

    FeedValidators onlyTag;
    onlyTag.etag = QStringLiteral("\"v1\"");
    EXPECT_EQ(onlyTag.toJson(), (QJsonObject{{"etag", "\"v1\""}}));
    const auto modified = FeedValidators::fromJson(QJsonObject{{"modified", "Mon"}, {"other", 1}});
    ASSERT_TRUE(modified);
    EXPECT_FALSE(modified->etag);
    EXPECT_EQ(modified->modified, QStringLiteral("Mon"));
    // A missing etag is accepted above, but one of the wrong type refuses the whole object.
    EXPECT_FALSE(FeedValidators::fromJson(QJsonObject{{"etag", 3}}));
}

} // namespace
} // namespace orvane
