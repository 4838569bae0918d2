#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the start gates, the uncommitted-changes gate and foreman notes
// has its Ukrainian and Russian wording.
TEST(ChatGatesTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/chat/gates"));
    keys += uiTextKeys(QStringLiteral("src/chat/uncommitted"));
    keys += uiTextKeys(QStringLiteral("src/chat/notes"));
    ASSERT_GE(keys.size(), 12);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_gates_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
