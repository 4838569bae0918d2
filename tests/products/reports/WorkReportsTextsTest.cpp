#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The reports' texts have their Ukrainian and Russian wording.
TEST(WorkReportsTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/products/reports"));
    // The keys as the sources spell them: a line break is written "\\n" there.
    keys.replaceInStrings(QStringLiteral("\\n"), QStringLiteral("\n"));
    ASSERT_GE(keys.size(), 15);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/workreports_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
