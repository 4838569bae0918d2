#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the products area has its Ukrainian and Russian wording.
TEST(ProductsTexts, TablesAreComplete)
{
    // The sheets and views keep their texts in their own tables.
    QStringList keys = uiTextKeys(QStringLiteral("src/products"));
    for (const char* own : {"src/products/sheet", "src/products/views", "src/products/inspector/views", "src/products/skills",
                            "src/products/inspector/skills", "src/products/inspector/changes", "src/products/inspector/run",
                            "src/products/reports"})
        for (const QString& key : uiTextKeys(QString::fromLatin1(own)))
            keys.removeAll(key);
    ASSERT_GE(keys.size(), 1);
    // Connecting a workspace folder has a table of its own too.
    for (const char* language : {"uk", "ru"}) {
        const QString lang = QString::fromLatin1(language);
        const QStringList left = untranslatedKeys(QStringLiteral(":/i18n/products_%1.qm").arg(lang), keys);
        EXPECT_EQ(left.isEmpty() ? left : untranslatedKeys(QStringLiteral(":/i18n/workspacefolders_%1.qm").arg(lang), left),
                  QStringList())
            << language;
    }
}

} // namespace
} // namespace orvane::test
