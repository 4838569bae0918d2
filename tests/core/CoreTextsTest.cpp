#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the core area has its Ukrainian and Russian wording.
TEST(CoreTexts, TablesAreComplete)
{
    const QStringList keys = orvane::test::uiTextKeys(QStringLiteral("src/core"));
    ASSERT_GE(keys.size(), 1);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(orvane::test::untranslatedKeys(QStringLiteral(":/i18n/core_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
