// The one list of id forms handed to phones: no form may begin another, or one id could be
// taken for two things.
#include "phonelink/projection/LinkActionIDs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::u;

TEST(LinkActionIDs, NoFormBeginsAnother)
{
    // Kept in one local list that both loops walk, so an element has the same address in either
    // loop.
    const auto forms = LinkActionIDs::forms();
    for (const auto& a : forms) {
        for (const auto& b : forms) {
            // Skips the element itself by address, not by text: two entries with the same prefix
            // are still compared, and fail.
            if (&a == &b)
                continue;
            // The loops visit a pair in both orders, so testing one direction is enough.
            EXPECT_FALSE(QLatin1StringView(b.prefix).startsWith(QLatin1StringView(a.prefix)))
                << a.prefix << " begins " << b.prefix;
        }
    }
}

TEST(LinkActionIDs, AnIdIsKnownByItsForm)
{
    // "machine" starts with "mac" and still has no form, so "mac" must match whole. "card." shows
    // that a dot after a word makes no form. The access id carries a further part after its UUID
    // and is still recognised.
    const struct {
        const char* id;
        std::optional<LinkActionIDs::Kind> kind;
    } cases[] = {
        {"task.dirty.wait:0A1B2C3D-1111-4222-8333-444444444444", LinkActionIDs::Kind::Invoke},
        {"task.dirty:0A1B2C3D-1111-4222-8333-444444444444", LinkActionIDs::Kind::Record},
        {"mac", LinkActionIDs::Kind::Mac},
        {"machine", std::nullopt},
        {"card.", std::nullopt},
        {"att:0A1B2C3D-1111-4222-8333-444444444444", LinkActionIDs::Kind::File},
        {"unknown:1", std::nullopt},
        {"access:0A1B2C3D-1111-4222-8333-444444444444:workspace", LinkActionIDs::Kind::Invoke},
        {"chatReport.make:0A1B2C3D-1111-4222-8333-444444444444", LinkActionIDs::Kind::Invoke},
        {"item:0A1B2C3D-1111-4222-8333-444444444444", LinkActionIDs::Kind::Report},
        {"product:0A1B2C3D-1111-4222-8333-444444444444", LinkActionIDs::Kind::Report},
        {"diff:ebef02e5e29c0a9c43", LinkActionIDs::Kind::File},
    };
    for (const auto& c : cases) {
        const auto form = LinkActionIDs::formOf(u(c.id));
        // Checks presence first, so that a missing or unexpected form is reported without reading
        // an empty optional.
        EXPECT_EQ(form.has_value(), c.kind.has_value()) << c.id;
        if (form && c.kind)
            EXPECT_EQ(form->kind, *c.kind) << c.id;
    }
}
