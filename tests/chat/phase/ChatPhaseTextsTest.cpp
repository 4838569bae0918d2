#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of chat sending and the chat phase has its Ukrainian and Russian
// wording in the tables of those folders.
TEST(ChatSendingTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/chat/sending")) + uiTextKeys(QStringLiteral("src/chat/phase"));
    ASSERT_GE(keys.size(), 30);
    for (const char* language : {"uk", "ru"}) {
        const QString lang = QString::fromLatin1(language);
        QStringList missing = untranslatedKeys(QStringLiteral(":/i18n/chat_sending_%1.qm").arg(lang), keys);
        EXPECT_EQ(missing, QStringList()) << language;
    }
}

} // namespace
} // namespace orvane::test
