#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the composer's controls and widgets has its Ukrainian and Russian
// wording, and so do the level titles they show.
TEST(ChatControlsTexts, TablesAreComplete)
{
    QStringList keys;
    for (const char* folder : {"src/chat/controls", "src/chat/views/composer"})
        keys += uiTextKeys(QString::fromLatin1(folder));
    ASSERT_GE(keys.size(), 20);
    keys << QStringLiteral("Low") << QStringLiteral("Medium") << QStringLiteral("High") << QStringLiteral("Very high")
         << QStringLiteral("Maximum") << QStringLiteral("Ultra") << QStringLiteral("Ultracode");
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_controls_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
