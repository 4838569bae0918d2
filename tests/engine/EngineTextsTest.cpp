#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Every interface text of the engine area has its Ukrainian and Russian wording.
TEST(EngineTexts, TablesAreComplete)
{
    const QStringList keys = orvane::test::uiTextKeys(QStringLiteral("src/engine"));
    ASSERT_GE(keys.size(), 15);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(orvane::test::untranslatedKeys(QStringLiteral(":/i18n/engine_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane
