#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the foreman's actions and proposals has its Ukrainian and Russian wording.
TEST(ForemanActionsTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/foreman/actions"));
    keys.append(uiTextKeys(QStringLiteral("src/foreman/proposals")));
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/foreman_actions_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
