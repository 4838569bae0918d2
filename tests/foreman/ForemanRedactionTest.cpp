#include "foreman/ForemanRedaction.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ForemanRedaction, HidesWhatLooksLikeASecret)
{
    const QString token32 = QString(32, u'a');
    const std::vector<std::pair<QString, QString>> cases{
        {u("token: abc123 done"), u("token=«сховано» done")},
        {u("Authorization = Bearer ") + token32, u("Authorization=«сховано» «сховано»")},
        {u("GITHUB_AUTH=xyz"), u("GITHUB_AUTH=«сховано»")},
        {u("my_auth:1"), u("my_auth=«сховано»")},
        {QString(31, u'b'), QString(31, u'b')},
        {QString(32, u'b'), u("«сховано»")},
        {u("hash $2b$12$R9h/cIPz0gi.URNNX3kh2OPST9/PgBkqquzi.Ss7KIUgO2t0jWMUW end"), u("hash «bcrypt-сховано» end")},
        {u("hash $2y$abcdefghijklmnopqrstuv."), u("hash «bcrypt-сховано»")},
        {u("note=") + token32, u("note=«сховано»")},
        {u("push to https://ann:ghp_short@github.com/ann/shop.git"), u("push to https://«сховано»@github.com/ann/shop.git")},
        {u("https://github.com/ann/shop and user@host"), u("https://github.com/ann/shop and user@host")},
        {u("зроби темну тему"), u("зроби темну тему")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ForemanRedaction::redact(text), expected) << text.toStdString();
}

} // namespace
} // namespace orvane::test
