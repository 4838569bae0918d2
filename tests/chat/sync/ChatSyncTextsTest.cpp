#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the chat sync and the chat reports has its Ukrainian and Russian
// wording.
TEST(ChatSyncTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/chat/sync"));
    keys += uiTextKeys(QStringLiteral("src/chat/reports"));
    ASSERT_GE(keys.size(), 2);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_sync_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
