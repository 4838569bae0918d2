#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the foreman has its Ukrainian and Russian wording.
TEST(ForemanTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/foreman"));
    ASSERT_GE(keys.size(), 6);
    for (const char* language : {"uk", "ru"})
        // The foreman actions and the foreman's turn keep their texts in tables of their own.
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/foreman_turn_%1.qm").arg(QString::fromLatin1(language)),
                                   untranslatedKeys(QStringLiteral(":/i18n/foreman_actions_%1.qm").arg(QString::fromLatin1(language)),
                                                    untranslatedKeys(QStringLiteral(":/i18n/foreman_%1.qm").arg(QString::fromLatin1(language)), keys))),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
