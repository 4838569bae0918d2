#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the decisions and their panel has its Ukrainian and Russian wording.
TEST(DecisionsTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/decisions"));
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"}) {
        const QString code = QString::fromLatin1(language);
        const QStringList missingHere = untranslatedKeys(QStringLiteral(":/i18n/decisions_%1.qm").arg(code), keys);
        QStringList missing;
        const QStringList missingInViews = untranslatedKeys(QStringLiteral(":/i18n/decisions_views_%1.qm").arg(code), keys);
        for (const QString& key : missingHere) {
            if (missingInViews.contains(key))
                missing.append(key);
        }
        EXPECT_EQ(missing, QStringList()) << language;
    }
}

} // namespace
} // namespace orvane::test
