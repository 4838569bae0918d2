#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the browser area's logic (the account browser's notices and
// answers) has its Ukrainian and Russian wording; the screen's own are in its views' table.
TEST(BrowserTexts, TablesAreComplete)
{
    const QStringList views = uiTextKeys(QStringLiteral("src/browser/views"));
    QStringList keys;
    for (const QString& key : uiTextKeys(QStringLiteral("src/browser"))) {
        if (!views.contains(key))
            keys.append(key);
    }
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/browser_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
