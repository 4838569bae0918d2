#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the chat sessions has its Ukrainian and Russian wording.
TEST(ChatSessionsTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/chat/sessions"));
    ASSERT_GE(keys.size(), 7);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_sessions_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
