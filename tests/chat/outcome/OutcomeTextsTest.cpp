/*
 * Gathers the interface text keys of the chat outcome sources and expects each of them to be
 * translated into Ukrainian and Russian.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ChatOutcomeTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/chat/outcome"));
    // An empty key list would make the comparison below pass without checking anything.
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_outcome_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
