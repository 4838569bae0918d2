#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the launch has its Ukrainian and Russian wording.
TEST(LaunchTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/dispatch/launch"));
    ASSERT_GE(keys.size(), 20);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/launch_%1.qm").arg(QString::fromLatin1(language)), keys), QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
