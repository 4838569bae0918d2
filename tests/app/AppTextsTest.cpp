#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every interface text of the application shell has its Ukrainian and Russian wording.
TEST(AppTexts, TablesAreComplete)
{
    const QStringList keys = orvane::test::uiTextKeys(QStringLiteral("src/app"));
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(orvane::test::untranslatedKeys(QStringLiteral(":/i18n/app_shell_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
