#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the products area has its Ukrainian and Russian wording.
TEST(ProductsTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/products"));
    ASSERT_GE(keys.size(), 1);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/products_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
