#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of find, the archived bar and the conversation's own views has its
// Ukrainian and Russian wording.
TEST(ChatFindTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/chat/find"));
    keys += uiTextKeys(QStringLiteral("src/chat/views/conversation"));
    ASSERT_GE(keys.size(), 4);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_find_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
