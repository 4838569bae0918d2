#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of delivering, resending and answering workers has its Ukrainian and
// Russian wording.
TEST(ChatDeliveryTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/chat/delivery"));
    keys += uiTextKeys(QStringLiteral("src/chat/resend"));
    keys += uiTextKeys(QStringLiteral("src/chat/questions"));
    ASSERT_GE(keys.size(), 26);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_delivery_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
