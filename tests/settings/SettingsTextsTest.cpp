#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the settings window has its Ukrainian and Russian wording.
TEST(SettingsTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/settings"));
    ASSERT_GE(keys.size(), 100);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/settings_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
