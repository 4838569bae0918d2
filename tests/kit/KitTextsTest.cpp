#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the kit has its Ukrainian and Russian wording.
TEST(KitTexts, TablesAreComplete)
{
    const QStringList keys = orvane::test::uiTextKeys(QStringLiteral("src/kit"));
    ASSERT_GE(keys.size(), 5);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(orvane::test::untranslatedKeys(QStringLiteral(":/i18n/kit_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
