#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of chat folders and Codex chat turns has its Ukrainian and Russian wording.
TEST(ChatCodexTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/chat/folders"));
    ASSERT_GE(keys.size(), 8);
    keys += uiTextKeys(QStringLiteral("src/chat/codex"));
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_codex_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
